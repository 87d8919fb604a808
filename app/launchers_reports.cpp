// The launchers of the text reports and the multi-localized text viewer.
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/prisolt_dlg.h"
#include "lut/mpet_clut_browse.h"
#include "lut/mpet_clut_dlg.h"
#include "model/crd_info_type.h"
#include "model/description_text.h"
#include "model/dict_type.h"
#include "model/mpet_type.h"
#include "model/multi_localized_type.h"
#include "model/profile_sequence_type.h"
#include "model/text_type.h"
#include "model/vcgt_type.h"
#include "model/xyz_type.h"
#include "platform/message_box.h"
#include "reports/device_reports.h"
#include "reports/dict_dlg.h"
#include "reports/hex_dlg.h"
#include "reports/large_text_dlg.h"
#include "reports/multi_localized_dlg.h"
#include "reports/multi_localized_text.h"
#include "reports/report_flood.h"
#include "reports/sequence_report.h"
#include "reports/simple_reports.h"
#include "reports/type_report_table.h"
#include "viewers/curve_set_dlg.h"
#include "viewers/curve_sets.h"

namespace {

constexpr const char* kTagTooSmallText = "Tag bytes too small.";
constexpr const char* kTagTooSmallErrorText = "Tag byes too small.";
constexpr const char* kInvalidFormatText = "Invalid ICC format.";
constexpr const char* kIncorrectSignatureText = "Incorrect Tag signature.";

// The fallback is used for a null caption; an empty one is kept as it is.
const char* CaptionOr(const char* caption, const char* fallback) {
    return caption ? caption : fallback;
}

// The tag's bytes as the profile holds them, copied, with their count.
struct TagCopy {
    std::vector<uint8_t> bytes;
    iccStatus status = kStatusOk;
};

// The copy lets a report be built and shown without depending on the profile's own buffer while a
// window is open. A failure is told through status, with bytes left empty, so callers must test
// status before using the bytes.
TagCopy CopyTag(iccProfileRW& profile, int32_t index) {
    TagCopy copy;
    const uint8_t* data = profile.GetTagData(index);
    // An entry without data is an error here, whereas a tag of zero bytes gives an empty copy with
    // an ok status.
    if (!data) {
        copy.status = kStatusInvalidData;
        return copy;
    }
    try {
        copy.bytes.assign(data, data + profile.GetTagDataSize(index));
    } catch (const std::bad_alloc&) {
        // Running out of memory on a large tag becomes a status, so it does not escape from the
        // viewer as an exception.
        copy.status = kStatusNoMemory;
    }
    return copy;
}

}  // namespace

iccStatus CPrisoltDlg::ShowDateTimeTag(int32_t index, const char* caption) {
    const TagCopy tag = CopyTag(profile, index);
    // No box is shown on this path or the next; the caller gets the status and the report box
    // appears for a complete text alone.
    if (tag.status.failed()) return tag.status;
    std::string text;
    const iccStatus status = DateTimeReport(tag.bytes.data(), uint32_t(tag.bytes.size()), text);
    if (status.failed()) return status;
    MessageBox(text, CaptionOr(caption, "DateTimeType Tag"), MB_OK);
    return kStatusOk;
}

// ShowTextTag and ShowTextDescriptionTag pass this type to their box and take the answer IDEDIT as
// the request to edit.
UINT CPrisoltDlg::ViewerBoxType() const {
    // A profile that can be saved can be edited: the viewer offers its edit.
    return CanSaveAs() ? MB_OK | MB_EDITBUTTON : MB_OK;
}

iccStatus CPrisoltDlg::ShowTextTag(int32_t index, const char* caption) {
    iccTextType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    const char* held = tag.GetText();
    // A tag that loads but holds no text shows as an empty string, since a std::string must not be
    // built from null.
    const std::string text = held ? held : "";
    const char* title = CaptionOr(caption, "TextType Tag");
    // A text too large for a message box goes to a window of its own. Both branches offer the edit
    // under the same condition, CanSaveAs, and lead to the same EditTagText call.
    if (NeedsLargeTextWindow(text)) {
        CLargeTextDlg window(text, title);
        window.SetEditable(CanSaveAs());
        // The window is closed by the time the edit starts, so the edit never runs behind the old
        // text.
        if (window.DoModal() == kIdcLargeTextEdit) EditTagText(index);
    } else if (MessageBox(text, title, ViewerBoxType()) == IDEDIT) {
        EditTagText(index);
    }
    return kStatusOk;
}

