// The validator's checks of colour sense: colorants against the white, the chromatic
// adaptation, monotonic tone curves, plausible white and black points, and lookup tables
// whose channels match the header's colour spaces.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "model/curve.h"
#include "model/header.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/signature_names.h"
#include "model/tag_type.h"
#include "model/validate_checker.h"
#include "model/xyz_type.h"

namespace {

// Tristimulus values as plain numbers, with Y of 1 for D50 white.
struct XYZ {
    double X = 0, Y = 0, Z = 0;
};

constexpr XYZ kD50 = {kD50X, kD50Y, kD50Z};
// How far (largest component) a sum of colorants or an adapted white may lie from its target.
constexpr double kWhiteTolerance = 0.01;
// How far (largest component) a version 4 display's media white point may lie from D50: a
// few units of the s15Fixed16Number rounding of 0.9642, 1.0, 0.8249.
constexpr double kD50WhiteTolerance = 0.0005;
// Below this determinant a 3x3 adaptation matrix counts as singular.
constexpr double kSingularDeterminant = 1e-6;
// Chromaticities of a plausible white: from bluish display whites to incandescent light.
constexpr double kWhiteMinX = 0.25, kWhiteMaxX = 0.48, kWhiteMinY = 0.25, kWhiteMaxY = 0.45;
// Samples taken from a parametric curve to test that it is monotonic.
constexpr uint32_t kParametricSamples = 256;

// Returns the largest difference of a single component, not the Euclidean distance, so a tolerance
// applies to X, Y and Z separately.
double Distance(const XYZ& a, const XYZ& b) {
    return std::fmax(std::fabs(a.X - b.X), std::fmax(std::fabs(a.Y - b.Y), std::fabs(a.Z - b.Z)));
}

// Reads the first triple of an XYZ tag from its big-endian bytes. A missing tag, another type,
// absent data or a short tag all give nullopt, so callers skip their check instead of working with
// zeros.
std::optional<XYZ> ReadXYZ(iccProfileRW& profile, uint32_t signature) {
    const int32_t index = profile.FindTag(signature);
    if (index < 0 || profile.GetTagTypeSignature(index) != kTypeXYZ) return std::nullopt;
    const uint8_t* data = profile.GetTagData(index);
    if (!data || profile.GetTagDataSize(index) < kXYZTagSize) return std::nullopt;
    // The cast to a signed word comes before the conversion so that negative values survive:
    // 0xFFFF0000 becomes -1.0, and 0x00018000 becomes 1.5.
    return XYZ{S15Fixed16ToDouble(int32_t(LoadBE32(data + 8))),
               S15Fixed16ToDouble(int32_t(LoadBE32(data + 12))),
               S15Fixed16ToDouble(int32_t(LoadBE32(data + 16)))};
}

}  // namespace

// Each check looks up the tags it needs and returns quietly when they are absent. The order here
// fixes the order of their findings.
void iccValidationChecker::CheckColourSense() {
    CheckColorants();
    CheckChromaticAdaptation();
    CheckTrcs();
    CheckWhiteAndBlack();
    CheckLutChannels();
}

void iccValidationChecker::CheckColorants() {
    const auto r = ReadXYZ(profile_, MakeSignature("rXYZ"));
    const auto g = ReadXYZ(profile_, MakeSignature("gXYZ"));
    const auto b = ReadXYZ(profile_, MakeSignature("bXYZ"));
    if (!r || !g || !b) return;
    const XYZ sum = {r->X + g->X + b->X, r->Y + g->Y + b->Y, r->Z + g->Z + b->Z};
    // Version 4 colorants are adapted to D50. Version 2 profiles are divided: some adapt them
    // too, others keep the media white; a sum that meets either is accepted.
    const auto white = ReadXYZ(profile_, MakeSignature("wtpt"));
    const double fromD50 = Distance(sum, kD50);
    if (fromD50 <= kWhiteTolerance) return;
    if (!IsVersion4() && white) {
        const double fromWhite = Distance(sum, *white);
        if (fromWhite <= kWhiteTolerance) return;
        Report(iccFindingCode::ColorantsSumNotWhite, profile_.FindTag(MakeSignature("rXYZ")), sum.X,
               sum.Y, sum.Z, fromWhite, "the media white point", white->X, white->Y, white->Z);
        return;
    }
    Report(iccFindingCode::ColorantsSumNotWhite, profile_.FindTag(MakeSignature("rXYZ")), sum.X,
           sum.Y, sum.Z, fromD50, "D50", kD50.X, kD50.Y, kD50.Z);
}

