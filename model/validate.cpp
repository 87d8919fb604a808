/*
 * Judges an ICC profile against the format's rules and gathers the results as findings in one
 * list. The Validate functions load or receive a profile and hand it to a checker, whose Run goes
 * through header, tag table, required tags, single tags and colour sense, each step appending to
 * that list. Header fields and tag entries come from the loaded profile, while the checks of the
 * size field, gaps and trailing bytes read the raw file bytes and do nothing when none were given.
 * Run sets iccMax_ first, and the flag turns off the rules that do not cover major versions from 5
 * on. Running out of memory gives a single finding in place of the list.
 */
#include "model/validate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "model/byte_reader.h"
#include "model/header.h"
#include "model/md5.h"
#include "model/signature_names.h"
#include "model/tag_type.h"
#include "model/validate_checker.h"
#include "model/validate_tables.h"

namespace {

constexpr uint32_t kProfileIdSize = 16;
constexpr uint32_t kReservedOffset = 100;
// The published versions: major version in the high byte, minor and bug-fix digits after it.
constexpr uint32_t kKnownVersions[] = {0x02000000, 0x02100000, 0x02200000,
                                       0x02300000, 0x02400000, kFirstVersion4,
                                       0x04200000, 0x04300000, 0x04400000};
// Major versions from 5 on are iccMAX profiles, which ICC.1's rules do not cover.
constexpr uint32_t kFirstIccMaxMajor = 5;
// How many units off the encoded D50 still count as its rounding.
constexpr int32_t kD50RoundingUnits = 2;

// Callers pass c_str() of this temporary to Report. The pointer lives until the end of that call,
// which has copied the text into the message by then.
std::string Quoted(uint32_t signature) {
    return "'" + SignatureToEscapedText(signature) + "'";
}

std::string HexId(const uint8_t* id) {
    return ProfileIDToText(id);
}

// The month is tested before it indexes kDays. February counts as 29 days there, and the leap year
// test below then refuses the 29th in other years: 2000 and 2024 pass, 1900 and 2023 do not. A
// seconds value of 60 is refused.
bool ValidDate(const iccDateTime& d) {
    static constexpr uint16_t kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1]) return false;
    if (d.month == 2 && d.day == 29) {
        const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
        if (!leap) return false;
    }
    return d.hours < 24 && d.minutes < 60 && d.seconds < 60;
}

}  // namespace

// ---- header ----------------------------------------------------------------------------