iccStatus CPrisoltDlg::ShowTextDescriptionTag(int32_t index, const char* caption) {
    iccTextDescriptionType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    // Unlike ShowTextTag, which returns the load status as it is, this viewer passes it through
    // ShowError with a message of its own.
    if (status.failed()) return ShowError(status, kErrorCaption, kInvalidFormatText);
    if (MessageBox(tag.AsciiText(), CaptionOr(caption, "Text Description Tag"), ViewerBoxType()) ==
        IDEDIT)
        EditTagText(index);
    return kStatusOk;
}

iccStatus CPrisoltDlg::ShowLuminanceTag(int32_t index, const char* caption) {
    const uint8_t* data = profile.GetTagData(index);
    if (!data) return kStatusInvalidData;
    iccXYZType tag;
    // Decodes straight from the profile's buffer, without CopyTag, because the report is made from
    // the decoded tag and not from the raw bytes.
    const iccStatus status = tag.SetRawData(data, profile.GetTagDataSize(index));
    if (status.failed()) return status;
    MessageBox(LuminanceReport(tag), CaptionOr(caption, "Luminance Tag"), MB_OK);
    return kStatusOk;
}

iccStatus CPrisoltDlg::ShowChromaticAdaptationTag(int32_t index, const char* caption) {
    iccS15Fixed16ArrayType tag;
    iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return status;
    std::string text;
    // Loading and reporting can fail separately: a tag that reads as a number array may still be
    // refused by the report. Nothing is shown unless both succeed.
    status = ChromaticAdaptationReport(tag, text);
    if (status.failed()) return status;
    MessageBox(text, CaptionOr(caption, "Chromatic Adaptation Tag"), MB_OK);
    return kStatusOk;
}

iccStatus CPrisoltDlg::ShowDataTag(int32_t index, const char* caption) {
    const TagCopy tag = CopyTag(profile, index);
    if (tag.status.failed()) return tag.status;
    std::string text;
    const iccStatus status = DataReport(tag.bytes.data(), uint32_t(tag.bytes.size()), text);
    // This one failure gets its own box; it then passes through the same status test as the
    // others.
    if (status == kStatusWrongImageType) AfxMessageBox(kIncorrectSignatureText, MB_ICONERROR);
    if (status.failed()) return status;
    MessageBox(text, CaptionOr(caption, "DataType Tag"), MB_OK);
    return kStatusOk;
}

