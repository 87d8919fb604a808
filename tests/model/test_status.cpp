// The status type: a code that behaves as the number it is, with the text of what refused the
// input carried beside it.
#include <gtest/gtest.h>

#include "model/status.h"

namespace {

iccStatus RefuseGrid() {
    return Corrupt("lutAToB: CLUT grid larger than the tag");
}

// A caller that passes its callee's failure up as it got it.
iccStatus PassUp() {
    // Holding the status in a local and returning it by value must not drop the text, which the
    // tests below read through this extra step.
    const iccStatus status = RefuseGrid();
    if (status != kStatusOk) return status;
    return kStatusOk;
}

TEST(Status, ComparesAndSwitchesByItsCodeAlone) {
    const iccStatus refused = PassUp();
    EXPECT_EQ(refused, kStatusInvalidData);
    EXPECT_EQ(refused, -1001);
    EXPECT_LT(refused, 0);
    EXPECT_NE(refused, kStatusWrongImageType);
    int32_t branch = 0;
    // A class can be switched on only through an implicit conversion to an integer, and a case
    // label has to be a compile-time constant, so this also holds kStatusInvalidData to being one.
    switch (refused) {
        case kStatusInvalidData:
            branch = 1;
            break;
        default:
            branch = 2;
    }
    EXPECT_EQ(branch, 1);
    const int32_t plain = refused;
    EXPECT_EQ(plain, -1001);
}

TEST(Status, TheTextOfWhatRefusedTravelsWithTheStatus) {
    EXPECT_STREQ(PassUp().reason(), "lutAToB: CLUT grid larger than the tag");
    const iccStatus copied = PassUp();
    iccStatus assigned = kStatusOk;
    // Assignment must carry the text as well as the code; the status assigned to started with no
    // text.
    assigned = copied;
    EXPECT_STREQ(assigned.reason(), "lutAToB: CLUT grid larger than the tag");
    // A plain code names nothing, and a new code replaces the text with its own (none).
    EXPECT_EQ(iccStatus().reason(), nullptr);
    EXPECT_EQ(iccStatus(kStatusNoMemory).reason(), nullptr);
    assigned = kStatusNoMemory;
    EXPECT_EQ(assigned.reason(), nullptr);
    // Because gives a status with the same code and the text added, so it still compares equal to
    // the plain constant.
    const iccStatus other = kStatusNotSupported.Because("lutAToB: more than 16 grid inputs");
    EXPECT_EQ(other, kStatusNotSupported);
    EXPECT_STREQ(other.reason(), "lutAToB: more than 16 grid inputs");
}

// The sign alone decides: zero and positive codes are ok, negative ones failed. INT32_MIN and
// INT32_MAX check both ends of the range, with codes that have no name here.
TEST(Status, AWarningIsSuccessAndEveryNegativeCodeAFailure) {
    struct Case {
        iccStatus status;
        bool ok;
    };
    const Case cases[] = {
        {kStatusOk, true},
        {kStatusWarnHeader, true},
        {kStatusWarnMisaligned, true},
        {kStatusFailed, false},
        {kStatusNoMemory, false},
        {kStatusFileError, false},
        {Corrupt("lutAToB: CLUT grid larger than the tag"), false},
        {kStatusImageTooLarge, false},
        {iccStatus(INT32_MIN), false},
        {iccStatus(INT32_MAX), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status.ok(), c.ok) << c.status.code();
        EXPECT_EQ(c.status.failed(), !c.ok) << c.status.code();
    }
    for (const iccStatus known : KnownStatuses()) EXPECT_EQ(known.failed(), known.code() < 0);
    // Evaluated by the compiler, so ok() and failed() have to stay constexpr.
    static_assert(kStatusOk.ok() && kStatusWarnHeader.ok() && kStatusInvalidData.failed());
}

TEST(Status, AWarningKeepsItsMeaningInTheText) {
    EXPECT_EQ(StatusMeaning(kStatusOk), "");
    EXPECT_EQ(StatusMeaning(kStatusWarnHeader), "the header's size or illuminant is unusual");
    EXPECT_EQ(StatusText(kStatusWarnMisaligned),
              "status 1003 (a tag offset is not a multiple of 4)");
    // A code with an empty meaning gets no parentheses after its number.
    EXPECT_EQ(StatusText(kStatusOk), "status 0");
}

}  // namespace
