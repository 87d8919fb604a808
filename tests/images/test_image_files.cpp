// Image files read and written on a real file system: every failure names the file it
// concerns and the system's cause, and every message of the image outcomes reads right.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "images/image_file.h"
#include "tests/common/corpus.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// Gives a test its own temporary folder with one JPEG that carries an RGB profile. Tests may
// change permissions inside the folder or add files to it, since TearDown undoes the one and
// deletes the other.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        rgb = ReadFileBytes(CorpusProfileOf("RGB "));
        ASSERT_FALSE(rgb.empty()) << "the corpus packages of scripts/install-deps.sh are missing";
        folder = MakeTempDir("prisolt-image-files");
        image = folder + "/photo.jpg";
        WriteFileBytes(image, MakeJpeg(TestPixels(640, 480, 3), rgb));
    }
    void TearDown() override {
        // A folder without write permission would keep an ordinary user from deleting what is in
        // it, so the owner's rights come back before remove_all. Tests that make no "locked"
        // folder land here too: the error then goes into ignored instead of being thrown.
        std::filesystem::permissions(folder + "/locked", std::filesystem::perms::owner_all,
                                     ignored);
        std::filesystem::remove_all(folder);
    }
    std::vector<uint8_t> rgb;
    std::string folder, image;
    std::error_code ignored;
};

