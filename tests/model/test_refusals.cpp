// What each decoder tells when it refuses a tag: the status and the text naming the
// structure and the field that failed, passed up unchanged to whoever loads the tag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/curve_type.h"
#include "model/lut_type.h"
#include "model/multi_localized_type.h"
#include "model/parametric_curve_type.h"
#include "model/profile_sequence_type.h"
#include "model/xyz_type.h"
#include "tests/common/tag_fixtures.h"

namespace {

// Feeds damaged tag bytes to the decoders and compares both the status and the whole reason text.
// The helper decodes the bytes into a fresh object of the given type and hands back the status
// alone. Rows for different tag types wrap that call in a callable, while the XYZ rows share one
// type and need only point at their bytes. The byte vectors are built first and must outlive the
// tables, which refer to them.
template <class Tag>
iccStatus Refusal(const std::vector<uint8_t>& bytes) {
    Tag tag;
    return LoadTagBytes(tag, bytes);
}

// Builds a lut16 tag of 116 bytes: 52 bytes of header, matrix and table sizes, then 64 zero bytes
// for the tables. With 3 inputs, 3 outputs and a grid of 3, the CLUT alone needs 27 * 3 * 2 = 162
// bytes, so the tables cannot fit.
std::vector<uint8_t> Lut16Tag(uint8_t inputs, uint8_t outputs, uint8_t grid) {
    std::vector<uint8_t> b;
    AppendText(b, "mft2");
    AppendBE32(b, 0);
    b.insert(b.end(), {inputs, outputs, grid, 0});
    // Entries 0, 4 and 8 are the diagonal, and 0x00010000 is 1.0 in s15Fixed16, which gives the
    // identity matrix.
    for (int k = 0; k < 9; ++k) AppendBE32(b, k % 4 == 0 ? 0x00010000 : 0);
    AppendBE16(b, 2);
    AppendBE16(b, 2);
    b.resize(b.size() + 64, 0);
    return b;
}

TEST(Refusals, NameTheStructureAndTheField) {
    std::vector<uint8_t> longCurve = CurvTag({1, 2, 3});
    // The entry count is at byte 8. It now claims 1000 entries, 2000 bytes, where 3 were written.
    PutBE32(longCurve, 8, 1000);
    const std::vector<uint8_t> cutPara = [] {
        std::vector<uint8_t> b = ParaTag(3, {2.4, 0.9, 0.1, 0.08, 0.04});
        // Function type 3 takes five parameters of 4 bytes, so this drops exactly the last one.
        b.resize(b.size() - 4);
        return b;
    }();
    std::vector<uint8_t> mlucPast = MlucTag({{"en", "US", u"abcd"}});
    // Byte 20 holds the first record's string length. The text has 4 UTF-16 units, 8 bytes, so 10
    // reaches one unit past the end.
    PutBE32(mlucPast, 20, 10);
    std::vector<uint8_t> manyDescriptions;
    AppendText(manyDescriptions, "pseq");
    AppendBE32(manyDescriptions, 0);
    AppendBE32(manyDescriptions, 1000);
    struct Case {
        const char* name;
        std::function<iccStatus()> load;
        iccStatus status;
        const char* reason;
    } cases[] = {
        {"curv count past the tag", [&] { return Refusal<iccCurveType>(longCurve); },
         kStatusInvalidData, "curve: entries past the end of the tag"},
        {"para cut in its parameters", [&] { return Refusal<iccParametricCurveType>(cutPara); },
         kStatusInvalidData, "parametricCurve: parameters past the end of the tag"},
        {"mluc record size 16",
         [] {
             return Refusal<iccMultiLocalizedUnicodeType>(MlucTag({{"en", "US", u"ab"}}, 16));
         },
         kStatusInvalidData, "multiLocalizedUnicode: record size not 12"},
        {"mluc string past the tag",
         [&] { return Refusal<iccMultiLocalizedUnicodeType>(mlucPast); }, kStatusInvalidData,
         "multiLocalizedUnicode: string past the end of the tag"},
        {"lut16 grid of 255 points on 3 inputs",
         [] { return Refusal<iccLut16Type>(Lut16Tag(3, 3, 255)); }, kStatusInvalidData,
         "lut16: CLUT grid larger than the tag"},
        {"lut16 tables past the tag", [] { return Refusal<iccLut16Type>(Lut16Tag(3, 3, 3)); },
         kStatusInvalidData, "lut16: tables past the end of the tag"},
        {"pseq of more descriptions than bytes",
         [&] { return Refusal<iccProfileSequenceDescType>(manyDescriptions); }, kStatusInvalidData,
         "profileSequenceDesc: more descriptions than the tag can hold"},
    };
    const std::vector<uint8_t> xyz = XyzTag(1, 2, 3);
    // 14 bytes hold the 8-byte prefix, all of X and half of Y.
    const std::vector<uint8_t> cutXyz(xyz.begin(), xyz.begin() + 14);
    const std::vector<uint8_t> prefixOnly(xyz.begin(), xyz.begin() + 6);
    // Eight entries make 28 bytes, more than the 20 an XYZ tag needs, so the signature is what
    // fails and not the length.
    const std::vector<uint8_t> curveAsXyz = CurvTag({1, 2, 3, 4, 5, 6, 7, 8});
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;
        iccStatus status;
        const char* reason;
    } xyzCases[] = {
        {"XYZ cut in its value", &cutXyz, kStatusInvalidData,
         "tag: fewer bytes than its type's fixed fields"},
        {"XYZ under its prefix", &prefixOnly, kStatusInvalidData,
         "tag: fewer than the 8 bytes of its type signature and reserved bytes"},
        {"curve bytes read as XYZ", &curveAsXyz, kStatusInvalidData,
         "XYZ: type signature is not 'XYZ '"},
    };
    for (const auto& c : xyzCases) {
        const iccStatus status = Refusal<iccXYZType>(*c.bytes);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_STREQ(status.reason(), c.reason) << c.name;
    }
    for (const Case& c : cases) {
        const iccStatus status = c.load();
        EXPECT_EQ(status, c.status) << c.name;
        // EXPECT_STREQ accepts a null pointer and reports a mismatch, so a missing reason fails
        // its row and the loop goes on.
        EXPECT_STREQ(status.reason(), c.reason) << c.name;
    }
}

}  // namespace
