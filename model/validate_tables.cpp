/*
 * Holds two constant tables that say which tags a profile of a given class and version needs, and
 * which type signatures each tag may carry in version 2 and version 4. Class and tag signatures
 * are packed into integers at compile time, while the tag sets and type lists stay as text that
 * the user of a row has to split. The accessors return whole tables as spans, and the finders
 * return a pointer to one row or nullptr. All of it is static and read-only, so results stay valid
 * and no call order matters.
 */
#include "model/validate_tables.h"

#include "model/encoding.h"

namespace {

// The array reference accepts exactly four characters plus the NUL, so a short signature must be
// written with its space, as in "bfd "; "bfd" would not compile.
constexpr uint32_t S(const char (&t)[5]) {
    return MakeSignature(t);
}

// Lookup takes the first row whose class and version both match, so that pair has to stay unique.
// For "mntr", a profile with rXYZ, gXYZ, bXYZ, rTRC and gTRC but no bTRC does not complete the
// matrix set, and needs another whole set such as kTRC.
constexpr iccRequiredTags kRequired[] = {
    {S("scnr"), 2, "ICC.1:2001-04 6.3.1.1", "desc cprt wtpt",
     "A2B0|rXYZ gXYZ bXYZ rTRC gTRC bTRC|kTRC"},
    {S("mntr"), 2, "ICC.1:2001-04 6.3.1.2", "desc cprt wtpt",
     "rXYZ gXYZ bXYZ rTRC gTRC bTRC|A2B0 B2A0|kTRC"},
    {S("prtr"), 2, "ICC.1:2001-04 6.3.1.3", "desc cprt wtpt",
     "A2B0 A2B1 A2B2 B2A0 B2A1 B2A2 gamt|kTRC"},
    {S("link"), 2, "ICC.1:2001-04 6.3.2", "desc cprt pseq", "A2B0"},
    {S("spac"), 2, "ICC.1:2001-04 6.3.3", "desc cprt wtpt", "A2B0 B2A0"},
    {S("abst"), 2, "ICC.1:2001-04 6.3.4", "desc cprt wtpt", "A2B0"},
    {S("nmcl"), 2, "ICC.1:2001-04 6.3.5", "desc cprt wtpt", "ncl2"},
    {S("scnr"), 4, "ICC.1:2010 8.3", "desc cprt wtpt", "A2B0|rXYZ gXYZ bXYZ rTRC gTRC bTRC|kTRC"},
    {S("mntr"), 4, "ICC.1:2010 8.4", "desc cprt wtpt",
     "A2B0 B2A0|rXYZ gXYZ bXYZ rTRC gTRC bTRC|kTRC"},
    {S("prtr"), 4, "ICC.1:2010 8.5", "desc cprt wtpt", "A2B0 A2B1 A2B2 B2A0 B2A1 B2A2 gamt|kTRC"},
    {S("link"), 4, "ICC.1:2010 8.6", "desc cprt pseq", "A2B0"},
    {S("spac"), 4, "ICC.1:2010 8.7", "desc cprt wtpt", "A2B0 B2A0"},
    {S("abst"), 4, "ICC.1:2010 8.8", "desc cprt wtpt", "A2B0"},
    {S("nmcl"), 4, "ICC.1:2010 8.9", "desc cprt wtpt", "ncl2"},
};

// These lists hold four-character signatures between commas. The space in "mAB " belongs to the
// signature, so trimming it would break the match.
constexpr const char* kLutV2 = "mft1,mft2";
constexpr const char* kAToBV4 = "mft1,mft2,mAB ";
constexpr const char* kBToAV4 = "mft1,mft2,mBA ";
constexpr const char* kTrcV2 = "curv";
constexpr const char* kTrcV4 = "curv,para";
constexpr const char* kTextV2 = "desc";
constexpr const char* kTextV4 = "mluc";

// The version 4 lists separate the directions: A2B tags take "mAB " and B2A tags "mBA ", while
// pre0 takes both.
constexpr iccAllowedTypes kAllowed[] = {
    {S("A2B0"), kLutV2, kAToBV4},  {S("A2B1"), kLutV2, kAToBV4},
    {S("A2B2"), kLutV2, kAToBV4},  {S("B2A0"), kLutV2, kBToAV4},
    {S("B2A1"), kLutV2, kBToAV4},  {S("B2A2"), kLutV2, kBToAV4},
    {S("gamt"), kLutV2, kBToAV4},  {S("pre0"), kLutV2, "mft1,mft2,mAB ,mBA "},
    {S("pre1"), kLutV2, kBToAV4},  {S("pre2"), kLutV2, kBToAV4},
    {S("B2D0"), "", "mpet"},       {S("B2D1"), "", "mpet"},
    {S("B2D2"), "", "mpet"},       {S("B2D3"), "", "mpet"},
    {S("D2B0"), "", "mpet"},       {S("D2B1"), "", "mpet"},
    {S("D2B2"), "", "mpet"},       {S("D2B3"), "", "mpet"},
    {S("rXYZ"), "XYZ ", "XYZ "},   {S("gXYZ"), "XYZ ", "XYZ "},
    {S("bXYZ"), "XYZ ", "XYZ "},   {S("wtpt"), "XYZ ", "XYZ "},
    {S("bkpt"), "XYZ ", "XYZ "},   {S("lumi"), "XYZ ", "XYZ "},
    {S("rTRC"), kTrcV2, kTrcV4},   {S("gTRC"), kTrcV2, kTrcV4},
    {S("bTRC"), kTrcV2, kTrcV4},   {S("kTRC"), kTrcV2, kTrcV4},
    {S("calt"), "dtim", "dtim"},   {S("targ"), "text", "text"},
    {S("chad"), "sf32", "sf32"},   {S("chrm"), "chrm", "chrm"},
    {S("cicp"), "", "cicp"},       {S("clro"), "clro", "clro"},
    {S("clrt"), "clrt", "clrt"},   {S("clot"), "", "clrt"},
    {S("ciis"), "", "sig "},       {S("cprt"), "text", "mluc"},
    {S("crdi"), "crdi", ""},       {S("desc"), kTextV2, kTextV4},
    {S("dmnd"), kTextV2, kTextV4}, {S("dmdd"), kTextV2, kTextV4},
    {S("scrd"), kTextV2, kTextV4}, {S("vued"), kTextV2, kTextV4},
    {S("devs"), "devs", ""},       {S("meas"), "meas", "meas"},
    {S("meta"), "", "dict"},       {S("ncol"), "ncol", ""},
    {S("ncl2"), "ncl2", "ncl2"},   {S("resp"), "rcs2", "rcs2"},
    {S("rig0"), "", "sig "},       {S("rig2"), "", "sig "},
    {S("pseq"), "pseq", "pseq"},   {S("psid"), "", "psid"},
    {S("ps2i"), "data", ""},       {S("ps2s"), "data", ""},
    {S("psd0"), "data", ""},       {S("psd1"), "data", ""},
    {S("psd2"), "data", ""},       {S("psd3"), "data", ""},
    {S("scrn"), "scrn", ""},       {S("tech"), "sig ", "sig "},
    {S("bfd "), "bfd ", ""},       {S("view"), "view", "view"},
};

}  // namespace

std::span<const iccRequiredTags> RequiredTagTable() {
    return kRequired;
}

std::span<const iccAllowedTypes> AllowedTypeTable() {
    return kAllowed;
}

// The version must be exactly 2 or 4, the major numbers in the rows; 5, or a class without a row,
// gives nullptr.
const iccRequiredTags* FindRequiredTags(uint32_t deviceClass, int version) {
    for (const iccRequiredTags& entry : kRequired)
        if (entry.deviceClass == deviceClass && entry.version == version) return &entry;
    return nullptr;
}

// nullptr means that no row knows the signature, which is a different answer from a row that
// defines the tag for just one version.
const iccAllowedTypes* FindAllowedTypes(uint32_t signature) {
    for (const iccAllowedTypes& entry : kAllowed)
        if (entry.signature == signature) return &entry;
    return nullptr;
}