void iccValidationChecker::CheckHeader() {
    const iccHeader& h = profile_.header;
    if (!fileBytes_.empty() && fileBytes_.size() < kMinimumProfileBlock)
        Report(iccFindingCode::HeaderTruncated, -1, Ull(fileBytes_.size()));
    if (fileBytes_.size() >= kMinimumProfileBlock) {
        const uint32_t sizeField = LoadBE32(fileBytes_.data());
        // The order of the two tests matters. Take a file of 1000 bytes with a size field of 900:
        // if the table and the tags all end by 900, ProfileLength gives 900 and the finding is 100
        // bytes after the profile. If a tag ends at 950, ProfileLength gives 1000 and the finding
        // is a size mismatch.
        if (ProfileLength() < fileBytes_.size())
            Report(iccFindingCode::FileBytesAfterProfile, -1,
                   Ull(fileBytes_.size() - ProfileLength()), sizeField);
        else if (sizeField != fileBytes_.size())
            Report(iccFindingCode::HeaderSizeMismatch, -1, sizeField, Ull(fileBytes_.size()));
        if (ProfileLength() % 4 != 0 && IsVersion4())
            Report(iccFindingCode::FileSizeUnaligned, -1, Ull(ProfileLength()));
    }
    if (h.magic != kMagicAcsp) Report(iccFindingCode::MagicInvalid, -1, Quoted(h.magic).c_str());
    const iccDateTime& d = h.dateTime;
    if (!ValidDate(d))
        Report(iccFindingCode::DateInvalid, -1, unsigned(d.year), unsigned(d.month),
               unsigned(d.day), unsigned(d.hours), unsigned(d.minutes), unsigned(d.seconds));
    CheckProfileId();
    // Version 5 (iccMAX) profiles give the version, the codes and the reserved bytes meanings
    // of their own; only the file's structure is judged by ICC.1.
    if (iccMax_) {
        Report(iccFindingCode::VersionIccmax, -1, VersionName(h.version).c_str());
        return;
    }
    bool knownVersion = false;
    // Only the upper 16 bits are compared. Bits set in the lower half do not make a version
    // unknown; the reserved bits are reported separately below.
    for (uint32_t v : kKnownVersions) knownVersion |= (h.version & 0xFFFF0000) == v;
    if (!knownVersion) Report(iccFindingCode::VersionUnknown, -1, VersionName(h.version).c_str());
    if ((h.version & kReservedVersionBits) != 0)
        Report(iccFindingCode::VersionReservedNonzero, -1, h.version & kReservedVersionBits);

    if (!DeviceClassName(h.deviceClass))
        Report(iccFindingCode::DeviceClassUnknown, -1, Quoted(h.deviceClass).c_str());
    if (!ColorSpaceName(h.colorSpace))
        Report(iccFindingCode::ColourSpaceUnknown, -1, Quoted(h.colorSpace).c_str());
    const bool pcsIsPcs = h.pcs == MakeSignature("XYZ ") || h.pcs == MakeSignature("Lab ");
    // A device link joins two device spaces, so its PCS field may name any known colour space,
    // where the other classes must have XYZ or Lab.
    if (h.deviceClass == MakeSignature("link")) {
        if (!ColorSpaceName(h.pcs))
            Report(iccFindingCode::ColourSpaceUnknown, -1, Quoted(h.pcs).c_str());
    } else if (!pcsIsPcs) {
        Report(iccFindingCode::PcsInvalid, -1, Quoted(h.pcs).c_str());
    }
    if (h.deviceClass == MakeSignature("abst") && h.colorSpace != MakeSignature("XYZ ") &&
        h.colorSpace != MakeSignature("Lab "))
        Report(iccFindingCode::ClassSpaceCombination, -1, Quoted(h.colorSpace).c_str());

    if (!PlatformName(h.platform))
        Report(iccFindingCode::PlatformUnknown, -1, Quoted(h.platform).c_str());
    if (h.flags & kReservedFlagBits)
        Report(iccFindingCode::FlagsReservedNonzero, -1, h.flags & kReservedFlagBits);
    if (h.renderingIntent > 3)
        Report(iccFindingCode::RenderingIntentInvalid, -1, h.renderingIntent);
    CheckIlluminant();

    // One finding covers all the reserved bytes: how many are set and where the first one lies in
    // the file. If reserved[3] and reserved[7] are set, it reports 2 and offset 103.
    unsigned reservedSet = 0, first = 0;
    for (uint32_t i = 0; i < sizeof h.reserved; ++i) {
        if (h.reserved[i] == 0) continue;
        if (reservedSet++ == 0) first = kReservedOffset + i;
    }
    if (reservedSet) Report(iccFindingCode::HeaderReservedNonzero, -1, reservedSet, first);
}

// Sorts the illuminant into three cases by its distance from D50. Up to kD50RoundingUnits encoded
// units in each component pass without a finding, a larger distance within kD50Tolerance is
// reported as near D50, and the rest as not D50. One component outside the tolerance is enough for
// the last case.
void iccValidationChecker::CheckIlluminant() {
    const int32_t* e = profile_.header.illuminant;
    // In 64 bits: a value near the most negative number is further from D50 than 32 bits hold.
    int64_t worst = 0;
    for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(int64_t(e[k]) - int64_t(kD50Encoded[k])));
    if (worst <= kD50RoundingUnits) return;
    const double x = S15Fixed16ToDouble(e[0]), y = S15Fixed16ToDouble(e[1]),
                 z = S15Fixed16ToDouble(e[2]);
    const bool nearD50 = std::fabs(x - kD50X) <= kD50Tolerance &&
                         std::fabs(y - kD50Y) <= kD50Tolerance &&
                         std::fabs(z - kD50Z) <= kD50Tolerance;
    if (nearD50)
        Report(iccFindingCode::IlluminantNearD50, -1, x, y, z, int(worst));
    else
        Report(iccFindingCode::IlluminantNotD50, -1, x, y, z);
}

// A version 2 profile has no profile ID, so there bytes other than zero are the finding. In
// version 4 sixteen zero bytes mean that no ID was computed, which is reported as absent and not
// compared with the digest. If the digest cannot be computed, no mismatch is claimed.
void iccValidationChecker::CheckProfileId() {
    const uint8_t* id = profile_.header.profileID;
    const bool zero = std::all_of(id, id + kProfileIdSize, [](uint8_t b) { return b == 0; });
    if (!IsVersion4()) {
        if (!zero) Report(iccFindingCode::ProfileIdInV2, -1, HexId(id).c_str());
        return;
    }
    if (zero) {
        Report(iccFindingCode::ProfileIdAbsent, -1);
        return;
    }
    // The identifier is the digest of the profile, which ends where its size field says.
    uint8_t digest[16];
    if (ComputeProfileDigest(digest, fileBytes_.data(), size_t(ProfileLength())).failed()) return;
    if (std::memcmp(digest, id, kProfileIdSize) != 0)
        Report(iccFindingCode::ProfileIdMismatch, -1, HexId(id).c_str(), HexId(digest).c_str());
}

