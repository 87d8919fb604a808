// Every registered type with a model class, cut at every length inside a valid profile: each
// cut the type's decoder refuses is an error finding on that tag, with the decoder's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/tag_type_registry.h"
#include "model/validate.h"
#include "tests/common/corpus.h"
#include "tests/common/mpet_fixtures.h"
#include "tests/common/profile_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

const ProfileShape kDisplayV4 = {"mntr", "RGB", "XYZ", true};
// Below this size every length is cut; above it every length up to it, the last lengths and a
// stride between, so that a lookup table of many kilobytes stays quick to walk.
constexpr size_t kEveryLengthUpTo = 1536;
constexpr size_t kStride = 97;
// The body of zeros tried for the smallest tag of a type.
constexpr size_t kLargestZeroBody = 256;

bool Decodes(uint32_t type, const std::vector<uint8_t>& bytes) {
    return DecodeTagBytes(type, bytes.data(), uint32_t(bytes.size())) >= 0;
}

// The smallest tag of the type whose body is all zeros, if its decoder takes one.
std::vector<uint8_t> SmallestZeroTag(uint32_t type) {
    std::vector<uint8_t> bytes(8, 0);
    PutBE32(bytes, 0, type);
    for (size_t body = 0; body <= kLargestZeroBody; ++body, bytes.push_back(0))
        if (Decodes(type, bytes)) return bytes;
    return {};
}

// A lutAToBType or lutBToAType of B curves only, three channels each way.
std::vector<uint8_t> LutOfCurvesOnly(const char (&type)[5]) {
    std::vector<uint8_t> b = TagStart(type);
    b.insert(b.end(), {3, 3, 0, 0});
    AppendBE32(b, 32);  // B curves
    for (int k = 0; k < 4; ++k) AppendBE32(b, 0);
    for (int k = 0; k < 3; ++k) {
        const std::vector<uint8_t> curve = CurvTag({0, 30000, 65535});
        b.insert(b.end(), curve.begin(), curve.end());
        while (b.size() % 4) b.push_back(0);
    }
    return b;
}

// Tags of the types the corpus holds few or none of.
std::vector<std::vector<uint8_t>> Fixtures() {
    return {
        ChrmTag(1, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}),
        CicpTag(1, 13, 0, 1),
        DictTag({{u"name", u"value", {}}, {u"other", u"", MlucTag({{"en", "US", u"Shown"}})}}),
        VcgtTableTag(3, 4, 2,
                     {0, 20000, 40000, 65535, 0, 20000, 40000, 65535, 0, 20000, 40000, 65535}),
        MpetTag(3, 3,
                {CurveSet({SegmentedCurve({}, {FormulaSegment(0, {1, 1, 0, 0})}),
                           SegmentedCurve({}, {FormulaSegment(0, {1, 1, 0, 0})}),
                           SegmentedCurve({}, {FormulaSegment(0, {1, 1, 0, 0})})})}),
        Lut16Tag(3, 3),
        LutOfCurvesOnly("mAB "),
        LutOfCurvesOnly("mBA "),
        EmptySequenceTag(),
        TextTag("Copyright nobody"),
        DescTag({"A description"}),
        MlucTag({{"en", "US", u"English"}, {"de", "DE", u"Deutsch"}}),
        ParaTag(3, {2.4, 0.947867, 0.0521327, 0.0773994, 0.04045}),
        CurvTag({0, 1000, 30000, 65535}),
        XyzTag(0xF6D6, 0x10000, 0xD32D),
    };
}

