// The tag-type fuzz targets: every registered type has a target name that leads back to it, and
// the profile built around a tag's bytes holds exactly that tag, decoded as the original is.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fuzz/tag_type_target.h"
#include "model/encoding.h"
#include "model/profile.h"
#include "model/validate_tables.h"
#include "tests/common/corpus.h"

TEST(TagTypeTarget, EveryReadTypeHasATargetNameThatLeadsBackToIt) {
    // Names are gathered in a set because two signatures could be turned into the same file name;
    // insert then reports the second one.
    std::set<std::string> names;
    for (const TagTypeRow* row : FuzzedTagTypes()) {
        const std::string name = TagTypeTargetName(row->signature);
        EXPECT_TRUE(names.insert(name).second) << name << " names two types";
        // Compares row addresses: the lookup must return the very table row, not an equal one.
        EXPECT_EQ(TagTypeOfTargetName(name), row) << name;
        // A running program may see its name with a path in front, so the directories must not
        // disturb the lookup.
        EXPECT_EQ(TagTypeOfTargetName("/build/fuzz/tag-types/" + name), row) << name;
    }
    // The space in the signature becomes an underscore in the name.
    EXPECT_EQ(TagTypeTargetName(MakeSignature("XYZ ")), "fuzz_tag_XYZ_");
    // Both names have the right prefix and four characters after it, but no registered type goes
    // by them.
    EXPECT_EQ(TagTypeOfTargetName("fuzz_tag_type"), nullptr);
    EXPECT_EQ(TagTypeOfTargetName("fuzz_tag_zzzz"), nullptr);
}

TEST(TagTypeTarget, TheTagSignatureChosenMayHoldTheType) {
    // 0x04400000 is profile version 4.4 in the header's encoding, and 0x02100000 below is 2.1; the
    // tag chosen depends on the version as well as the type.
    const uint32_t description = TagSignatureHolding(MakeSignature("mluc"), 0x04400000);
    const iccAllowedTypes* allowed = FindAllowedTypes(description);
    ASSERT_NE(allowed, nullptr);
    EXPECT_NE(std::string(allowed->version4).find("mluc"), std::string::npos);
    // A version 2 tag for the version 2 description type.
    const iccAllowedTypes* v2 =
        FindAllowedTypes(TagSignatureHolding(MakeSignature("desc"), 0x02100000));
    ASSERT_NE(v2, nullptr);
    EXPECT_NE(std::string(v2->version2).find("desc"), std::string::npos);
    // With no tag that may hold the type, the signature returned has no row in the table of
    // allowed types.
    EXPECT_EQ(FindAllowedTypes(TagSignatureHolding(MakeSignature("zzzz"), 0x04400000)), nullptr);
}

TEST(TagTypeTarget, CorpusTagsInTheirOwnProfileDecodeAsInTheOriginal) {
    if (CorpusProfiles().empty()) GTEST_SKIP() << "no corpus profiles installed";
    int checked = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW source;
        // Only negative codes skip a profile; one that loads with a warning is still used.
        if (source.LoadFromFile(path) < 0) continue;
        for (int32_t i = 0; i < source.tagCount; ++i) {
            const TagTypeRow* row = FindTagType(source.GetTagTypeSignature(i));
            const uint8_t* bytes = source.GetTagData(i);
            const uint32_t size = source.GetTagDataSize(i);
            // The size test also protects the subtraction below, which would wrap around in
            // unsigned arithmetic for a tag shorter than its prefix.
            if (!row || row->reading == TagTypeReading::NameOnly || !bytes || size < kTagPrefixSize)
                continue;
            SCOPED_TRACE(path + " entry " + std::to_string(i));
            // Only the content after the prefix is passed; the type signature in the new tag has
            // to come from the row.
            const std::vector<uint8_t> built = ProfileAroundTag(
                *row, std::span<const uint8_t>(bytes + kTagPrefixSize, size - kTagPrefixSize));
            // The file is filled up to a multiple of 4, but the tag's size below must remain the
            // original, unpadded one.
            EXPECT_EQ(built.size() % 4, 0u);
            iccProfileRW around;
            ASSERT_GE(around.LoadFromMemory(built.data(), built.size()), 0);
            ASSERT_EQ(around.tagCount, 1);
            EXPECT_EQ(around.GetTagTypeSignature(0), row->signature);
            ASSERT_EQ(around.GetTagDataSize(0), size);
            // The two results only have to match each other; no particular outcome is required of
            // a corpus tag.
            EXPECT_EQ(DecodeTagBytes(row->signature, around.GetTagData(0), size),
                      DecodeTagBytes(row->signature, bytes, size));
            ++checked;
        }
    }
    // Keeps the test from passing when every tag was skipped.
    EXPECT_GT(checked, 0);
}