// ---- tag table -------------------------------------------------------------------------

void iccValidationChecker::CheckTagCount() {
    // The count is read from the raw bytes, since the loaded profile's tagCount may hold fewer
    // entries than the file states.
    if (fileBytes_.size() < kMinimumProfileBlock) return;
    const uint32_t count = LoadBE32(fileBytes_.data() + kTagTableOffset);
    // The product is taken in 64 bits, because a count near 2^32 would wrap in 32 bits and appear
    // to fit the file. A table that runs past the file is reported as that alone, even when the
    // count is also over the limit.
    const uint64_t tableEnd = kMinimumProfileBlock + uint64_t(kTagEntrySize) * count;
    if (tableEnd > fileBytes_.size())
        Report(iccFindingCode::TagCountOutsideFile, -1, count, Ull(tableEnd),
               Ull(fileBytes_.size()));
    else if (count > uint32_t(kMaxTags))
        Report(iccFindingCode::TagCountOverLimit, -1, count, int(kMaxTags));
}

void iccValidationChecker::CheckTagTable() {
    CheckTagCount();
    const uint64_t tableEnd = kTagTableOffset + 4 + uint64_t(kTagEntrySize) * profile_.tagCount;
    const uint64_t length = fileBytes_.size();
    struct Span {
        uint64_t begin, end;
        int32_t index;
    };
    // Until the sort further down, spans[i] belongs to entry i. The overlap loops rely on this to
    // report in table order, so the sort has to stay after them.
    std::vector<Span> spans;
    for (int32_t i = 0; i < profile_.tagCount; ++i) {
        const iccTagEntry& e = profile_.tags[size_t(i)];
        // Offset and size are both 32 bits, so their sum needs 64: offset 0xFFFFFFF0 with size
        // 0x20 would otherwise end at 0x10 and pass as inside the file.
        const uint64_t end = uint64_t(e.offset) + e.size;
        if (e.offset < tableEnd)
            Report(iccFindingCode::TagInsideHeader, i, e.offset, Ull(tableEnd));
        if (length != 0 && end > length)
            Report(iccFindingCode::TagOutsideFile, i, e.offset, e.size, Ull(end), Ull(length));
        if (e.offset % 4 != 0) Report(iccFindingCode::TagOffsetUnaligned, i, e.offset);
        if (e.size < kTagPrefixSize) Report(iccFindingCode::TagTooSmall, i, e.size);
        spans.push_back({e.offset, end, i});
    }
    CheckDuplicates();
    // Overlaps: two entries share data only when offset and size are the same.
    for (size_t a = 0; a < spans.size(); ++a) {
        // Looking only at earlier entries visits each pair once and puts the finding on the later
        // entry of the two.
        for (size_t b = 0; b < a; ++b) {
            const Span& x = spans[a];
            const Span& y = spans[b];
            const iccTagEntry& ex = profile_.tags[size_t(x.index)];
            const iccTagEntry& ey = profile_.tags[size_t(y.index)];
            if (x.begin == y.begin) {
                // The entry is marked whether or not the sizes agree, so its size is compared only
                // with the first earlier entry at the same offset. With sizes 20, 30 and 20 at one
                // offset, the second entry is reported against the first, and the third agrees
                // with the first and stays silent.
                if (ex.size != ey.size && !ReportedShare(x.index))
                    Report(iccFindingCode::TagSharedSizeDiffers, x.index,
                           Quoted(ey.signature).c_str(), ex.size, ey.size);
                MarkShared(x.index);
                continue;
            }
            // The ranges exclude their end, so tags at 200 to 240 and 240 to 260 only touch and do
            // not overlap. Empty tags are left out, which also keeps the inclusive last byte in
            // the message, end - 1, from falling below the start.
            if (x.begin < y.end && y.begin < x.end && x.end > x.begin && y.end > y.begin)
                Report(iccFindingCode::TagOverlap, x.index, ex.offset, Ull(x.end - 1),
                       Quoted(ey.signature).c_str(), ey.offset, Ull(y.end - 1));
        }
    }
    if (fileBytes_.empty()) return;
    // Bytes between tags and after the last one, up to the profile's end.
    const uint64_t profileEnd = ProfileLength();
    std::sort(spans.begin(), spans.end(),
              [](const Span& x, const Span& y) { return x.begin < y.begin; });
    // Everything below covered is accounted for by the table or a tag seen so far. It never moves
    // back, so a tag lying inside an earlier, longer one opens no false gap. Clipping to
    // profileEnd keeps the ranges given to CheckGap inside the file's bytes even when a tag's end
    // is not.
    uint64_t covered = std::min<uint64_t>(tableEnd, profileEnd);
    for (const Span& s : spans) {
        if (s.begin > covered && s.begin <= profileEnd) CheckGap(covered, s.begin);
        covered = std::max(covered, std::min<uint64_t>(s.end, profileEnd));
    }
    // Up to three bytes of padding to the next multiple of 4 are normal after the last tag. With
    // covered at 1001, padded is 1004: a profile ending at 1003 only has its bytes 1001 and 1002
    // checked for zero, while one ending at 1010 is reported with 9 trailing bytes, counted from
    // 1001.
    const uint64_t padded = (covered + 3) / 4 * 4;
    if (profileEnd > padded) {
        Report(iccFindingCode::FileTrailingBytes, -1, Ull(profileEnd - covered), Ull(covered));
    } else if (profileEnd > covered) {
        CheckGap(covered, profileEnd);
    }
}

