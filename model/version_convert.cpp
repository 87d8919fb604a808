/*
 * Converts a profile in place between versions 2 and 4, planning first and editing second. The
 * planner goes through the tags and then the display white, collecting new bytes, descriptions of
 * changes and reasons to refuse. One refusal at that stage ends the conversion before an edit is
 * made. Otherwise the planned bytes are stored, then the white point and a new 'chad', then
 * dropped tags are removed, and the header's version is set last.
 */
#include "model/version_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "model/encoding.h"
#include "model/multi_localized_type.h"
#include "model/profile_repair.h"
#include "model/signature_names.h"
#include "model/tag_type.h"
#include "model/text_tag_convert.h"
#include "model/text_type.h"
#include "model/validate_tables.h"
#include "model/xyz_type.h"

namespace {

constexpr uint32_t kWtpt = MakeSignature("wtpt");
constexpr uint32_t kChad = MakeSignature("chad");
constexpr uint32_t kCprt = MakeSignature("cprt");
constexpr uint32_t kPseq = MakeSignature("pseq");
constexpr uint32_t kNcl2 = MakeSignature("ncl2");
constexpr uint32_t kDisplayClass = MakeSignature("mntr");
constexpr uint32_t kLabSpace = MakeSignature("Lab ");
// How far (largest component) a white may lie from D50 and still be D50, and an adapted white
// from D50 for the adaptation to be the one the white point names: the validator's bound.
constexpr double kWhiteTolerance = 0.01;
// The fixed bytes of an 'sf32' tag of a 3 by 3 matrix and of an 'XYZ ' tag.
constexpr uint32_t kMatrixTagSize = kTagPrefixSize + 9 * 4;
// The count of the profile descriptions of a 'pseq' tag.
constexpr uint32_t kPseqCountOffset = 8;

using Matrix = std::array<double, 9>;

// Row by row, like each Matrix here. It takes XYZ to the cone-like responses in which
// BradfordToD50 scales one white to another.
constexpr Matrix kBradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135,
                              0.0367, 0.0389, -0.0685, 1.0296};
constexpr double kD50[3] = {kD50X, kD50Y, kD50Z};

// The product applies b first and then a, so the order of the arguments matters to BradfordToD50.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[size_t(3 * r + c)] += a[size_t(3 * r + k)] * b[size_t(3 * k + c)];
    return m;
}

