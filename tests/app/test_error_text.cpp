// The causes the main window's error boxes give under their message.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/error_text.h"

namespace {

// Walks the table of known statuses and requires a text for each that no other status shares;
// insert reports a repeat through its second member.
TEST(ErrorText, EveryStatusHasItsOwnMeaning) {
    std::set<std::string> seen;
    std::set<int32_t> codes;
    for (iccStatus status : KnownStatuses()) {
        const std::string meaning = StatusMeaning(status);
        EXPECT_FALSE(meaning.empty()) << status.code();
        // This is the fallback that an unknown code gets, as -4242 does below. A status that is
        // listed but has no wording would show up here.
        EXPECT_NE(meaning, "status " + std::to_string(status.code()));
        EXPECT_TRUE(seen.insert(meaning).second) << meaning;
        codes.insert(status.code());
    }
    // The one table names every status the model and the image readers return.
    for (iccStatus status :
         {kStatusFailed, kStatusNoMemory, kStatusNotSupported, kStatusFileError, kStatusBoundToFile,
          kStatusInvalidData, kStatusWrongImageType, kStatusWarnHeader, kStatusWarnMisaligned,
          kStatusImageUnknownFormat, kStatusImageNoProfile, kStatusImageDamaged,
          kStatusImageProfileTooLarge, kStatusImageReadOnlyFormat, kStatusImageProfileRejected,
          kStatusImageTooLarge})
        EXPECT_EQ(codes.count(status.code()), 1u) << status.code();
    // Success has no meaning text, so it cannot be among the known statuses, whose texts must not
    // be empty.
    EXPECT_EQ(StatusMeaning(kStatusOk), "");
    EXPECT_EQ(StatusMeaning(iccStatus(-4242)), "status -4242");
    EXPECT_EQ(StatusText(iccStatus(-4242)), "status -4242");
    // The full form is the code, the meaning in brackets and then the detail the status carries.
    // Without a detail the text stops after the bracket.
    EXPECT_EQ(StatusText(Corrupt("curve: entries past the end of the tag")),
              "status -1001 (the data is not valid): curve: entries past the end of the tag");
    EXPECT_EQ(StatusText(kStatusImageDamaged), "status -1102 (the image is damaged)");
}

// Uses a real folder and a real file, since the cause depends on what is at the path as well as on
// the status.
TEST(ErrorText, OpenFailuresTellAMissingFileFromOneThatIsNoProfile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "prisolt-errors";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "junk.icc").string();
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a profile", f);
    std::fclose(f);
    // The missing file gives the same text with ENOENT and with 0, so the cause must be found from
    // the path when no system error is passed. The EACCES row only passes the code; the file
    // itself is readable.
    const struct {
        std::string path;
        iccStatus status;
        int systemError;
        std::string cause;
    } cases[] = {
        {(dir / "missing.icc").string(), kStatusFileError, ENOENT,
         "The file cannot be read: No such file or directory."},
        {(dir / "missing.icc").string(), kStatusFileError, 0,
         "The file cannot be read: No such file or directory."},
        {dir.string(), kStatusFileError, 0, "This is a folder, not a file."},
        {file, kStatusFileError, EACCES, "The file cannot be read: Permission denied."},
        {file, kStatusInvalidData, 0, "The file is not an ICC profile: the data is not valid."},
        {file, Corrupt("header: size below 128 bytes"), 0,
         "The file is not an ICC profile: header: size below 128 bytes."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenFailureCause(c.path, c.status, c.systemError), c.cause) << c.path;
    // An ASSERT that fails earlier leaves the folder behind, but the next run reuses it and
    // overwrites the file.
    std::filesystem::remove_all(dir);
}

// The system's reason is added only if there is an error number.
TEST(ErrorText, SaveFailuresNameTheStatusAndTheSystemsReason) {
    EXPECT_EQ(SaveFailureCause(kStatusFileError, ENOSPC),
              "the file cannot be opened, read, created or written: No space left on device");
    EXPECT_EQ(SaveFailureCause(kStatusFileError, 0),
              "the file cannot be opened, read, created or written");
    // A status with a reason of its own gives that reason alone: neither the general meaning nor
    // the text for ENOENT appears.
    EXPECT_EQ(SaveFailureCause(kStatusFailed.Because("tag table: full"), ENOENT),
              "tag table: full");
}

}  // namespace