// Expects begin below end and end within fileBytes_, which the callers ensure; the loop does no
// bounds check of its own. The range excludes end, but the message names the last byte of the gap.
void iccValidationChecker::CheckGap(uint64_t begin, uint64_t end) {
    uint64_t nonZero = 0;
    for (uint64_t i = begin; i < end; ++i) nonZero += fileBytes_[i] != 0;
    if (nonZero)
        Report(iccFindingCode::TagPaddingNonzero, -1, Ull(nonZero), Ull(begin), Ull(end - 1));
}

// Gives one finding for each repeated signature, placed on its first entry and holding the total.
// A signature at entries 1, 4 and 6 is reported once, at 1, with a count of 3; entries 4 and 6 see
// an earlier one and stay silent.
void iccValidationChecker::CheckDuplicates() {
    for (int32_t i = 0; i < profile_.tagCount; ++i) {
        const uint32_t sig = profile_.tags[size_t(i)].signature;
        int count = 0;
        bool earlier = false;
        for (int32_t j = 0; j < profile_.tagCount; ++j) {
            if (profile_.tags[size_t(j)].signature != sig) continue;
            ++count;
            earlier |= j < i;
        }
        if (count > 1 && !earlier) Report(iccFindingCode::TagDuplicate, i, count);
    }
}

// ---- required tags and allowed types ---------------------------------------------------

namespace {

// Keeps only pieces of exactly four characters and drops shorter or longer ones without notice.
// The separator must therefore not occur inside a signature: with a space as separator, 'XYZ '
// would come out as three characters and be lost.
std::vector<uint32_t> SignatureList(const char* text, char separator) {
    std::vector<uint32_t> list;
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, separator);
        if (!end) end = p + std::strlen(p);
        if (end - p == 4) {
            char sig[5] = {p[0], p[1], p[2], p[3], 0};
            list.push_back(TextToSignature(sig));
        }
        // Steps over the separator, or stays on the closing NUL so that the loop ends.
        p = *end ? end + 1 : end;
    }
    return list;
}

// Always returns at least one part, since the last one is added even when empty. For an empty list
// of alternatives, CheckRequiredTags thus sees one set without tags, which counts as complete and
// adds nothing to what is needed.
std::vector<std::string> Split(const char* text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = text; *p; ++p) {
        if (*p == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    parts.push_back(part);
    return parts;
}

// The gray tone curve serves gray profiles only, the matrix and tone curves three-channel
// ones; the lookup tables serve every space.
bool SetFitsSpace(const std::vector<uint32_t>& tags, uint32_t colorSpace) {
    // The first kTRC or rXYZ in the list decides, and the tags after it are not looked at.
    for (uint32_t t : tags) {
        if (t == MakeSignature("kTRC")) return colorSpace == MakeSignature("GRAY");
        if (t == MakeSignature("rXYZ")) return ColorSpaceChannels(colorSpace) == 3;
    }
    return true;
}

std::string Joined(const std::vector<uint32_t>& signatures) {
    std::string text;
    for (uint32_t s : signatures) text += (text.empty() ? "" : ", ") + Quoted(s);
    return text;
}

}  // namespace

