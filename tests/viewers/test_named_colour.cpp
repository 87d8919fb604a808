// The named colour tag as the viewer reads it: host order, header, records and texts, checked
// against Little CMS's reading of the corpus's named colour profiles and against small tags
// that are cut short or claim more than they hold.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "viewers/named_colour.h"

namespace {

constexpr uint32_t kXyz = MakeSignature("XYZ ");
constexpr uint32_t kLab = MakeSignature("Lab ");

// Appends a fixed 32-byte field padded with zeros. A name of 32 bytes fills it and leaves no
// terminating zero; a longer one is cut.
void AppendName(std::vector<uint8_t>& bytes, const std::string& name) {
    std::vector<uint8_t> field(32, 0);
    std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 32));
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// One record to write. The lengths of pcs and device are not checked against the tag's device
// count, so a test can build a tag that contradicts itself.
struct Colour {
    std::string name;
    std::vector<uint16_t> pcs;
    std::vector<uint16_t> device;
};

// A namedColor2 tag in file order.
std::vector<uint8_t> Ncl2Tag(uint32_t flag, uint32_t deviceCount,
                             const std::vector<Colour>& colours,
                             uint32_t claimedCount = 0xFFFFFFFF) {
    // The header takes 84 bytes: five 32-bit numbers, then the prefix and suffix of 32 bytes each.
    // A record is 32 bytes of name, then 2 bytes for each PCS and device value.
    std::vector<uint8_t> bytes;
    AppendText(bytes, "ncl2");
    AppendBE32(bytes, 0);
    AppendBE32(bytes, flag);
    // 0xFFFFFFFF is the default and means the real number of colours, so a test cannot claim
    // exactly that count.
    AppendBE32(bytes, claimedCount == 0xFFFFFFFF ? uint32_t(colours.size()) : claimedCount);
    AppendBE32(bytes, deviceCount);
    AppendName(bytes, "pre");
    AppendName(bytes, "suf");
    for (const Colour& c : colours) {
        AppendName(bytes, c.name);
        for (uint16_t v : c.pcs) AppendBE16(bytes, v);
        for (uint16_t v : c.device) AppendBE16(bytes, v);
    }
    return bytes;
}

TEST(NamedColour, CorpusTagsAgreeWithLittleCms) {
    int checked = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        // Profiles that do not load or have no such tag are skipped; the count at the end makes
        // sure that the loop did not skip nearly everything.
        if (profile.LoadFromFile(path) < 0) continue;
        const int32_t index = profile.FindTag(kNamedColor2Signature);
        if (index < 0) continue;
        SCOPED_TRACE(BaseName(path));
        LcmsProfile lcms(ReadFileBytes(path));
        ASSERT_NE(lcms.handle, nullptr);
        // The list belongs to the profile handle and must not be freed here.
        auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(lcms.handle, cmsSigNamedColor2Tag));
        ASSERT_NE(list, nullptr);
        const uint8_t* data = profile.GetTagData(index);
        // The conversion works in place, so it gets a copy and the profile's own bytes stay in
        // file order.
        std::vector<uint8_t> image(data, data + profile.GetTagDataSize(index));
        ASSERT_EQ(NamedColorToHostOrder(image), kStatusOk);
        const NamedColorHeader header = ReadNamedColorHeader(image);
        ASSERT_EQ(header.count, cmsNamedColorCount(list));
        ASSERT_GT(header.count, 0u);
        for (uint32_t n = 0; n < header.count; ++n) {
            char name[cmsMAX_PATH], prefix[33], suffix[33];
            cmsUInt16Number pcs[3], colorant[cmsMAXCHANNELS];
            ASSERT_TRUE(cmsNamedColorInfo(list, n, name, prefix, suffix, pcs, colorant));
            // Prefix and suffix belong to the whole list, so comparing them once is enough.
            if (n == 0) {
                EXPECT_EQ(header.prefix, prefix);
                EXPECT_EQ(header.suffix, suffix);
            }
            const NamedColorRecord record = ReadNamedColorRecord(image, header.deviceCount, n);
            ASSERT_EQ(record.rootName, name) << n;
            ASSERT_EQ(record.pcsCount, 3u);
            for (int k = 0; k < 3; ++k) ASSERT_EQ(record.pcs[k], pcs[k]) << n;
            // A record keeps at most kShownDeviceValues device values, even if the profile has
            // more channels.
            ASSERT_EQ(record.device.size(), std::min(header.deviceCount, kShownDeviceValues));
            for (size_t k = 0; k < record.device.size(); ++k)
                ASSERT_EQ(record.device[k], colorant[k]) << n;
        }
        checked++;
    }
    EXPECT_GE(checked, 2);
}