// What f gives, as the text a user reads, run in a child process so that it may lower its
// limits or give up its privileges first.
std::string InChild(const std::function<void()>& prepare, const std::function<std::string()>& f) {
    // The child writes its text to pipe[1] and the parent reads it from pipe[0]. Each side closes
    // the end it does not use; were the parent to keep pipe[1] open, its read loop would wait for
    // an end of file that cannot come.
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    // The child gets a copy of the whole process, so f can use the test's variables by reference,
    // but what it stores in them stays in the child. The returned text is the one result that
    // reaches the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // Runs before f and in the child alone: lowered limits and dropped privileges cannot be
        // taken back by an ordinary user, and would otherwise spoil the tests that follow.
        prepare();
        const std::string text = f();
        // A short or failed write turns into exit status 1. The child leaves through _exit, so it
        // runs neither the fixture's TearDown, which would delete the parent's folder, nor the
        // rest of the test program.
        const ssize_t written = ::write(pipe[1], text.data(), text.size());
        ::_exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    // The pipe is emptied before waitpid: a child whose text filled the pipe would block in write,
    // and a parent already waiting for it would block as well.
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed by a signal, or left with another status such as the 2 of asUser,
    // gives this fixed text. No test expects it, so the comparison fails instead of passing on
    // half a message.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

// Puts the file's name before the message only when the outcome has one. A successful read that
// names no file therefore gives the bare sentence, such as "The JPEG image was read."
std::string Said(const ImageOutcome& outcome) {
    return (outcome.file.empty() ? "" : outcome.file + ": ") + ImageOutcomeText(outcome);
}

TEST_F(ImageFiles, FailuresNameTheFileAndTheSystemsCause) {
    // The folder "gone" is deliberately not created; the expected cause speaks of the folder, not
    // of the file.
    const std::string missingFolder = folder + "/gone/copy.jpg";
    const std::string locked = folder + "/locked";
    std::filesystem::create_directory(locked);
    // Replaces the permissions by read and search for the owner and for others, without write for
    // anyone. The owner's bits stop a test run by an ordinary user, the others' bits one that
    // asUser has moved from root to another account.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // A user without root's privileges, to whom a read-only folder is read-only.
    std::filesystem::permissions(
        folder, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    // The source must stay readable after the change of user; otherwise the case would fail on
    // reading the photo and not on writing the copy.
    std::filesystem::permissions(image, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    // Root ignores permission bits, so a run as root gives up its identity. The group goes first,
    // because after setuid the process may no longer change it. An ordinary user is left as it is,
    // and a failed change ends the child with status 2.
    auto asUser = [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    };
    // Limits files to 64 KiB for the child; the pipe that carries its text is not a file under
    // this limit. The case expects a message, so the write has to come back with an error: a child
    // killed by SIGXFSZ would give "the child failed".
    auto sizeLimited = [] {
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    std::vector<uint8_t> profile;
    // prepare and run both happen in the child, in this order. said is the complete text expected
    // from Said, file name included, so a message that names the wrong one of two files fails too.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<ImageOutcome()> run;
        std::string said;
    };
    const Case cases[] = {
        {"embed into a missing folder", [] {},
         [&] { return EmbedProfileIntoFile(image, rgb, missingFolder); },
         missingFolder + ": The file cannot be written. (the folder does not exist)"},
        {"strip onto a device", [] {}, [&] { return RemoveProfileFromFile(image, "/dev/full"); },
         "/dev/full: The file cannot be written. (it is not a regular file)"},
        {"embed into a read-only folder", asUser,
         [&] { return EmbedProfileIntoFile(image, rgb, locked + "/copy.jpg"); },
         locked + "/copy.jpg: The file cannot be written. (permission denied)"},
        {"embed past the file-size limit", sizeLimited,
         [&] { return EmbedProfileIntoFile(image, rgb, folder + "/big.jpg"); },
         folder + "/big.jpg: The file cannot be written. (the file would exceed the file-size "
                  "limit)"},
        {"extract from a missing file", [] {},
         [&] { return ExtractProfileFromFile(folder + "/none.jpg", profile); },
         folder + "/none.jpg: The file cannot be read. (the file does not exist)"},
        {"extract from a folder", [] {}, [&] { return ExtractProfileFromFile(folder, profile); },
         folder + ": The file cannot be read. (it is a folder)"},
        {"embed what does not fit", [] {},
         [&] {
             // Here the destination is fine and the pair of image and profile is not, so the
             // message names the image that was read, not grey.jpg.
             return EmbedProfileIntoFile(image, ReadFileBytes(CorpusProfileOf("GRAY")),
                                         folder + "/grey.jpg");
         },
         image + ": The profile does not fit the JPEG image. (a profile of gray data cannot "
                 "describe its RGB pixels, 3 components)"},
    };
    // The photo itself has to be larger than the 65536 bytes sizeLimited allows. With a smaller
    // one the copy might fit, and the case for the limit would test nothing.
    ASSERT_GT(std::filesystem::file_size(image), 64u * 1024);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(InChild(test.prepare, [&] { return Said(test.run()); }), test.said);
    }
    // The write stopped part-way must not leave a truncated file under the name the user asked
    // for.
    EXPECT_FALSE(std::filesystem::exists(folder + "/big.jpg"));
    // Looks at the whole folder, not just at copy.jpg, so a temporary file left behind would be
    // found as well.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

// The profile of a JPEG lies before its scans, and only that part of the file is read: a file
// of 1.5 GiB (sparse, so that it costs no disk) is read in a few megabytes, a header larger
// than the first read is read in full.
TEST_F(ImageFiles, ExtractReadsAJpegsHeaderOnly) {
    std::vector<uint8_t> large = rgb;
    // Grows the profile to 3145728 bytes. One JPEG segment carries at most 65519 bytes of an ICC
    // profile, so this one is spread over 49 segments, and a reader has to go far into the file
    // before it has them all.
    large.resize(3 << 20, 0);
    // The first four bytes of an ICC profile give its size, big-endian; they have to follow the
    // padding, or the profile would contradict its own length.
    PutBE32(large, 0, uint32_t(large.size()));
    std::vector<uint8_t> bytes;
    ImageOutcome embedded = EmbedProfile(MakeJpeg(TestPixels(64, 64, 3), {}), large, bytes);
    ASSERT_EQ(embedded.status, kStatusOk) << ImageOutcomeText(embedded);
    const std::string huge = folder + "/huge.jpg";
    WriteFileBytes(huge, bytes);
    // Extends the file after its last written byte. The added part reads as zeros and lies behind
    // the image, where no segment of the profile can be.
    std::filesystem::resize_file(huge, uint64_t(3) << 29);
    const std::string said =
        InChild([] {},
                [&] {
                    std::vector<uint8_t> profile;
                    // Reading happens in a fresh child, since the peak that getrusage reports does
                    // not go down again: memory used by earlier tests in one process would hide
                    // what this read costs.
                    const ImageOutcome outcome = ExtractProfileFromFile(huge, profile);
                    rusage usage{};
                    ::getrusage(RUSAGE_SELF, &usage);
                    const bool same = profile == large;
                    // The verdicts travel as words because the child's vectors are lost to the
                    // parent. ru_maxrss counts KiB on Linux, so the bound is 64 MiB, far below the
                    // 1.5 GiB a full read would take.
                    return Said(outcome) + (same ? " same" : " other") +
                           (usage.ru_maxrss < 64 * 1024
                                ? " small"
                                : " large: " + std::to_string(usage.ru_maxrss) + " KiB");
                });
    EXPECT_EQ(said, "The JPEG image was read. same small");
}

TEST_F(ImageFiles, ExtractReadsAWebPsChunkHeadersOnly) {
    std::vector<uint8_t> large = rgb;
    large.resize(3 << 20, 0);
    PutBE32(large, 0, uint32_t(large.size()));
    std::vector<uint8_t> bytes = MakeWebP(TestPixels(64, 64, 3), large);
    // A last chunk of 1.5 GiB that the container counts, its bytes never written (a hole).
    const uint64_t padding = uint64_t(3) << 29;
    // A RIFF chunk starts with four letters and a little-endian size. The last four bytes read
    // 0x60000000, which is 1610612736 and so exactly the padding; being even, it needs no filler
    // byte after it.
    const uint8_t header[8] = {'Z', 'Z', 'Z', 'Z', 0, 0, 0, 0x60};
    bytes.insert(bytes.end(), header, header + sizeof header);
    // The container's size field leaves out its own first eight bytes, the letters RIFF and the
    // field itself. The padding is added because the file will be that much longer once resized.
    const uint64_t riffSize = bytes.size() - 8 + padding;
    // Writes the size into bytes 4 to 7, lowest byte first. It must be done after the chunk header
    // is appended, since bytes.size() enters the sum.
    for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t(riffSize >> (8 * i));
    const std::string huge = folder + "/huge.webp";
    WriteFileBytes(huge, bytes);
    std::filesystem::resize_file(huge, bytes.size() + padding);
    const std::string said =
        InChild([] {},
                [&] {
                    // What the read adds to the peak the test process had already reached
                    // (which a sanitizer's bookkeeping makes large).
                    rusage before{}, after{};
                    ::getrusage(RUSAGE_SELF, &before);
                    std::vector<uint8_t> profile;
                    const ImageOutcome outcome = ExtractProfileFromFile(huge, profile);
                    ::getrusage(RUSAGE_SELF, &after);
                    const long grown = after.ru_maxrss - before.ru_maxrss;
                    const bool same = profile == large;
                    // Unlike the JPEG test, this one judges the growth of the peak and not the
                    // peak itself; the bound is 32 MiB, ample for a profile of 3 MiB.
                    return Said(outcome) + (same ? " same" : " other") +
                           (grown < 32 * 1024 ? " small"
                                              : " large: " + std::to_string(grown) + " KiB more");
                });
    EXPECT_EQ(said, "The WebP image was read. same small");
}

TEST_F(ImageFiles, EveryMessageReadsRight) {
    const ImageFormat formats[] = {ImageFormat::Unknown, ImageFormat::Jpeg,  ImageFormat::Png,
                                   ImageFormat::Tiff,    ImageFormat::WebP,  ImageFormat::Heif,
                                   ImageFormat::Avif,    ImageFormat::JpegXl};
    const iccStatus statuses[] = {kStatusOk,
                                  kStatusImageUnknownFormat,
                                  kStatusImageNoProfile,
                                  kStatusImageDamaged,
                                  kStatusImageProfileTooLarge,
                                  kStatusImageReadOnlyFormat,
                                  kStatusImageProfileRejected,
                                  kStatusImageTooLarge,
                                  kStatusImageFormatNotBuilt,
                                  kStatusInvalidData,
                                  kStatusNoMemory,
                                  kStatusFileError,
                                  kStatusFailed};
    for (ImageFormat format : formats) {
        for (iccStatus status : statuses) {
            // Tries 8 formats with 13 statuses, 104 messages, including pairs that no real file
            // gives. The detail is left empty because a message with one ends in a parenthesis,
            // not in the full stop checked below.
            const std::string text = ImageOutcomeText({status, format, {}});
            SCOPED_TRACE(text);
            ASSERT_FALSE(text.empty());
            // isupper is defined for the values of unsigned char, so a char that may be negative
            // is converted first.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text.front())));
            EXPECT_EQ(text.back(), '.');
            // The pieces catch a wrong article before a format's name ("a AVIF", "an JPEG"), the
            // double space an empty name would leave, a doubled full stop, and the unknown format
            // being mentioned by name.
            for (const char* wrong : {"a A", "a E", "a I", "a O", "a U", "an J", "an P", "an T",
                                      "an W", "an H", "  ", "..", "unknown"}) {
                EXPECT_EQ(text.find(wrong), std::string::npos) << wrong;
            }
        }
    }
    // The article follows the sound of the name, so AVIF takes "an" and HEIF "a". The unknown
    // format has no name to insert and must still give a whole phrase.
    const std::pair<ImageFormat, const char*> articles[] = {
        {ImageFormat::Avif, "an AVIF image"}, {ImageFormat::Heif, "a HEIF image"},
        {ImageFormat::Jpeg, "a JPEG image"},  {ImageFormat::JpegXl, "a JPEG XL image"},
        {ImageFormat::Png, "a PNG image"},    {ImageFormat::Unknown, "an image"},
    };
    for (const auto& [format, expected] : articles) EXPECT_EQ(ImageWithArticle(format), expected);
    EXPECT_EQ(ImageOutcomeText({kStatusImageReadOnlyFormat, ImageFormat::Avif, {}}),
              "A profile cannot be written into an AVIF image without re-encoding its pixels; "
              "only JPEG, PNG, TIFF and WebP images can be written.");
    EXPECT_EQ(ImageOutcomeText({kStatusImageFormatNotBuilt, ImageFormat::JpegXl, {}}),
              "This build of Prisolt reads no JPEG XL images: it was made without libjxl.");
    // A build that has the format but cannot load its module says so, with the loader's words.
    EXPECT_EQ(ImageOutcomeText({kStatusImageFormatNotBuilt, ImageFormat::Tiff,
                                "prisolt-tiff.so: cannot open shared object file"}),
              "Prisolt cannot load its reader of TIFF images. (prisolt-tiff.so: cannot open "
              "shared object file)");
    ImageOutcome written{kStatusFileError, ImageFormat::Jpeg, "no space left on the disk"};
    // The same file error can come from reading or from writing, and the status does not tell them
    // apart; this flag selects "written" over "read".
    written.writing = true;
    EXPECT_EQ(ImageOutcomeText(written), "The file cannot be written. (no space left on the disk)");
}

// The first bytes of each format, followed by bytes no library takes for the rest of a file.
ByteVector FormatStart(std::initializer_list<uint8_t> magic) {
    ByteVector bytes(magic);
    // The filler makes the input longer than a bare signature, so a reader gets past the
    // recognition and then meets data it cannot use.
    bytes.resize(bytes.size() + 64, 0xA5);
    return bytes;
}

// A 16-byte 'ftyp' box of one major brand and no compatible brands.
ByteVector FileTypeBox(const std::string& brand) {
    // The length 8 is given because the literal begins with zero bytes, at which a plain C string
    // would end. It is split after \x10 because the f of ftyp is a hexadecimal digit and would be
    // taken into the escape. Size, type, brand and a zero version take 4 bytes each, together the
    // 16 of the size field.
    const std::string box = std::string(
                                "\0\0\0\x10"
                                "ftyp",
                                8) +
                            brand + std::string(4, '\0');
    ByteVector bytes(box.begin(), box.end());
    bytes.resize(bytes.size() + 64, 0xA5);
    return bytes;
}

// Every format is recognised whether or not the build reads it; one the build lacks is refused
// by name and library, never called damaged or unknown.
TEST_F(ImageFiles, AFormatLeftOutOfTheBuildIsRefusedByName) {
    struct Case {
        ImageFormat format;
        ByteVector bytes;
        const char* library;
    };
    // JPEG XL appears twice, as a bare codestream and in its box container, and both must give the
    // same format. HEIF and AVIF share a container and a library and differ here by brand alone.
    const Case cases[] = {
        {ImageFormat::Jpeg, FormatStart({0xFF, 0xD8, 0xFF, 0xE0}), "libjpeg"},
        {ImageFormat::Png, FormatStart({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), "libpng"},
        {ImageFormat::Tiff, FormatStart({'I', 'I', 42, 0}), "libtiff"},
        {ImageFormat::WebP, FormatStart({'R', 'I', 'F', 'F', 80, 0, 0, 0, 'W', 'E', 'B', 'P'}),
         "libwebp"},
        {ImageFormat::Heif, FileTypeBox("heic"), "libheif"},
        {ImageFormat::Avif, FileTypeBox("avif"), "libheif"},
        {ImageFormat::JpegXl, FormatStart({0xFF, 0x0A}), "libjxl"},
        {ImageFormat::JpegXl,
         FormatStart({0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}), "libjxl"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(ImageFormatName(test.format));
        EXPECT_EQ(DetectImageFormat(test.bytes), test.format);
        EXPECT_EQ(ImageFormatLibrary(test.format), std::string(test.library));
        // The name has no extension, so the format has to be found from the bytes. Each case
        // overwrites the file of the one before.
        const std::string path = folder + "/start";
        WriteFileBytes(path, test.bytes);
        ByteVector profile, copy;
        const ImageOutcome read = ExtractProfileFromFile(path, profile);
        EXPECT_EQ(read.format, test.format);
        EXPECT_TRUE(profile.empty());
        // With the library present the garbage may fail in whatever way that library finds; what
        // matters is that the format is not reported as left out and that the list of built-in
        // formats names it.
        if (ImageFormatBuiltIn(test.format)) {
            EXPECT_NE(read.status, kStatusImageFormatNotBuilt) << ImageOutcomeText(read);
            EXPECT_NE(BuiltInImageFormatsText().find(ImageFormatName(test.format)),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(read.status, kStatusImageFormatNotBuilt);
        EXPECT_EQ(ImageOutcomeText(read), std::string("This build of Prisolt reads no ") +
                                              ImageFormatName(test.format) +
                                              " images: it was made without " + test.library + ".");
        // Writing is tried just for formats the program can write, since the others have a
        // different refusal. The refusal must come before the destination is created.
        if (CanWriteProfile(test.format)) {
            const ImageOutcome written = EmbedProfileIntoFile(path, rgb, folder + "/copy");
            EXPECT_EQ(written.status, kStatusImageFormatNotBuilt);
            EXPECT_FALSE(std::filesystem::exists(folder + "/copy"));
        }
    }
}

}  // namespace