// Builds the full list of tags the class needs, the common ones plus one chosen alternative set,
// and reports all that are missing in a single finding. A class without an entry for this version
// is not checked.
void iccValidationChecker::CheckRequiredTags() {
    const int version = IsVersion4() ? 4 : 2;
    const iccRequiredTags* required = FindRequiredTags(profile_.header.deviceClass, version);
    if (!required) return;
    const char* className = DeviceClassName(profile_.header.deviceClass);
    std::vector<uint32_t> needed = SignatureList(required->common, ' ');
    // A complete alternative set satisfies the class. Otherwise the set of which most tags
    // are present is the one the profile meant; of sets equally present, the one nearest to
    // complete.
    std::vector<uint32_t> best;
    // These starting values let the first fitting set be taken even when none of its tags is
    // present, so the finding still has a set to name.
    size_t bestMissing = SIZE_MAX, bestPresent = 0;
    for (const std::string& set : Split(required->alternatives, '|')) {
        const std::vector<uint32_t> tags = SignatureList(set.c_str(), ' ');
        if (!SetFitsSpace(tags, profile_.header.colorSpace)) continue;
        size_t missing = 0;
        for (uint32_t t : tags) missing += profile_.FindTag(t) < 0;
        const size_t present = tags.size() - missing;
        if (missing == 0) {
            best = tags;
            break;
        }
        // With 2 of 6 tags present in one set and 2 of 3 in another, the second wins the tie,
        // missing 1 against 4. A set with 3 of 6 present would beat both, although it also misses
        // 3. On a full tie the earlier set stays.
        if (present > bestPresent || (present == bestPresent && missing < bestMissing)) {
            bestMissing = missing;
            bestPresent = present;
            best = tags;
        }
    }
    needed.insert(needed.end(), best.begin(), best.end());
    std::vector<uint32_t> missing;
    for (uint32_t t : needed)
        if (profile_.FindTag(t) < 0) missing.push_back(t);
    if (missing.empty()) return;
    ReportWithClause(iccFindingCode::RequiredTagMissing, -1, required->clause, version, className,
                     Joined(needed).c_str(), Joined(missing).c_str());
}

// An unknown tag gets one finding and no type check. A known tag is checked against the types of
// the profile's version, so a tag that does not belong to this version can get two findings: one
// for the tag and one for its type.
void iccValidationChecker::CheckAllowedType(int32_t index, uint32_t type) {
    const iccTagEntry& e = profile_.tags[size_t(index)];
    const iccAllowedTypes* allowed = FindAllowedTypes(e.signature);
    const int version = IsVersion4() ? 4 : 2;
    if (!allowed) {
        Report(iccFindingCode::TagUnknown, index);
        return;
    }
    const char* list = IsVersion4() ? allowed->version4 : allowed->version2;
    if (!*list) {
        Report(iccFindingCode::TagNotInVersion, index, Quoted(e.signature).c_str(), version);
        // The other version's types tell whether the data is what the tag holds there.
        list = IsVersion4() ? allowed->version2 : allowed->version4;
    }
    // The types are separated by commas because a type signature may itself end in a space, as
    // 'XYZ ' does.
    const std::vector<uint32_t> types = SignatureList(list, ',');
    if (std::find(types.begin(), types.end(), type) != types.end()) return;
    Report(iccFindingCode::TagTypeNotAllowed, index, Quoted(type).c_str(),
           Quoted(e.signature).c_str(), version, Joined(types).c_str());
}

// ---- entry point -----------------------------------------------------------------------

bool iccValidationChecker::ReportedShare(int32_t index) const {
    return std::find(shareReported_.begin(), shareReported_.end(), index) != shareReported_.end();
}

// Keeps each index at most once, so the list that ReportedShare searches cannot outgrow the tag
// table.
void iccValidationChecker::MarkShared(int32_t index) {
    if (!ReportedShare(index)) shareReported_.push_back(index);
}

bool iccValidationChecker::IsVersion4() const {
    return profile_.header.IsVersion4();
}

