// Profiles spliced into and out of JPEG files of the sizes photos have, made here by libjpeg:
// libjpeg decodes every copy without a warning, every byte but the ICC_PROFILE segments is
// the source's, and libjpeg and Little CMS read back exactly the profile written.
#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// A marker segment's 16-bit length reaches 65535 and counts itself, so 65535 - 2 for the length -
// 14 for the ICC_PROFILE header leaves 65519 bytes of profile per segment.
constexpr size_t kIccPieceBytes = 65519;
// Marker, length, then 14 bytes of ICC header: the 12-byte name with its closing zero, the piece
// number and the piece count.
constexpr size_t kIccSegmentOverhead = 2 + 2 + 14;

// ---- JPEG files made and judged by libjpeg ----

struct JpegMaking {
    bool progressive = false;
    bool arithmetic = false;
    int quality = 92;
};

// Noise to every sample: every block has many coefficients, so the scans run to megabytes.
Pixels NoisyPixels(uint32_t width, uint32_t height, uint32_t channels, uint32_t seed) {
    Pixels pixels{width, height, channels, {}};
    pixels.samples.resize(size_t(width) * height * channels);
    // The generator below never leaves a state of zero, so a seed must not equal this constant.
    // The same seed gives the same picture on every run.
    uint32_t noise = 0x9E3779B9u ^ seed;
    for (size_t i = 0; i < pixels.samples.size(); ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // A ramp that rises by one every 8 columns plus 7 bits of noise. The sum may pass 255 and
        // wraps in the cast: column 2399 gives 299, which alone already wraps to 43.
        pixels.samples[i] = uint8_t((i / channels % width) / 8 + (noise & 0x7F));
    }
    return pixels;
}

// The tests pass an empty profile to get a file without one. The fields of making are handed over
// by position, so their order here must match JpegCoding.
ByteVector MakeJpegWith(const Pixels& pixels, ByteSpan profile, const JpegMaking& making) {
    return MakeJpeg(pixels, profile,
                    JpegCoding{making.progressive, making.arithmetic, making.quality});
}

// What libjpeg makes of a file: its pixels, its profile, how many warnings it gave and the
// error that stopped it.
struct Decoded {
    Pixels pixels;
    ByteVector profile;
    int warnings = 0;
    // Empty when decoding ran to its end. After an error the other fields keep whatever was filled
    // in before it.
    std::string error;
};