namespace {

using ReportBuilder = iccStatus (*)(const uint8_t*, uint32_t, std::string&);

// How a report tells the user that the tag is smaller than the report reads.
enum class TooSmall { MessageBox, ErrorBox };

// The common path of the reports that fit one box: copy the tag, let build make the text, show it.
// The callers differ in the builder, the title and the way a tag that is too small is announced.
iccStatus ShowOneBoxReport(CWnd& owner, iccProfileRW& profile, int32_t index, const char* title,
                           ReportBuilder build, TooSmall tooSmall) {
    const TagCopy tag = CopyTag(profile, index);
    if (tag.status.failed()) return tag.status;
    std::string text;
    const iccStatus status = build(tag.bytes.data(), uint32_t(tag.bytes.size()), text);
    // Here kStatusInvalidData comes from the builder and is taken to mean too few bytes. The same
    // status from CopyTag has already returned above, without this box.
    if (status == kStatusInvalidData) {
        if (tooSmall == TooSmall::MessageBox) {
            AfxMessageBox(kTagTooSmallText, MB_ICONERROR);
            return status;
        }
        return ShowError(status, kErrorCaption, kTagTooSmallErrorText);
    }
    if (status.failed()) return status;
    owner.MessageBox(text, title, MB_OK);
    return kStatusOk;
}

using ReportsBuilder = iccStatus (*)(const uint8_t*, uint32_t, std::vector<std::string>&);

// The structures a report shows one box each; a report may show a first box besides them.
struct BoxesOf {
    // The plural noun for the counted structures, such as "platforms", passed on to FloodText.
    const char* what;
    size_t leadingBoxes;
};

// Shows a report made of several texts, one modal box after another, or all of them in a single
// scrolling window when IsReportFlood finds them too many. The try block also covers the building
// of the texts and of the flood text, so that memory running out there ends in kStatusNoMemory.
iccStatus ShowBoxesReport(CWnd& owner, iccProfileRW& profile, int32_t index, const char* title,
                          ReportsBuilder build, BoxesOf boxes) {
    try {
        const TagCopy tag = CopyTag(profile, index);
        if (tag.status.failed()) return tag.status;
        std::vector<std::string> texts;
        const iccStatus status = build(tag.bytes.data(), uint32_t(tag.bytes.size()), texts);
        if (status.failed()) return status;
        if (IsReportFlood(texts.size())) {
            // Leading boxes are not structures and are left out of the count: 41 texts with 1
            // leading box count as 40. Taking the smaller number keeps the unsigned subtraction
            // from wrapping when there are fewer texts than leading boxes.
            const size_t count = texts.size() - std::min(texts.size(), boxes.leadingBoxes);
            CLargeTextDlg window(FloodText(count, boxes.what, texts), title);
            window.DoModal();
            return kStatusOk;
        }
        // Each box waits for the user, so the boxes appear one at a time in the builder's order.
        for (const std::string& text : texts) owner.MessageBox(text, title, MB_OK);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

}  // namespace

iccStatus CPrisoltDlg::ShowMeasurementTag(int32_t index, const char* caption) {
    return ShowOneBoxReport(*this, profile, index, CaptionOr(caption, "Measurement Tag"),
                            MeasurementReport, TooSmall::MessageBox);
}

iccStatus CPrisoltDlg::ShowScreeningTag(int32_t index, const char* caption) {
    return ShowOneBoxReport(*this, profile, index, CaptionOr(caption, "Screening Tag"),
                            ScreeningReport, TooSmall::MessageBox);
}

iccStatus CPrisoltDlg::ShowTechnologyTag(int32_t index, const char* caption) {
    return ShowOneBoxReport(*this, profile, index, CaptionOr(caption, "Technology Tag"),
                            TechnologyReport, TooSmall::ErrorBox);
}

iccStatus CPrisoltDlg::ShowViewingConditionsTag(int32_t index, const char* caption) {
    return ShowOneBoxReport(*this, profile, index, CaptionOr(caption, "Viewing Conditions Tag"),
                            ViewingConditionsReport, TooSmall::ErrorBox);
}

iccStatus CPrisoltDlg::ShowDeviceSettingsTag(int32_t index, const char* caption) {
    // No leading box: each text stands for one platform.
    return ShowBoxesReport(*this, profile, index, CaptionOr(caption, "Device Settings Tag"),
                           DeviceSettingsReport, {"platforms", 0});
}

iccStatus CPrisoltDlg::ShowResponseCurveTag(int32_t index, const char* caption) {
    // The first text is not a measurement type, so one leading box is kept out of the flood count.
    return ShowBoxesReport(*this, profile, index, CaptionOr(caption, "ResponseCurveSet16 Tag"),
                           ResponseCurveReport, {"measurement types", 1});
}

iccStatus CPrisoltDlg::ShowMultiLocalizedTag(int32_t index, const char* caption) {
    iccMultiLocalizedUnicodeType tag;
    const iccStatus status = tag.LoadFromProfile(index, profile);
    if (status.failed()) return ShowError(status, kErrorCaption, kMultiLocalizedLoadFailedText);
    // A table without records has nothing for the viewer to list, so a fixed message takes its
    // place and the call still succeeds.
    if (tag.recordCount == 0) {
        MessageBox(kNoStringsText, caption, MB_OK);
        return kStatusOk;
    }
    CMultiLocalizedDlg viewer(&tag, caption);
    viewer.editable = profile.IsVersion4();
    // DoModal runs first, and editRecord is looked at once the window closed with the edit
    // command. The record and its string are read with one index, so it must lie inside the
    // shorter of the two vectors.
    if (viewer.DoModal() != kIdcRecordEdit || viewer.editRecord < 0 ||
        size_t(viewer.editRecord) >= std::min(tag.records.size(), tag.strings.size()))
        return kStatusOk;
    EditLocalizedRecord(index, tag.records[size_t(viewer.editRecord)],
                        Utf16ToUtf8(tag.strings[size_t(viewer.editRecord)]));
    return kStatusOk;
}

namespace {

// Shows a profile sequence as a count box followed by the boxes of each entry, or as one large
// text when there would be too many. The version4 flag changes how the descriptions appear: in the
// entry's own text when false, in separate windows for manufacturer and model when true.
iccStatus ShowSequence(CWnd& owner, iccProfileRW& profile, int32_t index, const char* caption,
                       bool version4) {
    iccProfileSequenceDescType sequence;
    const iccStatus status = sequence.LoadFromProfile(index, profile);
    if (status.failed()) return ShowError(status, kErrorCaption, kSequenceLoadFailedText);
    // For version 4 an entry takes its text, the manufacturer and the model. Five entries then
    // make 1 + 3 * 5 = 16 boxes with the count box, against 6 otherwise.
    const size_t boxesPerEntry = version4 ? 3 : 1;
    if (IsReportFlood(1 + boxesPerEntry * sequence.entries.size())) {
        CLargeTextDlg window(SequenceFloodText(sequence), caption);
        window.DoModal();
        return kStatusOk;
    }
    owner.MessageBox(SequenceCountText(sequence.entryCount), caption, MB_OK);
    for (uint32_t i = 0; i < sequence.entries.size(); ++i) {
        const iccProfileSequenceEntry& entry = sequence.entries[i];
        const std::string title = SequenceEntryTitle(i);
        // The second argument is true for the older form, which has no description windows after
        // this box.
        owner.MessageBox(SequenceEntryText(entry, !version4), title.c_str(), MB_OK);
        if (!version4) continue;
        const struct {
            // A reference, so the descriptions are not copied; the sequence outlives this array.
            const iccDescriptionText& text;
            const char* missing;
        } texts[] = {{entry.manufacturerDesc, kNoManufacturerRecordText},
                     {entry.modelDesc, kNoModelRecordText}};
        for (const auto& t : texts) {
            // Either branch opens exactly one window, which is what boxesPerEntry counts on.
            if (HasNameRecords(t.text)) {
                CMultiLocalizedDlg viewer(t.text.multiLocalized.get(), nullptr);
                viewer.DoModal();
            } else {
                owner.MessageBox(t.missing, title.c_str(), MB_OK);
            }
        }
    }
    return kStatusOk;
}

}  // namespace

iccStatus CPrisoltDlg::ShowProfileSequenceTag(int32_t index, const char* caption) {
    return ShowSequence(*this, profile, index, caption, false);
}

iccStatus CPrisoltDlg::ShowProfileSequenceTagV4(int32_t index, const char* caption) {
    return ShowSequence(*this, profile, index, caption, true);
}

namespace {

// The channel curves a video card gamma tag or the first curve set of a multi-process tag
// (mpet, decoded by the caller; null for any other tag) draws; empty for any other tag.
std::vector<iccCurve> PlottedCurves(uint32_t type, const std::vector<uint8_t>& bytes,
                                    const iccMultiProcessElementsType* mpet) {
    std::vector<iccCurve> curves;
    if (type == kTypeVcgt) {
        iccVcgtType vcgt;
        // A decode or plot failure leaves an empty list, also when some curves had been added
        // before it, so the caller shows the values instead of a partial plot.
        if (vcgt.SetRawData(bytes.data(), uint32_t(bytes.size())).failed() ||
            VcgtPlotCurves(vcgt, curves).failed())
            curves.clear();
    } else if (mpet) {
        // FirstCurveSet gives null when the elements hold no curve set; that too counts as nothing
        // to plot.
        const MpetElement* set = FirstCurveSet(*mpet);
        if (!set || CurveSetPlotCurves(*set, curves).failed()) curves.clear();
    }
    return curves;
}

}  // namespace

// Picks the richest window the tag's type allows: an editable or plain table for a dictionary, a
// plot for curves, and the text report for the rest. The report is built first in every case,
// because the table and the plot offer it as their values view. If a richer window cannot be made,
// control falls through to the text.
iccStatus CPrisoltDlg::ShowTypeReportTag(int32_t index, const char* caption) {
    const TagCopy tag = CopyTag(profile, index);
    if (tag.status.failed()) return tag.status;
    const iccTagEntry* entry = profile.GetTagEntry(index);
    if (!entry) return kStatusInvalidData;
    const TypeReportContext context{entry->signature, profile.header.pcs};
    const uint32_t type = profile.GetTagTypeSignature(index);
    std::string text;
    // A failed report ends the call here, before any window opens, even for a type that would have
    // been shown as a table or a plot.
    const iccStatus status =
        BuildTypeReport(type, context, tag.bytes.data(), uint32_t(tag.bytes.size()), text);
    if (status.failed()) return status;
    const std::string title = CaptionOr(caption, kPrivateTagCaption);
    const std::string bytesTitle = TagBytesTitle(entry->signature);
    // This and the two callbacks below capture local variables by reference. That holds because
    // the windows they are given to run modally and are gone before this function returns.
    const auto showBytes = [&] {
        ShowHexDump(tag.bytes.data(), int32_t(tag.bytes.size()), bytesTitle);
    };
    // A multi-process tag is decoded once for its CLUT browser and its curve plot; its CLUTs
    // are browsed node by node from whichever window shows it.
    iccMultiProcessElementsType mpet;
    // The type test comes first, so other tags are never decoded as multi-process elements and
    // mpet stays empty for them.
    const bool mpetDecoded = type == kTypeMultiProcessElements &&
                             mpet.SetRawData(tag.bytes.data(), uint32_t(tag.bytes.size())).ok();
    // Stays empty when there is no CLUT to browse, and is handed to the windows in that state.
    std::function<void()> showClutNodes;
    if (mpetDecoded && !MpetClutElements(mpet).empty())
        showClutNodes = [&] {
            CMpetClutDlg browser(mpet, MpetClutCaption(title));
            browser.DoModal();
        };
    const auto showValues = [&] {
        CLargeTextDlg window(text, title);
        window.SetTagBytes(tag.bytes.data(), int32_t(tag.bytes.size()), bytesTitle);
        window.SetClutNodes(showClutNodes);
        window.DoModal();
    };
    // Dictionaries show as a table and curves are drawn, their values one click away; every
    // other type shows its report.
    if (type == kTypeDict) {
        iccDictType dict;
        // A dictionary that does not decode is not an error here: PlottedCurves gives nothing for
        // its type, and the text report is shown at the end.
        if (dict.SetRawData(tag.bytes.data(), uint32_t(tag.bytes.size())).ok()) {
            CDictDlg table(DictTableRows(dict), title, showValues, showBytes);
            // Editing takes both conditions: the tag must be the "meta" one and the profile must
            // be version 4. Other dictionaries get the same table without edits.
            table.editable = entry->signature == MakeSignature("meta") && profile.IsVersion4();
            const int closedBy = table.DoModal();
            // A window closed without an edit, or an edit that EditMetadataEntry answers with
            // false, ends the call. Otherwise the tag is read afresh through a new call, since the
            // copied bytes and dict still hold the old entries.
            if (!table.editable || !EditMetadataEntry(closedBy, dict, table.editRow))
                return kStatusOk;
            // The window shows the entries again as they are now.
            return ShowTypeReportTag(index, caption);
        }
    }
    const std::vector<iccCurve> curves =
        PlottedCurves(type, tag.bytes, mpetDecoded ? &mpet : nullptr);
    if (!curves.empty()) {
        CCurveSetDlg plot(curves, title, showValues, showBytes);
        plot.SetClutNodes(showClutNodes);
        // A plot that cannot be prepared has not been shown yet, so falling through to the values
        // gives the user one window, not two.
        if (plot.Prepare().ok()) {
            plot.DoModal();
            return kStatusOk;
        }
    }
    showValues();
    return kStatusOk;
}

// The caption argument is unused, as both outcomes show kCrdInfoCaption. If the report fails, its
// status is dropped and the fixed message is shown in its place.
iccStatus CPrisoltDlg::ShowCrdInfoTag(int32_t index, const char*) {
    // A tag that holds CRD info shows its names; any other shows the fixed message.
    if (profile.GetTagTypeSignature(index) == kTypeCrdInfo &&
        ShowTypeReportTag(index, kCrdInfoCaption).ok())
        return kStatusOk;
    return MessageBox(kCrdInfoText, kCrdInfoCaption, MB_OK);
}