// Divides the adjugate by the determinant. A determinant within 1e-12 of zero counts as singular
// and gives no matrix, as a 'chad' of zeros would; PlanDisplayWhite turns that into a refusal.
std::optional<Matrix> Inverse(const Matrix& m) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::fabs(det) < 1e-12) return std::nullopt;
    return Matrix{(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
                  (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
                  (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
                  (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
                  (m[0] * m[4] - m[1] * m[3]) / det};
}

std::array<double, 3> Apply(const Matrix& m, const double v[3]) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

double DistanceFromD50(const double v[3]) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(v[k] - kD50[k]));
    return d;
}

std::string Quoted(uint32_t signature) {
    return "'" + SignatureToText(signature) + "'";
}

std::string XyzText(const double v[3]) {
    char text[96];
    std::snprintf(text, sizeof text, "X %.4f Y %.4f Z %.4f", v[0], v[1], v[2]);
    return text;
}

// Returns a view, not a copy, so use it before the profile is edited. Missing data gives an empty
// span, which the size checks of the readers then turn away.
std::span<const uint8_t> TagBytes(iccProfileRW& profile, int32_t index) {
    const uint8_t* data = profile.GetTagData(index);
    if (!data) return {};
    return {data, profile.GetTagDataSize(index)};
}

// The first XYZ of the tag, decoded and as encoded.
bool ReadXyz(iccProfileRW& profile, uint32_t signature, double out[3], int32_t encoded[3]) {
    const int32_t index = profile.FindTag(signature);
    if (index < 0 || profile.GetTagTypeSignature(index) != kTypeXYZ) return false;
    const std::span<const uint8_t> b = TagBytes(profile, index);
    if (b.size() < kXYZTagSize) return false;
    for (int k = 0; k < 3; ++k) {
        // Both forms are needed: PlanDisplayWhite compares the encoded integers exactly, free of
        // rounding, and calculates with the doubles.
        encoded[k] = int32_t(LoadBE32(b.data() + kTagPrefixSize + 4 * k));
        out[k] = S15Fixed16ToDouble(encoded[k]);
    }
    return true;
}

// Gives no matrix when the tag is absent, of another type or too short for nine numbers. Numbers
// after the ninth are ignored.
std::optional<Matrix> ReadChad(iccProfileRW& profile) {
    const int32_t index = profile.FindTag(kChad);
    if (index < 0 || profile.GetTagTypeSignature(index) != kTypeS15Fixed16Array)
        return std::nullopt;
    const std::span<const uint8_t> b = TagBytes(profile, index);
    if (b.size() < kMatrixTagSize) return std::nullopt;
    Matrix m{};
    for (size_t k = 0; k < 9; ++k)
        m[k] = S15Fixed16ToDouble(int32_t(LoadBE32(b.data() + kTagPrefixSize + 4 * k)));
    return m;
}

std::vector<uint8_t> XyzTagBytes(const int32_t encoded[3]) {
    // The zero fill also supplies the reserved word between the type signature and the numbers.
    std::vector<uint8_t> b(kXYZTagSize, 0);
    StoreBE32(b.data(), kTypeXYZ);
    for (int k = 0; k < 3; ++k) StoreBE32(b.data() + kTagPrefixSize + 4 * k, uint32_t(encoded[k]));
    return b;
}

std::vector<uint8_t> MatrixTagBytes(const Matrix& m) {
    std::vector<uint8_t> b(kMatrixTagSize, 0);
    StoreBE32(b.data(), kTypeS15Fixed16Array);
    for (size_t k = 0; k < 9; ++k)
        StoreBE32(b.data() + kTagPrefixSize + 4 * k, uint32_t(DoubleToS15Fixed16(m[k])));
    return b;
}

// Compares the whole lists, so a tag passes only if 'desc' is its sole version 2 type and 'mluc'
// its sole version 4 type. One that allows a further type in either version does not count.
bool IsDescriptionText(uint32_t signature) {
    const iccAllowedTypes* allowed = FindAllowedTypes(signature);
    return allowed && std::strcmp(allowed->version2, "desc") == 0 &&
           std::strcmp(allowed->version4, "mluc") == 0;
}

bool TypeListed(const char* list, uint32_t type) {
    const std::string text = list;
    // The list holds four-character signatures with one separator between them, hence the step of
    // 5. In "text mluc" the types start at 0 and 5, and at 10 the loop ends. Splitting at spaces
    // instead would cut a signature that ends in one, such as 'XYZ '.
    for (size_t at = 0; at + 4 <= text.size(); at += 5)
        if (TextToSignature(text.substr(at, 4).c_str()) == type) return true;
    return false;
}

// The tables of the perceptual and saturation intents, whose PCS black differs by version.
bool IsPerceptualTable(uint32_t signature) {
    for (const char* s : {"A2B0", "A2B2", "B2A0", "B2A2"})
        if (signature == TextToSignature(s)) return true;
    return false;
}

// One planned change of a tag: new bytes for an entry, or its removal.
struct TagEdit {
    int32_t index;
    bool remove = false;
    std::vector<uint8_t> bytes;
};

// Gathers what a conversion would do without editing the profile; ConvertVersion carries it out.
// It keeps references to the profile and the options, so it must not outlive them. ConvertVersion
// fills it as an aggregate, so a reordered or inserted field needs the same change there.
struct Planner {
    iccProfileRW& profile;
    int target;
    const iccConvertOptions& options;
    iccConversion result;
    std::vector<TagEdit> edits;
    // Empty means that no 'chad' is to be added.
    std::vector<uint8_t> addedChad;
    // Unset means that 'wtpt' keeps its bytes.
    std::optional<std::vector<uint8_t>> newWhite;

    void Refuse(std::string why) { result.refusals.push_back(std::move(why)); }
    void Change(std::string what) { result.changes.push_back(std::move(what)); }

    void PlanText(int32_t i, uint32_t signature, uint32_t type) {
        const std::span<const uint8_t> bytes = TagBytes(profile, i);
        std::vector<uint8_t> out;
        iccTextConvertOptions textOptions;
        // The option that permits dropping version 4 tags also decides this one, which only the
        // two conversions from 'mluc' receive.
        textOptions.keepOneLanguage = options.dropVersion4Only;
        // Stays in force when no pairing of target and type below matches, so such a tag is
        // refused. Going to version 2, a description stored as 'text' ends up here, for only
        // 'mluc' is converted in that direction.
        iccStatus status = kStatusNotSupported;
        if (target == 4 && type == kTypeTextDescription) status = TextDescriptionToMluc(bytes, out);
        if (target == 4 && type == kTypeText) status = TextToMluc(bytes, out);
        if (target == 2 && type == kTypeMultiLocalizedUnicode)
            status = signature == kCprt ? MlucToText(bytes, out, textOptions)
                                        : MlucToTextDescription(bytes, out, textOptions);
        if (status.failed()) {
            Refuse(Quoted(signature) + " of type " + Quoted(type) + ": " +
                   (status.reason() ? status.reason() : "the text cannot be re-encoded"));
            return;
        }
        // The new type is read back from the first four bytes of the re-encoded tag, so the
        // message names what the converter really produced.
        Change(Quoted(signature) + ": type " + Quoted(type) + " becomes " +
               Quoted(LoadBE32(out.data())) + ", its text kept");
        edits.push_back({i, false, std::move(out)});
    }

    // Sorts one tag into kept, re-encoded, removed or refused. The checks for 'pseq', 'ncl2' and
    // the perceptual and saturation tables must stay ahead of the type check: their type can be
    // allowed in both versions while the contents mean different things, and they would otherwise
    // pass unchanged.
    void PlanTag(int32_t i) {
        const uint32_t signature = profile.tags[size_t(i)].signature;
        const uint32_t type = profile.GetTagTypeSignature(i);
        if (signature == kPseq) {
            const std::span<const uint8_t> b = TagBytes(profile, i);
            // A sequence of no profiles carries no text, so it is kept as it is. The size test
            // guards the read of the count in bytes 8 to 11.
            if (b.size() >= kPseqCountOffset + 4 && LoadBE32(b.data() + kPseqCountOffset) != 0)
                Refuse(
                    "'pseq': the descriptions of the profiles of the sequence hold the "
                    "version's text types, which are not re-encoded");
            return;
        }
        // With a PCS other than Lab this reason does not apply, and the tag goes on to the
        // ordinary type check.
        if (signature == kNcl2 && profile.header.pcs == kLabSpace) {
            Refuse("'ncl2': its Lab values are encoded differently by the two versions");
            return;
        }
        if (IsPerceptualTable(signature)) {
            Refuse(Quoted(signature) +
                   ": perceptual and saturation tables refer to another black in version 4 "
                   "(the perceptual reference medium); converting them means rendering them "
                   "anew");
            return;
        }
        const iccAllowedTypes* allowed = FindAllowedTypes(signature);
        if (!allowed) return;  // a private tag: kept as it is
        const char* list = target == 4 ? allowed->version4 : allowed->version2;
        // An empty list means the target version does not define the tag. Losing it needs the
        // caller's consent through the option for that direction; without it the whole conversion
        // is refused.
        if (!*list) {
            const bool drop = target == 2 ? options.dropVersion4Only : options.dropVersion2Only;
            if (drop) {
                Change(Quoted(signature) + " removed: version " + std::to_string(target) +
                       " does not define it");
                edits.push_back({i, true, {}});
            } else {
                Refuse(Quoted(signature) + " is defined only in version " +
                       std::to_string(target == 2 ? 4 : 2) + " and would be lost");
            }
            return;
        }
        // A type the target version allows needs no edit and adds no line to the changes.
        if (TypeListed(list, type)) return;
        // 'cprt' is named apart because its version 2 type is plain 'text', so it is not a
        // description by the test above.
        if ((IsDescriptionText(signature) || signature == kCprt) &&
            (type == kTypeTextDescription || type == kTypeText ||
             type == kTypeMultiLocalizedUnicode)) {
            PlanText(i, signature, type);
            return;
        }
        Refuse(Quoted(signature) + " of type " + Quoted(type) + ", which version " +
               std::to_string(target) + " does not allow for it (allowed: " + list + ")");
    }

    // Version 4 display profiles store D50 as the media white point and the adaptation from
    // the display's white in 'chad'; version 2 ones store the display's white.
    void PlanDisplayWhite() {
        if (profile.header.deviceClass != kDisplayClass) return;
        double white[3];
        int32_t encoded[3];
        if (!ReadXyz(profile, kWtpt, white, encoded)) return;
        const std::optional<Matrix> chad = ReadChad(profile);
        if (target == 4) {
            // Compared as encoded, so only an exact D50 is left alone. A white merely close to D50
            // is still rewritten to the exact value.
            if (!std::equal(encoded, encoded + 3, kD50Encoded)) {
                if (chad) {
                    // An existing 'chad' is kept if it takes the stored white to within 0.01 of
                    // D50. If it does not, the two tags contradict each other, and replacing the
                    // white would lose the one the display really has.
                    const auto adapted = Apply(*chad, white);
                    if (DistanceFromD50(adapted.data()) > kWhiteTolerance) {
                        Refuse("'chad' does not adapt the media white point to D50");
                        return;
                    }
                } else {
                    // Removals are carried out after 'chad' is added, so tags about to be dropped
                    // do not make room for it.
                    if (profile.tagCount >= kMaxTags) {
                        Refuse("tag table: no room for the 'chad' tag version 4 needs");
                        return;
                    }
                    addedChad = MatrixTagBytes(BradfordToD50(white));
                    Change("'chad' added: the Bradford adaptation from the media white point " +
                           XyzText(white) + " to D50");
                }
                newWhite = XyzTagBytes(kD50Encoded);
                Change("'wtpt': " + XyzText(white) + " becomes D50, the adopted white");
            }
            return;
        }
        // A white away from D50 is taken to be the display's own already, as version 2 wants it.
        // Without 'chad' there is nothing to calculate another white from.
        if (!chad || DistanceFromD50(white) > kWhiteTolerance) return;
        const std::optional<Matrix> inverse = Inverse(*chad);
        if (!inverse) {
            Refuse("'chad' is not invertible, so the display's white is not known");
            return;
        }
        // 'chad' takes the display's white to D50, so its inverse applied to D50 gives that white
        // back.
        const auto display = Apply(*inverse, kD50);
        const int32_t displayEncoded[3] = {DoubleToS15Fixed16(display[0]),
                                           DoubleToS15Fixed16(display[1]),
                                           DoubleToS15Fixed16(display[2])};
        if (std::equal(displayEncoded, displayEncoded + 3, encoded)) return;
        newWhite = XyzTagBytes(displayEncoded);
        Change("'wtpt': D50 becomes the display's white " + XyzText(display.data()) +
               ", from 'chad'");
    }

    // Only describes the header changes. ConvertVersion makes them after the tag edits, and for
    // version 4 it leaves the profile ID itself alone.
    void PlanHeader() {
        const uint32_t version = target == 4 ? kConvertedVersion4 : kConvertedVersion2;
        Change("version " + VersionName(profile.header.version) + " becomes " +
               VersionName(version));
        Change(target == 4 ? "profile ID computed when written"
                           : "profile ID cleared: version 2 has none");
    }
};

}  // namespace