// libjpeg only hands back the pointer to its jpeg_error_mgr, and the handlers cast that pointer to
// StrictErrors. This works only while manager is the first member.
struct StrictErrors {
    jpeg_error_mgr manager{};
    jmp_buf jump{};
    int warnings = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg's default error_exit ends the process, and a replacement must not return to the library.
// This one formats the message while info is still intact, then jumps back to the setjmp in
// DecodeInto.
[[noreturn]] void StopDecoding(j_common_ptr info) {
    auto* errors = reinterpret_cast<StrictErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void CountWarning(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning about damaged data and 0 or more for trace messages, so only
    // negative levels count. Nothing is printed.
    if (level < 0) ++reinterpret_cast<StrictErrors*>(info->err)->warnings;
}

// Owns the libjpeg object from outside DecodeInto, so the jump out of a failed decode does not
// skip this destructor. DecodeStrictly reads the message and the warning count from it before it
// goes.
struct Decoder {
    jpeg_decompress_struct info{};
    StrictErrors errors{};
    ~Decoder() { jpeg_destroy_decompress(&info); }
};

// Nothing with a destructor is made between setjmp and libjpeg's calls.
bool DecodeInto(Decoder& decoder, ByteSpan jpeg, Decoded& decoded) {
    // jpeg_std_error fills in the whole table of handlers, so the two replacements have to be set
    // after it or they would be overwritten.
    decoder.info.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = StopDecoding;
    decoder.errors.manager.emit_message = CountWarning;
    jpeg_create_decompress(&decoder.info);
    // setjmp returns 0 when it is first called and 1 when StopDecoding jumps here, so an error in
    // any of the calls below ends as false.
    if (setjmp(decoder.errors.jump)) return false;
    jpeg_mem_src(&decoder.info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    // libjpeg drops APP2 segments unless told to keep them, and it must be told before the header
    // is read. The limit of 0xFFFF keeps even the longest segment whole.
    jpeg_save_markers(&decoder.info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&decoder.info, TRUE);
    JOCTET* icc = nullptr;
    unsigned iccBytes = 0;
    // Returns false when there is no profile or its pieces do not fit together, and
    // decoded.profile then stays empty. On success the buffer comes from malloc and belongs to the
    // caller, hence the free after copying.
    if (jpeg_read_icc_profile(&decoder.info, &icc, &iccBytes)) {
        decoded.profile.assign(icc, icc + iccBytes);
        std::free(icc);
    }
    jpeg_start_decompress(&decoder.info);
    decoded.pixels.width = decoder.info.output_width;
    decoded.pixels.height = decoder.info.output_height;
    decoded.pixels.channels = uint32_t(decoder.info.output_components);
    // Rows lie one after another without padding, so row n starts at n * stride, the layout
    // NoisyPixels also uses.
    const size_t stride = size_t(decoded.pixels.width) * decoded.pixels.channels;
    decoded.pixels.samples.resize(stride * decoded.pixels.height);
    // jpeg_read_scanlines moves output_scanline on by itself, which both ends the loop and picks
    // the next row's place in samples.
    while (decoder.info.output_scanline < decoder.info.output_height) {
        JSAMPROW row = decoded.pixels.samples.data() + decoder.info.output_scanline * stride;
        jpeg_read_scanlines(&decoder.info, &row, 1);
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

Decoded DecodeStrictly(ByteSpan jpeg) {
    Decoded decoded;
    Decoder decoder;
    if (!DecodeInto(decoder, jpeg, decoded)) decoded.error = decoder.errors.message;
    // Read after the attempt whether it succeeded or not, so the warnings given before an error
    // count too.
    decoded.warnings = decoder.errors.warnings;
    return decoded;
}

// ---- an independent look at the segments ----

struct SegmentAt {
    // start is the 0xFF of the marker and end is one past the segment's last byte, so end - start
    // is what the segment takes in the file.
    size_t start, end;
    bool icc;
};

// The segments between SOI and the first scan, as a reader that trusts the file sees them.
std::vector<SegmentAt> HeaderSegments(ByteSpan jpeg) {
    std::vector<SegmentAt> segments;
    // Skips the two bytes of SOI, which has no length field.
    size_t at = 2;
    // The walk ends at the start-of-scan marker 0xDA, at any byte that is not 0xFF where a marker
    // is due, or when fewer than four bytes are left.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        // Big-endian, and it counts its own two bytes but not the marker: bytes 00 10 mean 16, so
        // the next segment starts 18 bytes after this one.
        const size_t length = (size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        // APP2 also carries other data, such as the MPF index below, so the name decides. 16 is
        // the length field plus the 14-byte ICC header, and the 12 compared bytes take in the
        // literal's closing zero.
        const bool icc = jpeg[at + 1] == 0xE2 && length >= 16 &&
                         std::memcmp(jpeg.data() + at + 4, "ICC_PROFILE", 12) == 0;
        segments.push_back({at, at + 2 + length, icc});
        at += 2 + length;
    }
    return segments;
}

// The file without its ICC_PROFILE segments: what a splice must keep byte for byte.
ByteVector WithoutIcc(ByteSpan jpeg) {
    ByteVector out;
    // Everything before this position is either in out already or belongs to a dropped segment.
    // Each ICC segment causes the stretch since the previous one to be copied, and the scans and
    // all that follows come over in one piece at the end.
    size_t copied = 0;
    for (const SegmentAt& segment : HeaderSegments(jpeg)) {
        if (!segment.icc) continue;
        out.insert(out.end(), jpeg.begin() + ptrdiff_t(copied),
                   jpeg.begin() + ptrdiff_t(segment.start));
        copied = segment.end;
    }
    out.insert(out.end(), jpeg.begin() + ptrdiff_t(copied), jpeg.end());
    return out;
}

size_t IccSegmentsBytes(size_t profileBytes) {
    // Division rounded up: 65519 bytes make one piece, 65520 make two and take 65520 + 2 * 18 =
    // 65556 bytes in the file.
    const size_t pieces = (profileBytes + kIccPieceBytes - 1) / kIccPieceBytes;
    return profileBytes + pieces * kIccSegmentOverhead;
}

// space is a four-character ICC signature padded with spaces, such as "RGB ". The result is empty
// when the corpus has no such profile, which the fixture's SetUp turns into a failure.
ByteVector Profile(const std::string& space, size_t minBytes = 0) {
    const std::string path = CorpusProfileOf(space, minBytes);
    return path.empty() ? ByteVector{} : ReadFileBytes(path);
}

// Checks everything a splice promises of copy made from source with profile in it.
void ExpectSpliced(const ByteVector& source, const ByteVector& copy, const ByteVector& before,
                   const ByteVector& after) {
    EXPECT_EQ(WithoutIcc(copy), WithoutIcc(source)) << "a byte outside the profile changed";
    // The size is worked out rather than read from the copy. It expects both files to use the
    // fewest segments that hold their profile, so needlessly small pieces would fail here even if
    // they reassembled correctly.
    EXPECT_EQ(copy.size(), source.size() - (before.empty() ? 0 : IccSegmentsBytes(before.size())) +
                               (after.empty() ? 0 : IccSegmentsBytes(after.size())));
    // The source is decoded as well because JPEG is lossy: the copy has to match what the source
    // decodes to, not the pixels it was made from.
    const Decoded original = DecodeStrictly(source);
    const Decoded decoded = DecodeStrictly(copy);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.warnings, 0);
    EXPECT_TRUE(decoded.pixels == original.pixels) << "the copy decodes to other pixels";
    EXPECT_EQ(decoded.profile, after) << "libjpeg reads another profile";
    ByteVector ours;
    // ExtractProfile is held to the same bytes libjpeg found, so the writer and the reader under
    // test cannot agree on a mistake between themselves.
    const ImageOutcome read = ExtractProfile(copy, ours);
    if (after.empty()) {
        EXPECT_EQ(read.status, kStatusImageNoProfile);
    } else {
        EXPECT_EQ(ours, after) << ImageOutcomeText(read);
        const LcmsProfile lcms(decoded.profile);
        // Stops only this helper, before Little CMS would be asked about a null handle. The
        // calling test goes on.
        ASSERT_NE(lcms.handle, nullptr) << "Little CMS cannot open the profile read back";
        const LcmsProfile expected(after);
        EXPECT_EQ(cmsGetColorSpace(lcms.handle), cmsGetColorSpace(expected.handle));
        EXPECT_EQ(LcmsSignatures(lcms.handle), LcmsSignatures(expected.handle));
    }
}

// GoogleTest builds a new fixture for each test, so the profiles are loaded anew every time and no
// test can change another's.
class JpegSplice : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use these
        // four profiles without checking for empty ones.
        ASSERT_FALSE(rgb.empty() || otherRgb.empty() || gray.empty() || largeCmyk.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
    const ByteVector rgb = Profile("RGB ");
    // The first RGB profile of the corpus that differs from rgb and whose size field, the
    // big-endian number in bytes 0 to 3, equals its length. The length test comes first because
    // the others read the 128-byte header. Bytes 16 to 19 hold the colour space.
    const ByteVector otherRgb = [] {
        for (const auto& path : CorpusProfiles()) {
            ByteVector bytes = ReadFileBytes(path);
            if (bytes.size() > 132 && bytes != Profile("RGB ") &&
                std::memcmp(bytes.data() + 16, "RGB ", 4) == 0 &&
                bytes.size() == ((size_t(bytes[0]) << 24) | (size_t(bytes[1]) << 16) |
                                 (size_t(bytes[2]) << 8) | bytes[3])) {
                return bytes;
            }
        }
        return ByteVector{};
    }();
    const ByteVector gray = Profile("GRAY");
    // 2 * 65519 + 1 = 131039 bytes at the least, one more than two segments hold, so it always
    // takes three or more.
    const ByteVector largeCmyk = Profile("CMYK", 2 * kIccPieceBytes + 1);
};

// A photo's size: the coded data runs through many 64 KiB buffers of any writer.
TEST_F(JpegSplice, LargeFilesOfEveryCodingKeepEveryByteAndTheirPixels) {
    const Pixels rgbPixels = NoisyPixels(2400, 1600, 3, 1);
    const Pixels cmykPixels = NoisyPixels(1600, 1200, 4, 2);
    const Pixels grayPixels = NoisyPixels(3000, 2000, 1, 3);
    struct Case {
        const char* name;
        const Pixels& pixels;
        JpegMaking making;
        // The rows that give {} bind these references to temporaries. Those live as long as the
        // cases array, because it is initialised as an aggregate with braces.
        const ByteVector &before, &after;
    };
    const Case cases[] = {
        {"baseline, no profile before", rgbPixels, {}, {}, rgb},
        {"baseline, one profile for another", rgbPixels, {}, rgb, otherRgb},
        {"progressive", rgbPixels, {true, false, 90}, otherRgb, rgb},
        {"arithmetic", rgbPixels, {false, true, 90}, rgb, otherRgb},
        {"arithmetic progressive", rgbPixels, {true, true, 95}, {}, rgb},
        {"cmyk, several markers for one", cmykPixels, {}, largeCmyk, largeCmyk},
        {"grey, high quality", grayPixels, {false, false, 98}, gray, gray},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const ByteVector source = MakeJpegWith(test.pixels, test.before, test.making);
        // 2 MiB is 32 buffers of 64 KiB. A smaller file could pass without the copying ever going
        // past its first buffers.
        ASSERT_GE(source.size(), size_t(2) << 20) << "too small to cross the buffers";
        ByteVector copy;
        const ImageOutcome outcome = EmbedProfile(source, test.after, copy);
        ASSERT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
        ExpectSpliced(source, copy, test.before, test.after);
    }
}

TEST_F(JpegSplice, StripLeavesEverythingButTheProfile) {
    const ByteVector source = MakeJpegWith(NoisyPixels(1600, 1200, 3, 4), rgb, {});
    ByteVector copy;
    ImageOutcome outcome = RemoveProfile(source, copy);
    ASSERT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
    ExpectSpliced(source, copy, rgb, {});
    // A file without a profile comes back as it was.
    ByteVector again;
    // Removing a profile that is not there counts as success, unlike extracting one, which
    // ExpectSpliced expects to report kStatusImageNoProfile.
    outcome = RemoveProfile(copy, again);
    ASSERT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
    EXPECT_EQ(again, copy);
}

// The profile as the metadata tools read it back from a file; empty when the tool is not
// installed or finds none.
ByteVector ReadBackBy(const std::string& tool, const ByteVector& jpeg) {
    const std::string folder = MakeTempDir("prisolt-jpeg-tools");
    // exiv2 names its output after the image, so copy.jpg gives copy.icc in the folder passed with
    // -l. The file names here have to keep that pairing, and exiftool is redirected to the same
    // path.
    const std::string file = folder + "/copy.jpg", out = folder + "/copy.icc";
    WriteFileBytes(file, jpeg);
    const std::string command =
        tool == "exiftool" ? "exiftool -b -ICC_Profile '" + file + "' > '" + out + "' 2>/dev/null"
                           : "exiv2 -q -eC -l '" + folder + "' '" + file + "' 2>/dev/null";
    ByteVector profile;
    // A tool may succeed without writing a file, so the exit status alone is not enough. For
    // exiftool the shell creates the file in any case, and no output then reads back as an empty
    // profile.
    if (std::system(command.c_str()) == 0 && std::filesystem::exists(out)) {
        profile = ReadFileBytes(out);
    }
    std::filesystem::remove_all(folder);
    return profile;
}

bool Installed(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(JpegSplice, TheMetadataToolsReadBackTheProfileWritten) {
    const ByteVector source = MakeJpegWith(NoisyPixels(2400, 1600, 3, 7), rgb, {true, false, 90});
    ByteVector copy, stripped;
    ASSERT_EQ(EmbedProfile(source, otherRgb, copy).status, kStatusOk);
    ASSERT_EQ(RemoveProfile(source, stripped).status, kStatusOk);
    // Tells a run in which at least one tool checked the files from one in which neither was
    // there, which is reported as skipped and not as passed.
    bool any = false;
    for (const std::string tool : {"exiftool", "exiv2"}) {
        if (!Installed(tool)) continue;
        SCOPED_TRACE(tool);
        any = true;
        EXPECT_EQ(ReadBackBy(tool, copy), otherRgb);
        EXPECT_TRUE(ReadBackBy(tool, stripped).empty());
    }
    if (!any) GTEST_SKIP() << "neither exiftool nor exiv2 is installed (scripts/install-deps.sh)";
}

// ---- MPF: images after the end-of-image marker, indexed by offsets ----

void PutLE32(ByteVector& bytes, size_t at, uint32_t value) {
    // Lowest byte first: 0x1234 is stored as 34 12 00 00. The four bytes must already exist, since
    // nothing is appended.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}
uint32_t GetLE32(ByteSpan bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
    return value;
}

// An MPF segment of two entries, little-endian: the file itself, then a second image.
constexpr size_t kMpfBase = 4 + 4;                            // marker and length, "MPF\0"
// TIFF header 8, entry count 2, one directory entry 12, next-directory offset 4, the first image's
// entry 16, then 8 into the second image's entry: 50. The second image's size is in the four bytes
// before it, at 46.
constexpr size_t kMpfSecondOffset = 8 + 2 + 12 + 4 + 16 + 8;  // from the base
ByteVector MpfSegment() {
    // After the name comes a little-endian TIFF header: "II", 42, and 8 as the offset of the first
    // directory. Offsets count from the "II", not from the start of the segment or the file.
    ByteVector payload = {'M', 'P', 'F', 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    // Tag 0xB002, type 7, 32 bytes of data at offset 26. 26 is 8 + 2 + 12 + 4, the first byte
    // after the directory, and 32 is two entries of 16 bytes.
    const uint8_t entry[12] = {0x02, 0xB0, 7, 0, 32, 0, 0, 0, 26, 0, 0, 0};
    payload.push_back(1);
    payload.push_back(0);
    payload.insert(payload.end(), entry, entry + 12);
    payload.insert(payload.end(), 4, 0);   // no next directory
    payload.insert(payload.end(), 32, 0);  // the two entries
    // The length counts itself but not the marker: the payload is 4 + 8 + 2 + 12 + 4 + 32 = 62
    // bytes, so the field says 64 and the segment takes 66.
    ByteVector segment = {0xFF, 0xE2, uint8_t((payload.size() + 2) >> 8),
                          uint8_t(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// primary with an MPF segment inserted at insertAt, then second after its end-of-image.
ByteVector WithMpf(const ByteVector& primary, size_t insertAt, const ByteVector& second) {
    ByteVector file = primary;
    const ByteVector segment = MpfSegment();
    file.insert(file.begin() + ptrdiff_t(insertAt), segment.begin(), segment.end());
    const size_t base = insertAt + kMpfBase;
    // Must run after the segment is inserted and before second is appended: only then is
    // file.size() the place where second will start. The index stores that place relative to base.
    PutLE32(file, base + kMpfSecondOffset, uint32_t(file.size() - base));
    PutLE32(file, base + kMpfSecondOffset - 4, uint32_t(second.size()));
    file.insert(file.end(), second.begin(), second.end());
    return file;
}

// The second image as the copy's MPF index finds it.
ByteVector SecondImageOf(const ByteVector& file) {
    for (const SegmentAt& segment : HeaderSegments(file)) {
        // The ICC segments use the same APP2 marker, so the segment is picked by its name,
        // compared with its closing zero.
        if (std::memcmp(file.data() + segment.start + 4, "MPF", 4) != 0) continue;
        const size_t base = segment.start + kMpfBase;
        const size_t at = base + GetLE32(file, base + kMpfSecondOffset);
        const size_t size = GetLE32(file, base + kMpfSecondOffset - 4);
        // An index that points past the end gives an empty result, which then fails the comparison
        // with the expected image instead of reading outside the file.
        if (at + size > file.size()) return {};
        return ByteVector(file.begin() + ptrdiff_t(at), file.begin() + ptrdiff_t(at + size));
    }
    return {};
}

TEST_F(JpegSplice, ImagesAfterTheEndKeepTheirBytesAndTheirIndex) {
    const ByteVector primary = MakeJpegWith(NoisyPixels(1600, 1200, 3, 5), rgb, {});
    const ByteVector gainMap = MakeJpegWith(NoisyPixels(400, 300, 1, 6), {}, {});
    const std::vector<SegmentAt> segments = HeaderSegments(primary);
    // Finds the first ICC segment. The assertion after it requires that there is one and that at
    // least one more segment follows it.
    size_t firstIcc = 0;
    while (firstIcc < segments.size() && !segments[firstIcc].icc) ++firstIcc;
    ASSERT_LT(firstIcc + 1, segments.size());
    struct Case {
        const char* name;
        size_t mpfAt;
        bool mpfMoves;
    };
    // An offset counts from inside the index segment, so it changes only when the profile lies
    // between that segment and the second image. The two places cover both situations.
    const Case cases[] = {
        // Camera order: the profile before the index, whose offsets then stay as they are.
        {"index after the profile", segments.back().end, false},
        // The profile between the index and the images it indexes: the offsets follow it.
        {"index before the profile", segments[firstIcc].start, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const ByteVector source = WithMpf(primary, test.mpfAt, gainMap);
        // Checks the file built here before the splice, so that a later mismatch can be laid to
        // EmbedProfile and not to WithMpf.
        ASSERT_EQ(SecondImageOf(source), gainMap);
        ASSERT_NE(otherRgb.size(), rgb.size()) << "the splice would move nothing";
        ByteVector copy;
        const ImageOutcome outcome = EmbedProfile(source, otherRgb, copy);
        ASSERT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
        EXPECT_EQ(SecondImageOf(copy), gainMap) << "the index points elsewhere";
        EXPECT_TRUE(DecodeStrictly(SecondImageOf(copy)).pixels == DecodeStrictly(gainMap).pixels);
        EXPECT_EQ(DecodeStrictly(copy).profile, otherRgb);
        // The MPF segment is APP2 but not ICC, so it stays in both stripped files. With equal
        // sizes the bytes line up, and the differences can be counted one by one.
        const ByteVector kept = WithoutIcc(copy), was = WithoutIcc(source);
        ASSERT_EQ(kept.size(), was.size());
        size_t differing = 0;
        for (size_t i = 0; i < kept.size(); ++i) differing += kept[i] != was[i];
        // Profiles of different sizes must change the offset, so at least one byte differs. It is
        // a 32-bit field, so a correct update touches four at the most.
        if (test.mpfMoves) {
            // Only the second image's offset, four bytes of the index, differs.
            EXPECT_GE(differing, 1u);
            EXPECT_LE(differing, 4u);
        } else {
            EXPECT_EQ(differing, 0u);
        }
        ByteVector stripped;
        // Removal shortens the file just as a smaller profile does, so it has to correct the same
        // offset.
        ASSERT_EQ(RemoveProfile(source, stripped).status, kStatusOk);
        EXPECT_EQ(SecondImageOf(stripped), gainMap);
    }
}

// ---- files libjpeg reads with warnings, or that ask for more than they hold ----

TEST_F(JpegSplice, OddButReadableFilesAreWrittenAsTheyAre) {
    const ByteVector plain = MakeJpegWith(TestPixels(64, 48, 3), rgb, {});
    const std::vector<SegmentAt> segments = HeaderSegments(plain);
    // Stray bytes before a marker: libjpeg warns and reads on.
    ByteVector stray = plain;
    // The FF 00 inside is no marker, so a reader that looks for the next 0xFF alone would stop too
    // early. The bytes go in after the last header segment, where HeaderSegments ends its walk
    // with every ICC segment already found.
    const uint8_t junk[] = {0x00, 0x12, 0xFF, 0x00, 0x34};
    stray.insert(stray.begin() + ptrdiff_t(segments.back().end), junk, junk + sizeof junk);
    // A frame header declaring 16384 x 16384 pixels in a file of a few kilobytes.
    ByteVector huge = MakeJpegWith(TestPixels(16, 16, 3), rgb, {});
    for (const SegmentAt& segment : HeaderSegments(huge)) {
        // 0xC0 is the baseline frame header. After marker, length and one precision byte, its
        // height is at start + 5 and its width at start + 7, both big-endian, so 40 00 gives 16384
        // for each.
        if (huge[segment.start + 1] != 0xC0) continue;
        for (size_t at : {segment.start + 5, segment.start + 7}) {
            huge[at] = 0x40;
            huge[at + 1] = 0x00;
        }
    }
    ASSERT_LT(huge.size(), 8000u);
    for (const ByteVector* source : {&stray, &huge}) {
        ByteVector copy;
        const ImageOutcome outcome = EmbedProfile(*source, otherRgb, copy);
        ASSERT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
        EXPECT_EQ(WithoutIcc(copy), WithoutIcc(*source));
        ByteVector back;
        EXPECT_TRUE(ExtractProfile(copy, back).ok());
        EXPECT_EQ(back, otherRgb);
    }
    // Confirms that the stray bytes really are the kind libjpeg warns of but gets past. Otherwise
    // the loop above would have tested an ordinary file.
    EXPECT_GT(DecodeStrictly(stray).warnings, 0) << "libjpeg no longer warns of stray bytes";
    EXPECT_EQ(DecodeStrictly(stray).error, "");
}

// ---- refusals ----

ByteVector WithClass(ByteVector profile, const char* deviceClass) {
    // Bytes 12 to 15 of an ICC header hold the device class. The profile is taken by value, so the
    // caller's own stays as it was.
    std::memcpy(profile.data() + 12, deviceClass, 4);
    return profile;
}
ByteVector WithSpace(ByteVector profile, const char* space) {
    // Bytes 16 to 19 hold the colour space of the profile's data, the field by which otherRgb is
    // chosen too.
    std::memcpy(profile.data() + 16, space, 4);
    return profile;
}

TEST_F(JpegSplice, ProfilesThatDoNotFitThePixelsAreRefusedNamingBoth) {
    const ByteVector rgbJpeg = MakeJpegWith(TestPixels(32, 32, 3), {}, {});
    const ByteVector cmykJpeg = MakeJpegWith(TestPixels(32, 32, 4), {}, {});
    const ByteVector grayJpeg = MakeJpegWith(TestPixels(32, 32, 1), {}, {});
    const ByteVector cmyk = Profile("CMYK");
    // The first five rows fail on the colour space. The last three keep the RGB space, which would
    // fit the image, and change only the class, so their refusal can come from the class alone.
    struct Case {
        const char* name;
        const ByteVector& image;
        ByteVector profile;
        std::string text;
    };
    const Case cases[] = {
        {"grey into rgb", rgbJpeg, gray,
         "The profile does not fit the JPEG image. (a profile of gray data cannot describe its "
         "RGB pixels, 3 components)"},
        {"rgb into cmyk", cmykJpeg, rgb,
         "The profile does not fit the JPEG image. (a profile of RGB data cannot describe its "
         "CMYK pixels, 4 components)"},
        {"cmyk into rgb", rgbJpeg, cmyk,
         "The profile does not fit the JPEG image. (a profile of CMYK data cannot describe its "
         "RGB pixels, 3 components)"},
        {"rgb into grey", grayJpeg, rgb,
         "The profile does not fit the JPEG image. (a profile of RGB data cannot describe its "
         "gray pixels, 1 component)"},
        {"lab into rgb", rgbJpeg, WithClass(WithSpace(rgb, "Lab "), "spac"),
         "The profile does not fit the JPEG image. (a profile of Lab data cannot describe its "
         "RGB pixels, 3 components)"},
        {"device link", rgbJpeg, WithClass(rgb, "link"),
         "The profile does not fit the JPEG image. (a device link profile describes no image's "
         "pixels)"},
        {"abstract", rgbJpeg, WithClass(rgb, "abst"),
         "The profile does not fit the JPEG image. (an abstract profile describes no image's "
         "pixels)"},
        {"named colour", rgbJpeg, WithClass(rgb, "nmcl"),
         "The profile does not fit the JPEG image. (a named colour profile describes no image's "
         "pixels)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ByteVector out;
        const ImageOutcome outcome = EmbedProfile(test.image, test.profile, out);
        EXPECT_EQ(outcome.status, kStatusImageProfileRejected);
        EXPECT_EQ(ImageOutcomeText(outcome), test.text);
        // A refusal leaves the output empty, so no partly written image reaches the caller.
        EXPECT_TRUE(out.empty());
    }
}

// Pieces that reassemble into bytes the profile's own header disagrees with, or a tag table
// that cannot be read, are refused as dump refuses them.
TEST_F(JpegSplice, ExtractRefusesAProfileItWouldNotReadItself) {
    const ByteVector base = MakeJpegWith(TestPixels(16, 16, 3), {}, {});
    // Builds a file with one ICC segment per piece, placed straight after the two bytes of SOI. A
    // piece may hold at most 65519 bytes, or the 16-bit length overflows.
    auto withPieces = [&](const std::vector<ByteVector>& pieces) {
        ByteVector file(base.begin(), base.begin() + 2);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const size_t length = 2 + 14 + pieces[i].size();
            const uint8_t head[] = {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length)};
            file.insert(file.end(), head, head + 4);
            file.insert(file.end(), "ICC_PROFILE", "ICC_PROFILE" + 12);
            // Piece numbers start at 1, and number and count are one byte each, so 255 pieces is
            // the limit that the first case reaches.
            file.push_back(uint8_t(i + 1));
            file.push_back(uint8_t(pieces.size()));
            file.insert(file.end(), pieces[i].begin(), pieces[i].end());
        }
        file.insert(file.end(), base.begin() + 2, base.end());
        return file;
    };
    // 255 pieces of 2 bytes whose header says 580 bytes.
    ByteVector header = rgb;
    // 510 is 255 * 2, so the pieces are all present and in order. Only the size field, set to 580,
    // disagrees with what they add up to.
    header.resize(510);
    PutBE32(header, 0, 580);
    std::vector<ByteVector> tiny;
    for (size_t i = 0; i < 255; ++i) tiny.push_back({header[2 * i], header[2 * i + 1]});
    ByteVector brokenTable = rgb;
    // The tag count follows the 128-byte header. At 12 bytes a tag, so many entries could not fit
    // in the file, while the size field is left alone so that the table is what gets refused.
    PutBE32(brokenTable, 128, 0x0FFFFFFF);  // tag count
    struct Case {
        const char* name;
        ByteVector image;
        std::string detail;
    };
    const Case cases[] = {
        {"size field", withPieces(tiny),
         "its embedded profile has 510 bytes but its header "
         "declares 580"},
        {"tag table", withPieces({brokenTable}),
         "the tag table of its embedded profile cannot be read"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ByteVector profile;
        const ImageOutcome outcome = ExtractProfile(test.image, profile);
        EXPECT_EQ(outcome.status, kStatusImageDamaged);
        // rfind with position 0 matches only at the start, so the detail must begin with this text
        // but may go on after it.
        EXPECT_EQ(outcome.detail.rfind(test.detail, 0), 0u) << outcome.detail;
        EXPECT_TRUE(profile.empty());
    }
    ByteVector good;
    // The same builder with an untouched profile has to succeed, which shows that the refusals
    // above come from the profile bytes and not from the way the file is put together.
    EXPECT_TRUE(ExtractProfile(withPieces({rgb}), good).ok());
    EXPECT_EQ(good, rgb);
}

}  // namespace