void iccValidationChecker::CheckChromaticAdaptation() {
    const int32_t index = profile_.FindTag(MakeSignature("chad"));
    if (index < 0 || profile_.GetTagTypeSignature(index) != kTypeS15Fixed16Array) return;
    const uint8_t* data = profile_.GetTagData(index);
    if (!data || profile_.GetTagDataSize(index) < kTagPrefixSize + 9 * 4) return;
    double m[9];
    for (int k = 0; k < 9; ++k) m[k] = S15Fixed16ToDouble(int32_t(LoadBE32(data + 8 + 4 * k)));
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::fabs(det) < kSingularDeterminant) {
        Report(iccFindingCode::ChadSingular, index, det);
        return;
    }
    // The matrix adapts the illuminant of the viewing conditions to D50 (ICC.1:2010 9.2.15).
    // Only a display's white is that illuminant: a version 2 display profile's media white
    // point is the display's unadapted white, which the matrix must map to D50. A printer's or
    // scanner's media white is the white of its medium, lit by the illuminant, and a version 4
    // media white point is already adapted; neither tells what the matrix must give.
    const auto white = ReadXYZ(profile_, MakeSignature("wtpt"));
    if (IsVersion4() || profile_.header.deviceClass != MakeSignature("mntr")) return;
    if (!white || Distance(*white, kD50) <= kWhiteTolerance) return;
    const XYZ mapped = {m[0] * white->X + m[1] * white->Y + m[2] * white->Z,
                        m[3] * white->X + m[4] * white->Y + m[5] * white->Z,
                        m[6] * white->X + m[7] * white->Y + m[8] * white->Z};
    const double off = Distance(mapped, kD50);
    if (off > kWhiteTolerance)
        Report(iccFindingCode::ChadWhiteNotD50, index, mapped.X, mapped.Y, mapped.Z, off);
}

void iccValidationChecker::CheckTrcs() {
    static constexpr uint32_t kTrcs[] = {MakeSignature("rTRC"), MakeSignature("gTRC"),
                                         MakeSignature("bTRC"), MakeSignature("kTRC")};
    for (const uint32_t trc : kTrcs) {
        const int32_t index = profile_.FindTag(trc);
        if (index < 0) continue;
        // A curve shared among the TRCs is checked once, with the first of them; one that
        // shares the data of another kind of tag is checked as a TRC all the same.
        const int32_t owner = profile_.sharedIndex[size_t(index)];
        const uint32_t ownerSignature = profile_.tags[size_t(owner)].signature;
        if (owner != index &&
            std::find(std::begin(kTrcs), std::end(kTrcs), ownerSignature) != std::end(kTrcs))
            continue;
        iccCurve curve;
        if (curve.LoadFromProfileBySignature(profile_.tags[size_t(index)].signature, profile_)
                .failed())
            continue;
        std::vector<int32_t> values;
        if (curve.curve && curve.curve->entryCount >= 2) {
            values.assign(curve.curve->entries.begin(), curve.curve->entries.end());
        } else if (curve.parametricCurve) {
            values = curve.Sample(kParametricSamples);
        }
        // A curve may fall (an inverted device) but must not change direction.
        int direction = 0;
        for (size_t i = 1; i < values.size(); ++i) {
            const int step = values[i] > values[i - 1] ? 1 : values[i] < values[i - 1] ? -1 : 0;
            if (step == 0) continue;
            if (direction == 0) direction = step;
            if (step == direction) continue;
            Report(iccFindingCode::TrcNotMonotonic, index, unsigned(i), unsigned(values[i]),
                   unsigned(values[i - 1]));
            break;
        }
    }
}