// Goes to cone responses, scales each by the ratio of D50 to the given white, and returns to XYZ.
// A white equal to D50 has three ratios of 1 and so gives the identity, apart from rounding.
std::array<double, 9> BradfordToD50(const double white[3]) {
    // Can be dereferenced unchecked: the determinant of the constant matrix is about 1.79, nowhere
    // near the cutoff. A changed matrix must stay invertible.
    const Matrix inverse = *Inverse(kBradford);
    const auto source = Apply(kBradford, white);
    const auto destination = Apply(kBradford, kD50);
    Matrix scale{};
    // Index 4 * k walks the diagonal: 0, 4 and 8.
    for (int k = 0; k < 3; ++k) scale[size_t(4 * k)] = destination[size_t(k)] / source[size_t(k)];
    return Multiply(inverse, Multiply(scale, kBradford));
}

iccConversion ConvertVersion(iccProfileRW& profile, int targetVersion,
                             const iccConvertOptions& options) {
    Planner plan{profile, targetVersion, options, {}, {}, {}, {}};
    plan.result.targetVersion = targetVersion;
    try {
        // A profile that is not version 4 is handled as version 2, whatever its exact number.
        const int source = profile.IsVersion4() ? 4 : 2;
        if (targetVersion != 2 && targetVersion != 4) {
            plan.Refuse("the version to convert to is neither 2 nor 4");
            return plan.result;
        }
        if (source == targetVersion) {
            plan.Refuse("the profile is version " + std::to_string(source) + " already");
            return plan.result;
        }
        plan.PlanHeader();
        // Entries that share bytes are planned once, through the entry whose shared index is its
        // own. Planning each would list the same change again.
        for (int32_t i = 0; i < profile.tagCount; ++i)
            if (profile.sharedIndex[size_t(i)] == i) plan.PlanTag(i);
        plan.PlanDisplayWhite();
        // Last point at which the profile is still unedited. The changes are cleared because none
        // of them will be made.
        if (plan.result.Refused()) {
            plan.result.changes.clear();
            return plan.result;
        }
        for (const TagEdit& e : plan.edits)
            if (!e.remove && ReplaceTagBytes(profile, e.index, e.bytes).failed())
                plan.Refuse(Quoted(profile.tags[size_t(e.index)].signature) +
                            ": its new bytes could not be stored");
        if (plan.newWhite) {
            // The tag is there: newWhite is set only after ReadXyz has found it, and no removal
            // has run yet.
            const int32_t w = profile.FindTag(kWtpt);
            if (ReplaceTagBytes(profile, w, *plan.newWhite).failed())
                plan.Refuse("'wtpt': its new bytes could not be stored");
        }
        if (!plan.addedChad.empty() &&
            profile.SetTag(kChad, plan.addedChad.data(), int32_t(plan.addedChad.size())).failed())
            plan.Refuse("'chad' could not be added");
        // Removals last, from the end of the table, so that the indices above stay right;
        // an entry sharing a removed one's bytes is removed with it.
        std::vector<uint32_t> removed;
        // Signatures are collected while the planned indices still name the right entries, since
        // the loop below shifts the table as it removes.
        for (const TagEdit& e : plan.edits)
            if (e.remove) removed.push_back(profile.tags[size_t(e.index)].signature);
        for (int32_t i = profile.tagCount - 1; i >= 0; --i)
            if (std::find(removed.begin(), removed.end(), profile.tags[size_t(i)].signature) !=
                removed.end())
                RemoveTagEntry(profile, i);
        profile.header.version = targetVersion == 4 ? kConvertedVersion4 : kConvertedVersion2;
        // Version 2 keeps these header bytes reserved as zero, so an ID left over from version 4
        // must not stay.
        if (targetVersion == 2)
            std::fill(std::begin(profile.header.profileID), std::end(profile.header.profileID),
                      uint8_t(0));
    } catch (const std::bad_alloc&) {
        plan.Refuse("out of memory");
    }
    return plan.result;
}
