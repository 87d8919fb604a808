/*
 * Holds, checks and builds the two version 2 text tags on top of the raw bytes and size kept by
 * the base class. For 'text' the held bytes are the text itself, and the accessors search them
 * directly. For 'desc', Decode copies the big-endian bytes into separate fields and Encode writes
 * the fields back, so the counts and the vectors must agree. Host-order images enter through
 * SetFromImage, which measures them before handing them on, and ToBigEndian swaps such an image in
 * place. Sizes of 'desc' tags are summed in 64 bits, since their counts come from the data and
 * could overflow 32.
 */
#include "model/text_type.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

namespace {

// The type and the reserved word come first. The text of a 'text' tag starts here, while a 'desc'
// has its ASCII count here and the text 4 bytes later.
constexpr uint32_t kTextOffset = 8;
constexpr uint32_t kAsciiOffset = 12;

// Largest string a tag can carry: the tags are at most 2^31 - 1 bytes long.
constexpr size_t kLongestText = 0x7FFFFFFF / 3 - kTextDescriptionFixedBytes;

// The largest 32-bit counts cannot overflow this sum. An ASCII count of 4 and a Unicode count of 5
// give 4 + 10 + 90 = 104.
uint64_t TextDescriptionSize(uint64_t asciiCount, uint64_t unicodeCount) {
    return asciiCount + 2 * unicodeCount + kTextDescriptionFixedBytes;
}

}  // namespace

// ---- iccTextType ----

iccStatus iccTextType::Decode() {
    return CheckTypeSignature(kTypeText);
}

// Counts up to and including the first NUL, so padding after it is left out: "abc" needs 8 + 3 + 1
// = 12 bytes. A tag without any text byte still needs 9, for an empty text and its NUL.
uint32_t iccTextType::GetRequiredSize() {
    const std::span<const uint8_t> held = Reader().rest();
    if (held.size() <= kTextOffset) return kTextOffset + 1;
    const auto nul = std::find(held.begin() + kTextOffset, held.end(), uint8_t(0));
    // A text without its NUL is shown as far as the tag goes: every byte is text.
    if (nul == held.end()) return uint32_t(held.size());
    return kTextOffset + 1 + uint32_t(nul - (held.begin() + kTextOffset));
}

bool iccTextType::HasNul() const {
    const std::span<const uint8_t> held = Reader().rest();
    // The size test must come first; without it the search could start beyond the end of the held
    // bytes.
    return held.size() > kTextOffset &&
           std::find(held.begin() + kTextOffset, held.end(), uint8_t(0)) != held.end();
}

iccStatus iccTextType::ToBigEndian() {
    return CheckImageType(kTypeText);
}

const char* iccTextType::GetText() const {
    // raw always holds a zero byte past the tag's bytes (AllocateRaw), so a text without
    // its NUL still ends there.
    if (Reader().size() <= kTextOffset) return nullptr;
    // The pointer leads into raw itself, so it is good only until the tag's bytes are replaced or
    // freed.
    return reinterpret_cast<const char*>(raw.get() + kTextOffset);
}