void iccValidationChecker::CheckWhiteAndBlack() {
    const auto white = ReadXYZ(profile_, MakeSignature("wtpt"));
    // A version 4 display's media white point is the PCS illuminant (ICC.1:2010 9.2.36): its
    // own white is adapted to D50 by 'chad', and an absolute rendering assumes as much.
    if (white && IsVersion4() && profile_.header.deviceClass == MakeSignature("mntr")) {
        const double off = Distance(*white, kD50);
        if (off > kD50WhiteTolerance)
            Report(iccFindingCode::DisplayWhiteNotD50, profile_.FindTag(MakeSignature("wtpt")),
                   white->X, white->Y, white->Z, off);
    }
    if (white) {
        const double sum = white->X + white->Y + white->Z;
        const double x = sum > 0 ? white->X / sum : 0, y = sum > 0 ? white->Y / sum : 0;
        if (white->Y <= 0 || x < kWhiteMinX || x > kWhiteMaxX || y < kWhiteMinY || y > kWhiteMaxY)
            Report(iccFindingCode::WhitePointImplausible, profile_.FindTag(MakeSignature("wtpt")),
                   white->X, white->Y, white->Z, x, y);
    }
    const auto black = ReadXYZ(profile_, MakeSignature("bkpt"));
    if (black && white && black->Y >= white->Y)
        Report(iccFindingCode::BlackPointImplausible, profile_.FindTag(MakeSignature("bkpt")),
               black->Y, white->Y);
}

void iccValidationChecker::CheckLutChannels() {
    const iccHeader& h = profile_.header;
    const uint32_t device = ColorSpaceChannels(h.colorSpace);
    const uint32_t pcs = ColorSpaceChannels(h.pcs);
    const bool link = h.deviceClass == MakeSignature("link");
    const bool abstract = h.deviceClass == MakeSignature("abst");
    for (int32_t i = 0; i < profile_.tagCount; ++i) {
        const uint32_t sig = profile_.tags[size_t(i)].signature;
        const uint32_t type = profile_.GetTagTypeSignature(i);
        if (type != kLut8Signature && type != kLut16Signature && type != kLutAToBSignature &&
            type != kLutBToASignature)
            continue;
        const uint8_t* data = profile_.GetTagData(i);
        if (!data || profile_.GetTagDataSize(i) < 10) continue;
        const uint32_t in = data[8], out = data[9];
        uint32_t wantIn = 0, wantOut = 0;
        const char* what = "";
        const bool aToB = (sig >> 8) == (MakeSignature("A2B0") >> 8);
        const bool bToA = (sig >> 8) == (MakeSignature("B2A0") >> 8);
        if (aToB) {
            wantIn = device;
            wantOut = pcs;
            what = link ? "device link from its data colour space to its PCS field's space"
                        : "AToB from its data colour space to its PCS";
        } else if (bToA) {
            wantIn = pcs;
            wantOut = device;
            what = "BToA from its PCS to its data colour space";
        } else if (sig == MakeSignature("gamt")) {
            wantIn = pcs;
            wantOut = 1;
            what = "gamut tag from its PCS to one channel";
        } else {
            continue;
        }
        if (abstract) what = "abstract table from PCS to PCS";
        if (wantIn == 0 || wantOut == 0) continue;
        if (in != wantIn || out != wantOut)
            Report(iccFindingCode::LutChannelsMismatch, i, in, out, what, wantIn, wantOut);
    }
}
