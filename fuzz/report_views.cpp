// The tag reports and the XYZ dialog's numbers, as views of kTagViews.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/tag_views.h"
#include "lut/clut_browse.h"
#include "lut/mpet_clut_browse.h"
#include "model/chromaticity_type.h"
#include "model/cicp_type.h"
#include "model/colorant_types.h"
#include "model/crd_info_type.h"
#include "model/dict_type.h"
#include "model/display_types.h"
#include "model/mpet_type.h"
#include "model/multi_localized_type.h"
#include "model/number_array_types.h"
#include "model/profile_id_type.h"
#include "model/profile_sequence_type.h"
#include "model/structure_types.h"
#include "model/ucrbg_type.h"
#include "model/vcgt_type.h"
#include "model/xyz_type.h"
#include "reports/device_reports.h"
#include "reports/multi_localized_text.h"
#include "reports/sequence_report.h"
#include "reports/simple_reports.h"
#include "reports/type_report_table.h"
#include "viewers/curve_sets.h"
#include "viewers/named_colour.h"
#include "viewers/xyz_plot.h"

namespace {

// The XYZ dialog's plot size.
constexpr int32_t kXyzPlotWidth = 400;
constexpr int32_t kXyzPlotHeight = 400;

// The report function is a template argument, so each instantiation has the plain (profile, index)
// shape that kReportViews stores, and one body serves every report that fills a single string. The
// result is the length of the text; 0 covers a tag without bytes and a report that refuses the
// bytes as well as an empty text.
template <iccStatus (*Report)(const uint8_t*, uint32_t, std::string&)>
uint64_t ViewReport(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return 0;
    std::string text;
    if (Report(bytes, profile.GetTagDataSize(index), text).failed()) return 0;
    return text.size();
}

// Same scheme as ViewReport for reports that fill a list of texts. The differing type of the last
// parameter selects the reports that fit, so passing a single-string report here does not compile.
template <iccStatus (*Report)(const uint8_t*, uint32_t, std::vector<std::string>&)>
uint64_t ViewReports(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return 0;
    std::vector<std::string> texts;
    if (Report(bytes, profile.GetTagDataSize(index), texts).failed()) return 0;
    uint64_t sum = 0;
    for (const auto& text : texts) sum += text.size();
    return sum;
}

uint64_t ViewXYZ(iccProfileRW& profile, int32_t index) {
    // The XYZ views take a decoded value rather than raw bytes, so the tag goes through the typed
    // class first, and a tag it cannot decode ends the view with 0.
    iccXYZType xyz;
    if (xyz.LoadFromProfile(index, profile).failed()) return 0;
    uint64_t sum = LuminanceReport(xyz).size();
    const XyzValue value{xyz.X, xyz.Y, xyz.Z};
    const Chromaticity c = XyzChromaticity(value);
    const PlotPosition at = ChromaticityToPlot(c, kXyzPlotWidth, kXyzPlotHeight);
    const PointBox box = XyzPointBox(c, kXyzPlotWidth, kXyzPlotHeight);
    // Comparing at.x with itself uses the plot position without converting it to an integer, a
    // conversion that is undefined for a NaN or an out-of-range floating-point value. The
    // comparison adds 1 for a NaN and 0 otherwise.
    sum += uint64_t(at.x != at.x) + uint32_t(box.left) + uint32_t(box.bottom);
    sum += uint32_t(XyzDisplayColour(value).red);
    sum += XyzEditText(xyz.X).size() + ChromaticityText(c.x).size();
    return sum;
}

uint64_t ViewChromaticAdaptation(iccProfileRW& profile, int32_t index) {
    iccS15Fixed16ArrayType matrix;
    // Two separate refusals end in 0: the array may not decode, and a decoded array may still be
    // one the report cannot describe.
    if (matrix.LoadFromProfile(index, profile).failed()) return 0;
    std::string text;
    if (ChromaticAdaptationReport(matrix, text).failed()) return 0;
    return text.size();
}

uint64_t ViewSequence(iccProfileRW& profile, int32_t index) {
    iccProfileSequenceDescType sequence;
    if (sequence.LoadFromProfile(index, profile).failed()) return 0;
    uint64_t sum = SequenceCountText(sequence.entryCount).size();
    // The loop runs over the decoded entries and not up to entryCount, which is only turned into
    // text above, so the index stays inside the vector whatever count the tag states.
    for (uint32_t k = 0; k < sequence.entries.size(); ++k) {
        const iccProfileSequenceEntry& entry = sequence.entries[k];
        sum += SequenceEntryTitle(k).size();
        // Each entry is rendered twice, without and with its texts, so that both forms of the
        // entry text are built for the same data.
        for (bool withTexts : {false, true}) sum += SequenceEntryText(entry, withTexts).size();
        sum += HasNameRecords(entry.manufacturerDesc) + HasNameRecords(entry.modelDesc);
    }
    return sum;
}

uint64_t ViewMultiLocalized(iccProfileRW& profile, int32_t index) {
    iccMultiLocalizedUnicodeType mluc;
    if (mluc.LoadFromProfile(index, profile).failed()) return 0;
    uint64_t sum = 0;
    // As in ViewSequence, the bound is the number of decoded records. Each record gives its title,
    // both codes, its length and its offset as text, and then the lines of its string, looked up
    // by record number.
    for (uint32_t n = 0; n < mluc.records.size(); ++n) {
        const NameRecord& record = mluc.records[n];
        sum += RecordTitle(int(n)).size() + CodeText(record.language).size() +
               CodeText(record.country).size() + NumberPairText(record.length).size() +
               NumberPairText(record.offset).size();
        for (const auto& line : RecordStringLines(mluc, n)) sum += line.size();
    }
    return sum;
}

// The named colour viewer's image: the tag turned to host order, its header and the records
// the viewer can show (the first and the last ones of those inside the bytes).
uint64_t ViewNamedColor(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return 0;
    // The conversion to host order rewrites the bytes in place, so it works on a copy. The
    // profile's own bytes must keep their file order for the other views and the validator. The
    // header and the records may be read only after the conversion has succeeded.
    std::vector<uint8_t> image(bytes, bytes + profile.GetTagDataSize(index));
    if (NamedColorToHostOrder(image).failed()) return 0;
    const NamedColorHeader header = ReadNamedColorHeader(image);
    uint64_t sum = header.prefix.size() + header.suffix.size() +
                   VendorFlagText(header.vendorFlag).size() + CountText(header.count).size() +
                   MaximumIndexText(LastColourIndex(header.count)).size();
    // The clamp to 0 comes before the cast to unsigned, because a negative last index would
    // otherwise become a huge record number. With a last index of 9 the loop below tries the
    // records 0, 1, 4 and 9.
    const uint64_t last = uint64_t(std::max<int64_t>(LastColourIndex(header.count), 0));
    for (uint64_t n : {uint64_t(0), uint64_t(1), last / 2, last}) {
        // Drops the picks that a short list does not have: a count of 0 skips all four, and a
        // count of 1 skips record 1. Short lists may read the same record several times, which
        // only adds its lengths again.
        if (n >= header.count) continue;
        const NamedColorRecord record =
            ReadNamedColorRecord(image, header.deviceCount, uint32_t(n));
        sum += record.rootName.size();
        // At most three PCS values are read, even when the record states a larger pcsCount. The
        // device values below need no such limit, since that loop follows the container itself.
        for (uint32_t k = 0; k < record.pcsCount && k < 3; ++k)
            sum += PcsValueText(profile.header.pcs, int(k), record.pcs[k]).size();
        for (uint16_t value : record.device) sum += DeviceValueText(value).size();
    }
    // Tries the scroll codes 0 to 5 from a position one third down the list. For a last index of 9
    // that position is 3. The cast to uint64_t lets even a negative result be added with defined
    // wraparound.
    for (unsigned code = 0; code <= 5; ++code)
        sum += uint64_t(ScrolledColourIndex(code, int64_t(last / 3), int64_t(last), header.count));
    return sum;
}

// The report window's text of a newer tag type.
uint64_t ViewTypeReport(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return 0;
    // The type alone does not settle the text: the report also gets the tag's signature and the
    // profile's PCS. The type signature passed to BuildTypeReport selects the report, which is why
    // one function can serve many rows of kReportViews.
    const TypeReportContext context{profile.tags[index].signature, profile.header.pcs};
    std::string text;
    if (BuildTypeReport(profile.GetTagTypeSignature(index), context, bytes,
                        profile.GetTagDataSize(index), text)
            .failed())
        return 0;
    return text.size();
}

// The curve set window's curves of a video card gamma or multi-process tag.
uint64_t ViewCurveSets(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return 0;
    const uint32_t n = profile.GetTagDataSize(index);
    std::vector<iccCurve> curves;
    // Only two types reach this view through kReportViews, so whatever is not a vcgt tag is
    // decoded as a multi-process tag. A new row for a third type needs its own branch here.
    if (profile.GetTagTypeSignature(index) == kTypeVcgt) {
        iccVcgtType vcgt;
        // The status of VcgtPlotCurves is dropped on purpose: the sampling below works on whatever
        // curves the vector holds, and an empty vector gives 0.
        if (vcgt.SetRawData(bytes, n).ok()) static_cast<void>(VcgtPlotCurves(vcgt, curves));
    } else {
        iccMultiProcessElementsType mpet;
        if (mpet.SetRawData(bytes, n).failed()) return 0;
        // A multi-process tag need not contain a curve set. A null result leaves the curves empty
        // and the sum 0.
        if (const MpetElement* set = FirstCurveSet(mpet))
            static_cast<void>(CurveSetPlotCurves(*set, curves));
    }
    uint64_t sum = curves.size();
    for (const iccCurve& curve : curves) sum += curve.Sample(kPlottedCurvePoints).size();
    return sum;
}

// The CLUT node browser's texts at the first, the middle and the last node of every CLUT, with
// the lines of at most kBrowsedOutputs outputs each, as the window shows them.
constexpr uint32_t kBrowsedOutputs = 64;

// Takes one index per input of the CLUT, in the order of its grid points, and folds them into the
// single node number that the text functions expect.
uint64_t BrowseNodes(const MpetElement& element, const std::vector<uint32_t>& indices) {
    const std::vector<uint32_t> grid = MpetClutGridPoints(element);
    const uint64_t node = ClutNodeNumber(indices, grid);
    uint64_t sum = MpetClutNodeText(element, node).size();
    const std::optional<uint64_t> first = MpetClutFirstValue(element, node);
    // A node without a first value still has its node text counted, but no value lines, since
    // these are addressed relative to that first value.
    if (!first) return sum;
    // The output count comes from the tag, so the cap bounds the work per node: 3 outputs give 3
    // lines, 1000 outputs give 64.
    for (uint32_t k = 0; k < element.outputs && k < kBrowsedOutputs; ++k)
        sum += MpetClutValueLine(element, *first, k).size();
    return sum;
}

uint64_t ViewClutNodes(iccProfileRW& profile, int32_t index) {
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return 0;
    iccMultiProcessElementsType mpet;
    if (mpet.SetRawData(bytes, profile.GetTagDataSize(index)).failed()) return 0;
    uint64_t sum = 0;
    // The list holds positions within mpet.elements and not the elements themselves, because the
    // choice text needs the position too.
    for (size_t position : MpetClutElements(mpet)) {
        const MpetElement& element = mpet.elements[position];
        sum += MpetClutChoiceText(element, position).size() + MpetClutGridText(element).size();
        const std::vector<uint32_t> grid = MpetClutGridPoints(element);
        // The three index lists grow in step with the grid, one entry per input, as ClutNodeNumber
        // pairs them with the grid points. The low one is all zeros from the start.
        std::vector<uint32_t> low(grid.size(), 0), middle, high;
        for (uint32_t g : grid) {
            sum += MpetClutRangeText(g).size();
            // A grid of 0 points would give a last index of -1, which the clamp turns into 0. For
            // 17 points last is 16, and the page-down step for the middle node starts from index
            // 8.
            const int last = std::max(int(g) - 1, 0);
            middle.push_back(uint32_t(ClutIndexTarget(kScrollPageDown, last / 2, 0, last)));
            // Asks for the largest possible index and leaves it to the clamp to bring it into the
            // grid, which exercises the clamp along with the last node.
            high.push_back(ClampNodeIndex(UINT32_MAX, g));
        }
        for (const auto* indices : {&low, &middle, &high}) sum += BrowseNodes(element, *indices);
    }
    return sum;
}

// Pairs a type signature with a view. A type may have several rows, one per window that can show
// it: the multi-process type has three, the vcgt and signature types two each. A lookup that
// stopped at the first match would miss the others.
const TagView kReportViews[] = {
    {kTypeMeasurement, ViewReport<MeasurementReport>},
    {kTypeViewingConditions, ViewReport<ViewingConditionsReport>},
    {kTypeSignature, ViewReport<TechnologyReport>},
    {kTypeScreening, ViewReport<ScreeningReport>},
    {kTypeDeviceSettings, ViewReports<DeviceSettingsReport>},
    {kTypeResponseCurveSet16, ViewReports<ResponseCurveReport>},
    {kTypeDateTime, ViewReport<DateTimeReport>},
    {kTypeData, ViewReport<DataReport>},
    {kTypeXYZ, ViewXYZ},
    {kTypeS15Fixed16Array, ViewChromaticAdaptation},
    {kTypeProfileSequenceDesc, ViewSequence},
    {kTypeMultiLocalizedUnicode, ViewMultiLocalized},
    {kNamedColor2Signature, ViewNamedColor},
    {kTypeChromaticity, ViewTypeReport},
    {kTypeColorantOrder, ViewTypeReport},
    {kTypeColorantTable, ViewTypeReport},
    {kTypeDict, ViewTypeReport},
    {kTypeCicp, ViewTypeReport},
    {kTypeMultiProcessElements, ViewTypeReport},
    {kTypeMultiProcessElements, ViewCurveSets},
    {kTypeMultiProcessElements, ViewClutNodes},
    {kTypeVcgt, ViewTypeReport},
    {kTypeVcgt, ViewCurveSets},
    {kTypeUInt8Array, ViewTypeReport},
    {kTypeUInt16Array, ViewTypeReport},
    {kTypeUInt32Array, ViewTypeReport},
    {kTypeUInt64Array, ViewTypeReport},
    {kTypeU16Fixed16Array, ViewTypeReport},
    {kTypeSignature, ViewTypeReport},
    {kTypeProfileSequenceId, ViewTypeReport},
    {kTypeUcrBg, ViewTypeReport},
    {kTypeCrdInfo, ViewTypeReport},
    {kTypeMakeAndModel, ViewTypeReport},
    {kTypeNativeDisplayInfo, ViewTypeReport},
    {kTypeSpectralViewingConditions, ViewTypeReport},
    {kTypeGamutBoundary, ViewTypeReport},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const TagView> ReportTagViews() {
    return kReportViews;
}