TEST(NamedColour, HeaderAndRecordsOfABuiltTag) {
    std::vector<uint8_t> image = Ncl2Tag(
        1, 3, {{"red", {32768, 100, 200}, {65535, 0, 128}}, {"green", {1, 2, 3}, {4, 5, 6}}});
    ASSERT_EQ(NamedColorToHostOrder(image), kStatusOk);
    uint32_t signature;
    // The signature is swapped along with the other numbers, so it reads as a plain 32-bit value.
    std::memcpy(&signature, image.data(), 4);
    EXPECT_EQ(signature, kNamedColor2Signature);
    const NamedColorHeader header = ReadNamedColorHeader(image);
    EXPECT_EQ(header.vendorFlag, 1u);
    EXPECT_EQ(header.count, 2u);
    EXPECT_EQ(header.deviceCount, 3u);
    EXPECT_EQ(header.prefix, "pre");
    EXPECT_EQ(header.suffix, "suf");
    // Indexes start at 0. Each record here is 32 + 6 + 6 = 44 bytes, so green starts at 84 + 44 =
    // 128.
    const NamedColorRecord green = ReadNamedColorRecord(image, 3, 1);
    EXPECT_EQ(green.rootName, "green");
    EXPECT_EQ(green.pcsCount, 3u);
    EXPECT_EQ((std::vector<uint16_t>{green.pcs[0], green.pcs[1], green.pcs[2]}),
              (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(green.device, (std::vector<uint16_t>{4, 5, 6}));
    // Names stay in file order; the numbers are in host order now.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 84)), "red");
}

// Tags whose records do not fit, that claim more colours than they hold, that have no colours
// or whose names fill their fields: read without going past the bytes.
TEST(NamedColour, BrokenTagsReadWithinTheirBytes) {
    std::vector<uint8_t> cut = Ncl2Tag(0, 2, {{"a", {1, 2, 3}, {4, 5}}});
    cut.resize(84 + 32 + 3);  // one whole PCS value and a half
    // Nine device values are stored and eight are expected back, which also tests the limit on
    // shown values.
    std::vector<uint8_t> claims =
        Ncl2Tag(0, 9, {{"b", {7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}}, 0xFFFFFFF0);
    // In 32 bits the record size 32 + 6 + 2 * 0xFFFFFFFF would wrap round to 36, making a huge
    // record look small.
    std::vector<uint8_t> hugeDevices = Ncl2Tag(0, 0xFFFFFFFF, {{"c", {1, 1, 1}, {}}}, 3);
    std::vector<uint8_t> fullName = Ncl2Tag(0, 1, {{std::string(32, 'n'), {1, 2, 3}, {4}}});
    std::vector<uint8_t> empty = Ncl2Tag(0, 3, {});
    std::vector<uint8_t> headerOnly = Ncl2Tag(0, 3, {});
    // Thirty bytes hold the five numbers and only the first 10 bytes of the prefix.
    headerOnly.resize(30);
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
        uint32_t index;
        std::string root;
        uint32_t pcsCount;
        size_t deviceCount;
    };
    // Each row gives the record to ask for and what can still be read of it. A record of the
    // "claims" tag is 56 bytes, so index 5 would start at 84 + 5 * 56 = 364, while the tag ends at
    // 140. Index 0xFFFFFFEF is one below the claimed count: the count allows it, but the bytes do
    // not.
    const std::vector<Case> cases = {
        {"record cut in its PCS values", cut, 0, "a", 1, 0},
        {"count far above the records", claims, 0, "b", 3, 8},
        {"record beyond the bytes", claims, 5, "", 0, 0},
        {"last record a count can name", claims, 0xFFFFFFEF, "", 0, 0},
        {"device count that overflows 32 bits", hugeDevices, 2, "", 0, 0},
        {"name without a terminating zero", fullName, 0, std::string(32, 'n'), 3, 1},
        {"no colours", empty, 0, "", 0, 0},
        {"tag cut in its prefix", headerOnly, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = c.tag;
        // Damage after the signature is no reason to refuse the tag; the readers return whatever
        // the bytes hold.
        ASSERT_EQ(NamedColorToHostOrder(image), kStatusOk);
        const NamedColorHeader header = ReadNamedColorHeader(image);
        const NamedColorRecord record = ReadNamedColorRecord(image, header.deviceCount, c.index);
        EXPECT_EQ(record.rootName, c.root);
        EXPECT_EQ(record.pcsCount, c.pcsCount);
        EXPECT_EQ(record.device.size(), c.deviceCount);
    }
    // The half value at the end of the cut tag is left as it was.
    std::vector<uint8_t> image = cut;
    ASSERT_EQ(NamedColorToHostOrder(image), kStatusOk);
    // Bytes 116 and 117 are the first PCS value, and byte 118 is the lone first half of the
    // second.
    EXPECT_EQ(image.back(), cut.back());
    EXPECT_EQ(image[84 + 32], cut[84 + 33]);  // the whole value is swapped
}

TEST(NamedColour, OtherSignaturesAreRefused) {
    std::vector<uint8_t> wrong = Ncl2Tag(0, 1, {});
    std::memcpy(wrong.data(), "ncol", 4);
    std::vector<uint8_t> tooShort = {'n', 'c', 'l'};
    std::vector<uint8_t> none;
    // A wrong signature, one cut short and no bytes at all are refused alike, and the bytes must
    // come back unchanged.
    for (std::vector<uint8_t>* bytes : {&wrong, &tooShort, &none}) {
        const std::vector<uint8_t> before = *bytes;
        EXPECT_EQ(NamedColorToHostOrder(*bytes), kStatusWrongImageType);
        EXPECT_EQ(*bytes, before);
    }
}

TEST(NamedColour, Texts) {
    EXPECT_EQ(VendorFlagText(0), "0");
    EXPECT_EQ(VendorFlagText(1), "0x1");
    EXPECT_EQ(VendorFlagText(0xDEADBEEF), "0xdeadbeef");
    EXPECT_EQ(CountText(4294967295u), "4294967295");
    EXPECT_EQ(PcsLabelTexts(kXyz), (std::vector<std::string>{"CIE X:", "CIE Y:", "CIE Z:"}));
    EXPECT_EQ(PcsLabelTexts(kLab), (std::vector<std::string>{"CIE L*:", "CIE a*:", "CIE b*:"}));
    struct Case {
        uint32_t pcs;
        int k;
        uint16_t value;
        const char* text;
    };
    // XYZ values are scaled by 100 / 32768, so 65535 gives 199.997. For Lab, L* is scaled by 100 /
    // 65280, while a* and b* are value / 256 - 128, so 32768 gives 0 and 65535 gives 127.996.
    const std::vector<Case> cases = {
        {kXyz, 0, 32768, "32768 (100.000)"}, {kXyz, 2, 65535, "65535 (199.997)"},
        {kXyz, 1, 0, "0 ( 0.000)"},          {kLab, 0, 65280, "65280 (100.000)"},
        {kLab, 1, 32768, "32768 ( 0.000)"},  {kLab, 2, 0, "0 (-128.000)"},
        {kLab, 2, 65535, "65535 (127.996)"},
    };
    for (const Case& c : cases) EXPECT_EQ(PcsValueText(c.pcs, c.k, c.value), c.text);
    // The bracketed number is the value on a scale of 255, rounded to the nearest: 128 / 257 =
    // 0.498 gives 0 and 129 / 257 = 0.502 gives 1.
    EXPECT_EQ(DeviceValueText(65535), "65535 (255)");
    EXPECT_EQ(DeviceValueText(128), "  128 (  0)");
    EXPECT_EQ(DeviceValueText(129), "  129 (  1)");
    EXPECT_EQ(MaximumIndexText(9), "ERROR: Maximum index is 9\n");
}

TEST(NamedColour, ScrollActions) {
    struct Case {
        unsigned code;
        int64_t from, thumb;
        uint32_t count;
        int64_t to;
    };
    // Codes 0 and 1 move by one colour, 2 and 3 by a tenth of the count in whole numbers: 10 for
    // 100 colours, but 0 for 9, so the index stays put. Codes 4 and 5 take the thumb's position; 6
    // and 8 change nothing. Results are held between 0 and count - 1, so 95 + 10 of 100 becomes
    // 99, and an empty list stays at 0.
    const std::vector<Case> cases = {
        {0, 0, 0, 10, 0},    {0, 5, 0, 10, 4},  {1, 9, 0, 10, 9}, {1, 3, 0, 10, 4},
        {3, 0, 0, 10, 1},    {2, 5, 0, 10, 4},  {3, 0, 0, 9, 0},  {2, 5, 0, 9, 5},
        {3, 95, 0, 100, 99}, {2, 5, 0, 100, 0}, {4, 0, 7, 10, 7}, {5, 2, 3, 10, 3},
        {6, 4, 0, 10, 4},    {8, 4, 0, 10, 4},  {1, 0, 0, 0, 0},  {3, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledColourIndex(c.code, c.from, c.thumb, c.count), c.to)
            << c.code << " from " << c.from << " of " << c.count;
}

}  // namespace