// Per type with a model class: the smallest decodable tag of it in the corpus, the fixtures of
// it and its smallest tag of zeros.
std::map<uint32_t, std::vector<std::vector<uint8_t>>> Samples() {
    std::map<uint32_t, std::vector<std::vector<uint8_t>>> samples;
    std::map<uint32_t, std::vector<uint8_t>> smallest;
    for (const std::string& path : CorpusProfiles()) {
        const std::vector<uint8_t> file = ReadFileBytes(path);
        iccProfileRW profile;
        if (profile.LoadFromMemory(file.data(), file.size()) != kStatusOk) continue;
        for (int32_t i = 0; i < profile.tagCount; ++i) {
            const uint8_t* data = profile.GetTagData(i);
            const uint32_t size = profile.GetTagDataSize(i);
            if (!data || size < 8) continue;
            const std::vector<uint8_t> bytes(data, data + size);
            const uint32_t type = LoadBE32(data);
            if (!Decodes(type, bytes)) continue;
            auto it = smallest.find(type);
            if (it == smallest.end() || it->second.size() > bytes.size()) smallest[type] = bytes;
        }
    }
    for (auto& [type, bytes] : smallest) samples[type].push_back(bytes);
    for (const std::vector<uint8_t>& bytes : Fixtures())
        samples[LoadBE32(bytes.data())].push_back(bytes);
    for (const TagTypeRow& row : TagTypeRows()) {
        if (row.reading != TagTypeReading::ModelClass) continue;
        const std::vector<uint8_t> zeros = SmallestZeroTag(row.signature);
        if (!zeros.empty()) samples[row.signature].push_back(zeros);
    }
    return samples;
}

std::vector<size_t> CutLengths(size_t size) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n < size; ++n)
        if (n <= kEveryLengthUpTo || n + 64 >= size || n % kStride == 0) lengths.push_back(n);
    return lengths;
}

std::string Listed(const std::vector<iccFinding>& findings) {
    std::string text;
    for (const iccFinding& f : findings)
        text += std::string(SeverityName(f.severity)) + " " + f.code + " '" +
                SignatureToEscapedText(f.tag) + "': " + f.message + "\n";
    return text;
}

TEST(ValidateTruncation, EveryRegisteredTypeHasSamplesItsDecoderTakes) {
    const auto samples = Samples();
    for (const TagTypeRow& row : TagTypeRows()) {
        if (row.reading != TagTypeReading::ModelClass) continue;
        SCOPED_TRACE(row.name);
        const auto it = samples.find(row.signature);
        ASSERT_NE(it, samples.end());
        for (const std::vector<uint8_t>& bytes : it->second)
            EXPECT_TRUE(Decodes(row.signature, bytes));
    }
}

TEST(ValidateTruncation, EveryCutTheDecoderRefusesIsAnErrorWithItsReason) {
    const std::vector<TestTag> clean = CleanTags(kDisplayV4);
    size_t refused = 0;
    for (const auto& [type, list] : Samples()) {
        const TagTypeRow* row = FindTagType(type);
        ASSERT_NE(row, nullptr) << SignatureToEscapedText(type);
        size_t refusedOfType = 0;
        for (const std::vector<uint8_t>& sample : list) {
            for (size_t length : CutLengths(sample.size())) {
                SCOPED_TRACE(std::string(row->name) + " of " + std::to_string(sample.size()) +
                             " bytes cut at " + std::to_string(length));
                const std::vector<uint8_t> cut(sample.begin(),
                                               sample.begin() + std::ptrdiff_t(length));
                const iccStatus status = DecodeTagBytes(type, cut.data(), uint32_t(cut.size()));
                if (status >= 0) continue;
                ++refusedOfType;
                std::vector<TestTag> tags = clean;
                tags.push_back({"zzzz", cut});
                const int32_t index = int32_t(tags.size()) - 1;
                const std::vector<iccFinding> findings =
                    ValidateBytes(BuildShapedProfile(kDisplayV4, tags));
                const auto onTag = std::find_if(findings.begin(), findings.end(), [&](auto& f) {
                    return f.tagIndex == index && f.severity == iccSeverity::Error;
                });
                ASSERT_NE(onTag, findings.end()) << Listed(findings);
                EXPECT_FALSE(onTag->message.empty());
                if (length < 8) {
                    EXPECT_EQ(onTag->code, "tag-too-small") << Listed(findings);
                    continue;
                }
                // The decoder says which structure and field refused the cut.
                EXPECT_NE(status.reason(), nullptr) << status.code();
                if (!status.reason()) continue;
                if (onTag->code == "tag-decode-refused") {
                    EXPECT_NE(onTag->message.find(status.reason()), std::string::npos)
                        << onTag->message;
                }
            }
        }
        EXPECT_GT(refusedOfType, 0u) << row->name;
        refused += refusedOfType;
    }
    EXPECT_GT(refused, 1000u);
}

}  // namespace