iccStatus iccTextType::SetText(const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    if (n > kLongestText) return kStatusNoMemory;
    try {
        // The zero fill supplies both the reserved word and the closing NUL. The image is complete
        // before the tag is touched, so text may point into this tag's own bytes.
        std::vector<uint8_t> image(n + kTextOffset + 1, 0);
        // The type is copied as a host word, because SetFromImage takes a host-order image.
        const uint32_t type = kTypeText;
        std::memcpy(image.data(), &type, 4);
        std::memcpy(image.data() + kTextOffset, text, n);
        SetTypeSignature(kTypeText);
        return SetFromImage(image.data(), uint32_t(image.size()));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccTextType::SetFromImage(const uint8_t* image, uint32_t available) {
    // At least one byte must follow the prefix, for even an empty text has its NUL.
    if (!image || available <= kTextOffset) return Corrupt("text: tag ends before its text");
    const auto* begin = image + kTextOffset;
    const auto* nul = std::find(begin, image + available, uint8_t(0));
    if (nul == image + available) return Corrupt("text: the text does not end with a NUL");
    // The size ends at the NUL, not at available: an image with "abc" in a 100-byte block gives a
    // tag of 12 bytes.
    size = kTextOffset + 1 + uint32_t(nul - begin);
    return SetData(image, size, true);
}

// ---- iccTextDescriptionType ----

void iccTextDescriptionType::Clear() {
    // Counts and vectors are reset together, as Encode refuses a tag in which they disagree.
    asciiCount = 0;
    asciiText.clear();
    unicodeLanguage = 0;
    unicodeCount = 0;
    unicodeText.clear();
    scriptCodeCode = 0;
    scriptCodeCount = 0;
    std::memset(scriptCodeText, 0, sizeof scriptCodeText);
    scriptCodeCutShort = false;
    iccTagType::Clear();
}

uint32_t iccTextDescriptionType::GetRequiredSize() {
    // The 70 bytes of the ScriptCode part are left out, in line with Decode, which accepts a tag
    // that ends inside it. A sum beyond 32 bits is held at the maximum rather than wrapping to a
    // small size.
    const uint64_t n =
        uint64_t(asciiCount) + 2 * uint64_t(unicodeCount) + kTextDescriptionTextBytes;
    return n > UINT32_MAX ? UINT32_MAX : uint32_t(n);
}

iccStatus iccTextDescriptionType::Decode() {
    if (CheckTypeSignature(kTypeTextDescription).failed())
        return Corrupt("textDescription: type signature not 'desc'");
    // The first walk only checks that both counts fit the bytes present; the copying starts after
    // that. A refusal up to there leaves the earlier texts in place.
    ByteReader in = Reader();
    uint32_t ascii = 0, language = 0, unicode = 0;
    if (!in.seek(kTextOffset) || !in.u32(ascii))
        return Corrupt("textDescription: tag ends before its ASCII count");
    if (!in.fits(kAsciiOffset, ascii, 1) || !in.skip(ascii) || !in.u32(language) ||
        !in.u32(unicode))
        return Corrupt("textDescription: ASCII part past the end of the tag");
    // Checked before the vectors are resized, so a false count cannot ask for more memory than the
    // tag's own length justifies.
    if (!in.fits(in.position(), unicode, 2))
        return Corrupt("textDescription: Unicode part past the end of the tag");

    try {
        asciiText.clear();
        unicodeText.clear();
        asciiCount = ascii;
        in.seek(kAsciiOffset);
        asciiText.resize(ascii);
        in.copy(asciiText.data(), ascii);
        unicodeLanguage = language;
        unicodeCount = unicode;
        // Steps over the language and the Unicode count, which the first walk has already read.
        in.skip(8);
        unicodeText.resize(unicode);
        for (auto& unit : unicodeText) in.u16(unit);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    // Some writers end the tag inside the ScriptCode part: what is there is read, the rest
    // stays zero, and the texts before it are shown all the same.
    scriptCodeCutShort = !in.has(3 + kScriptCodeBytes);
    uint16_t code = 0;
    uint8_t count = 0;
    in.u16(code);
    in.u8(count);
    scriptCodeCode = code;
    if (count > kScriptCodeBytes) return Corrupt("textDescription: ScriptCode count above 67");
    scriptCodeCount = count;
    // Cleared first, so that bytes missing from a short tag read as zero and not as remains of an
    // earlier one.
    std::memset(scriptCodeText, 0, sizeof scriptCodeText);
    const uint64_t present = std::min<uint64_t>(in.remaining(), kScriptCodeBytes);
    in.copy(scriptCodeText, present);
    // Counts the whole ScriptCode part even when the tag was cut short, and leaves out any bytes
    // after it.
    size = uint32_t(TextDescriptionSize(ascii, unicode));
    return kStatusOk;
}

iccStatus iccTextDescriptionType::Encode() {
    if (size == 0) return kStatusFailed.Because("desc: nothing to encode");
    // The copies below take their lengths from the counts, so a count larger than its vector would
    // read past the vector's end.
    if (asciiText.size() != asciiCount || unicodeText.size() != unicodeCount)
        return kStatusFailed.Because("desc: texts do not match their counts");
    const uint64_t n = TextDescriptionSize(asciiCount, unicodeCount);
    if (n > INT32_MAX) return kStatusNoMemory;
    if (AllocateRaw(uint32_t(n)).failed()) return kStatusNoMemory;
    uint8_t* out = raw.get();
    std::memset(out, 0, size);
    StoreBE32(out, typeSignature);
    std::memcpy(out + 4, reserved, 4);
    StoreBE32(out + kTextOffset, asciiCount);
    if (asciiCount) std::memcpy(out + kAsciiOffset, asciiText.data(), asciiCount);
    // An odd ASCII count puts the remaining fields at odd addresses, so they are written through
    // the byte-pointer helpers and not as whole words.
    uint8_t* p = out + kAsciiOffset + asciiCount;
    StoreBE32(p, unicodeLanguage);
    StoreBE32(p + 4, unicodeCount);
    p += 8;
    for (uint16_t unit : unicodeText) {
        StoreBE16(p, unit);
        p += 2;
    }
    StoreBE16(p, scriptCodeCode);
    p[2] = scriptCodeCount;
    std::memcpy(p + 3, scriptCodeText, kScriptCodeBytes);
    return kStatusOk;
}

iccStatus iccTextDescriptionType::ToBigEndian() {
    const iccStatus status = CheckImageType(kTypeTextDescription);
    if (status.failed()) return status;
    if (size < kAsciiOffset) return Corrupt("textDescription: tag ends before its ASCII count");
    // Both counts must be read while they are still in host order; once swapped they would give
    // wrong positions and lengths.
    const uint32_t ascii = LoadHost32(raw.get() + kTextOffset);
    // Skips the ASCII text and the 4-byte language to reach the Unicode count: with an ASCII count
    // of 4 it lies at byte 20.
    const uint64_t unicodeAt = uint64_t(kAsciiOffset) + ascii + 4;
    if (unicodeAt + 4 > size) return Corrupt("textDescription: ASCII text past the end of the tag");
    const uint32_t unicode = LoadHost32(raw.get() + unicodeAt);
    // This covers the ScriptCode part too, so all the swaps below stay inside the tag.
    if (TextDescriptionSize(ascii, unicode) > size)
        return Corrupt("textDescription: Unicode text past the end of the tag");
    uint8_t* p = raw.get();
    SwapUInt32(p + kTextOffset);
    SwapUInt32(p + unicodeAt - 4);
    SwapUInt32(p + unicodeAt);
    uint8_t* unit = p + unicodeAt + 4;
    for (uint32_t i = 0; i < unicode; ++i, unit += 2) SwapUInt16(unit);
    // After the loop unit stands at the ScriptCode code, the last field wider than a byte.
    SwapUInt16(unit);
    return kStatusOk;
}

// Gives what the counts claim, which may be more than available; the caller has to compare the
// two, as SetFromImage does.
uint64_t iccTextDescriptionType::ImageSize(const uint8_t* image, uint32_t available) {
    if (!image || available < kAsciiOffset) return 0;
    const uint32_t ascii = LoadHost32(image + kTextOffset);
    const uint64_t unicodeAt = uint64_t(kAsciiOffset) + ascii + 4;
    if (unicodeAt + 4 > available) return 0;
    return TextDescriptionSize(ascii, LoadHost32(image + unicodeAt));
}

iccStatus iccTextDescriptionType::SetFromImage(const uint8_t* image, uint32_t available) {
    const uint64_t n = ImageSize(image, available);
    if (n == 0 || n > available)
        return Corrupt("textDescription: texts past the end of the bytes that hold them");
    // n is no larger than the 32-bit available here, so the cast loses nothing.
    size = uint32_t(n);
    return SetData(image, size, true);
}

iccStatus iccTextDescriptionType::SetText(const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text);
    // Keeps the total within 2^31 - 1 bytes: the longest text allowed, 715827792 characters, gives
    // 2147483471.
    if (n > kLongestText) return kStatusNoMemory;
    // The old parts are cleared before text is copied, so text must not point into them.
    Clear();
    SetTypeSignature(kTypeTextDescription);
    try {
        asciiCount = uint32_t(n + 1);
        asciiText.assign(text, text + n + 1);
        // One unit for the byte order mark, one for each character and one for the closing 0.
        unicodeCount = uint32_t(n + 2);
        unicodeText.reserve(n + 2);
        unicodeText.push_back(0xFEFF);
        // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not
        // 0xFFE9.
        for (size_t i = 0; i < n; ++i) unicodeText.push_back(uint8_t(text[i]));
        unicodeText.push_back(0);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    // At most 66 characters go into the ScriptCode part, and the NUL after them is already there
    // from Clear. A text of 100 characters is cut to 66 and its count is 67.
    const size_t m = std::min<size_t>(n, kScriptCodeBytes - 1);
    scriptCodeCount = uint8_t(m + 1);
    std::memcpy(scriptCodeText, text, m);
    // This is (n + 1) + 2 * (n + 2) + 90, so "abc" gives 104. It must be set before Encode, which
    // refuses a size of 0.
    size = uint32_t(3 * n + 95);
    return Encode();
}

std::string iccTextDescriptionType::AsciiText() const {
    // Decode does not require a NUL in the ASCII part; without one the search stops at the
    // vector's end and the whole part is returned.
    const auto end = std::find(asciiText.begin(), asciiText.end(), '\0');
    return std::string(asciiText.begin(), end);
}
