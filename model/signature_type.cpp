/*
 * Reads and writes a tag whose content is a single 32-bit signature, and puts such signatures into
 * words. Decode takes the value from behind the tag prefix, and Write puts prefix and value back
 * in the same order. The two free functions need no tag object: they work from the signature of
 * the holding tag, which decides the table a value is looked up in.
 */
#include "model/signature_type.h"

namespace {

// value holds four characters and the terminating zero, so a longer code does not compile; shorter
// codes are filled with blanks, as in "CRT ".
struct SignatureName {
    const char value[5];
    const char* name;
};

constexpr SignatureName kTechnologies[] = {
    {"fscn", "Film Scanner"},
    {"dcam", "Digital Camera"},
    {"rscn", "Reflective Scanner"},
    {"ijet", "Ink Jet Printer"},
    {"twax", "Thermal Wax Printer"},
    {"epho", "Electrophotographic Printer"},
    {"esta", "Electrostatic Printer"},
    {"dsub", "Dye Sublimation Printer"},
    {"rpho", "Photographic Paper Printer"},
    {"fprn", "Film Writer"},
    {"vidm", "Video Monitor"},
    {"vidc", "Video Camera"},
    {"pjtv", "Projection Television"},
    {"CRT ", "Cathode Ray Tube Display"},
    {"PMD ", "Passive Matrix Display"},
    {"AMD ", "Active Matrix Display"},
    {"LCD ", "Liquid Crystal Display"},
    {"OLED", "Organic LED Display"},
    {"KPCD", "Photo CD"},
    {"imgs", "Photographic Image Setter"},
    {"grav", "Gravure"},
    {"offs", "Offset Lithography"},
    {"silk", "Silkscreen"},
    {"flex", "Flexography"},
    {"mpfs", "Motion Picture Film Scanner"},
    {"mpfr", "Motion Picture Film Recorder"},
    {"dmpc", "Digital Motion Picture Camera"},
    {"dcpj", "Digital Cinema Projector"},
};

constexpr SignatureName kImageStates[] = {
    {"scoe", "Scene colorimetry estimates"},
    {"sape", "Scene appearance estimates"},
    {"fpce", "Focal plane colorimetry estimates"},
    {"rhoc", "Reflection hardcopy original colorimetry"},
    {"rpoc", "Reflection print output colorimetry"},
};

constexpr SignatureName kReferenceGamuts[] = {
    {"prmg", "Perceptual reference medium gamut"},
};

// Lists the same four tags that SignatureMeaning tells apart; a tag added to one belongs in the
// other as well.
constexpr SignatureName kSubjects[] = {
    {"tech", "Technology"},
    {"ciis", "Colorimetric intent image state"},
    {"rig0", "Perceptual rendering intent gamut"},
    {"rig2", "Saturation rendering intent gamut"},
};

// The rows keep their codes as text, so each is packed into a number before it is compared.
template <size_t N>
const char* Find(const SignatureName (&table)[N], uint32_t value) {
    for (const SignatureName& entry : table)
        if (MakeSignature(entry.value) == value) return entry.name;
    return nullptr;
}

}  // namespace

void iccSignatureType::Clear() {
    signature = 0;
    iccTagType::Clear();
}

iccStatus iccSignatureType::Decode() {
    if (CheckTypeSignature(kTypeSignature).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    // The signature is read only if the seek past the prefix succeeded. Bytes behind it are not
    // examined here, and Write does not reproduce them.
    if (!in.seek(kTagPrefixSize) || !in.u32(signature))
        return Corrupt("sig: tag ends before its signature");
    return kStatusOk;
}

iccStatus iccSignatureType::Write(ByteWriter& out) const {
    WritePrefix(out);
    out.u32(signature);
    return kStatusOk;
}

// The tag picks the table, so one value can have a meaning under one tag and none under another:
// 'dcam' is "Digital Camera" under 'tech' but null under 'ciis'. Both gamut tags share a table.
const char* SignatureMeaning(uint32_t tagSignature, uint32_t signature) {
    if (tagSignature == MakeSignature("tech")) return Find(kTechnologies, signature);
    if (tagSignature == MakeSignature("ciis")) return Find(kImageStates, signature);
    if (tagSignature == MakeSignature("rig0") || tagSignature == MakeSignature("rig2"))
        return Find(kReferenceGamuts, signature);
    return nullptr;
}

const char* SignatureTagSubject(uint32_t tagSignature) {
    return Find(kSubjects, tagSignature);
}