// The result is never larger than the file, so callers may read fileBytes_ up to it. A size field
// that is larger than the file, or so small that it cuts into the table or a tag, is not believed
// and the file's own size is returned.
uint64_t iccValidationChecker::ProfileLength() const {
    // A size field shorter than the file ends the profile there when the header, the table
    // and every tag lie before it: the bytes after it are the file's, not the profile's.
    if (fileBytes_.size() < kMinimumProfileBlock) return fileBytes_.size();
    const uint64_t sizeField = LoadBE32(fileBytes_.data());
    if (sizeField >= fileBytes_.size()) return fileBytes_.size();
    const uint64_t tableEnd = kMinimumProfileBlock + uint64_t(kTagEntrySize) * profile_.tagCount;
    if (sizeField < tableEnd) return fileBytes_.size();
    for (int32_t i = 0; i < profile_.tagCount; ++i) {
        const iccTagEntry& e = profile_.tags[size_t(i)];
        // A tag may end exactly at the size field; one byte more makes the field unusable as the
        // profile's end.
        if (uint64_t(e.offset) + e.size > sizeField) return fileBytes_.size();
    }
    return sizeField;
}

// Has to be called before Run, both to stand first in the list and because Run gives the list
// away.
void iccValidationChecker::ReportDamage(iccStatus refusal) {
    Report(iccFindingCode::ProfileDamaged, -1, StatusText(refusal).c_str());
}

std::vector<iccFinding> iccValidationChecker::Run() {
    // Set before the first check, as CheckHeader already depends on it. The top byte is the major
    // version: 0x05000000 gives 5 and 0x04400000 gives 4.
    iccMax_ = (profile_.header.version >> 24) >= kFirstIccMaxMajor;
    CheckHeader();
    CheckTagTable();
    if (!iccMax_) CheckRequiredTags();
    for (int32_t i = 0; i < profile_.tagCount; ++i) CheckTag(i);
    if (!iccMax_) CheckColourSense();
    // The findings are moved out, so a checker serves for one Run only.
    return std::move(findings_);
}

// Fills the finding without a checker, as there may be no profile to build one on. The tag and
// index keep their defaults of 0 and -1, meaning no single tag, and a message over 511 characters
// is cut.
iccFinding UnreadableFinding(iccStatus status) {
    iccFinding finding;
    const iccFindingKind& kind = FindingKind(iccFindingCode::ProfileUnreadable);
    finding.severity = kind.severity;
    finding.code = kind.code;
    finding.clause = kind.clause;
    char text[512];
    std::snprintf(text, sizeof text, kind.format, StatusText(status).c_str());
    finding.message = text;
    return finding;
}

std::vector<iccFinding> Validate(iccProfileRW& profile, std::span<const uint8_t> fileBytes) {
    try {
        iccValidationChecker checker(profile, fileBytes);
        return checker.Run();
    } catch (const std::bad_alloc&) {
        return {UnreadableFinding(kStatusNoMemory)};
    }
}

std::vector<iccFinding> ValidateRead(iccProfileRW& profile, const iccSalvage& salvage,
                                     iccStatus readStatus) {
    // A failed read returns before the profile is touched. A read that succeeded only by salvaging
    // goes on to the full checks, with the reason for the refusal placed in front.
    if (readStatus.failed()) return {UnreadableFinding(readStatus)};
    try {
        iccValidationChecker checker(profile, profile.BytesRead());
        if (salvage.Damaged()) checker.ReportDamage(salvage.refusal);
        return checker.Run();
    } catch (const std::bad_alloc&) {
        return {UnreadableFinding(kStatusNoMemory)};
    }
}

std::vector<iccFinding> ValidateFile(const std::string& path, iccStatus& readStatus) {
    readStatus = kStatusOk;
    try {
        iccProfileRW profile;
        iccSalvage salvage;
        readStatus = profile.SalvageFromFile(path, salvage);
        return ValidateRead(profile, salvage, readStatus);
    } catch (const std::bad_alloc&) {
        readStatus = kStatusNoMemory;
        return {UnreadableFinding(kStatusNoMemory)};
    }
}

std::vector<iccFinding> ValidateBytes(std::span<const uint8_t> bytes) {
    try {
        iccProfileRW profile;
        iccSalvage salvage;
        const iccStatus status = profile.SalvageFromMemory(bytes.data(), bytes.size(), salvage);
        if (status.failed()) return {UnreadableFinding(status)};
        // The layout checks look at the caller's bytes directly, so these must stay unchanged
        // until the call returns.
        iccValidationChecker checker(profile, bytes);
        if (salvage.Damaged()) checker.ReportDamage(salvage.refusal);
        return checker.Run();
    } catch (const std::bad_alloc&) {
        return {UnreadableFinding(kStatusNoMemory)};
    }
}
