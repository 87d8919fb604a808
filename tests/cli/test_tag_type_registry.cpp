// The tag type registry walked row by row: every part that reads tags by their type (the
// command line's texts, the viewer dispatch, the report table, the fuzz fillers, the names and
// the validator's table of allowed types) has each registered type, and reads it the same way.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/tag_dispatch.h"
#include "cli/tag_texts.h"
#include "fuzz/tag_fillers.h"
#include "model/signature_names.h"
#include "model/tag_type_registry.h"
#include "model/validate_tables.h"
#include "reports/type_report_table.h"
#include "tests/common/corpus.h"

namespace {

// Uses the registry's rows as the reference and asks the other tables and functions about each
// row, so a type added in one place and forgotten in another fails under its own signature. The
// first tests check the rows themselves and the parts that depend on them. The next go the
// opposite way, from the validator's lists back to the registry, and check how versions are
// matched. The last decodes real tags from the corpus and compares the outcome with the command
// line's.
constexpr uint32_t kVersion2 = 0x02400000;
// Versions are written as in the ICC header: the major number in the top byte and the minor in the
// next four bits, so this is 4.3.
constexpr uint32_t kVersion4 = 0x04300000;
constexpr uint32_t kVersion5 = 0x05000000;

std::string Sig(uint32_t signature) {
    return SignatureToText(signature);
}

// Packs the characters with the first in the highest byte: "desc" gives 0x64657363. The cast to
// uint8_t keeps a character above 0x7F from being sign-extended over the bytes already placed.
// Exactly four characters are expected; a longer text would push the first ones out.
uint32_t SignatureOf(const std::string& fourChars) {
    uint32_t signature = 0;
    for (char c : fourChars) signature = (signature << 8) | uint8_t(c);
    return signature;
}

TEST(TagTypeRegistry, RowsAreWellFormedAndUnique) {
    std::set<uint32_t> seen;
    ASSERT_FALSE(TagTypeRows().empty());
    for (const TagTypeRow& row : TagTypeRows()) {
        SCOPED_TRACE(Sig(row.signature));
        // The insertion reports false when the signature is already in the set, which is how a
        // duplicate row shows.
        EXPECT_TRUE(seen.insert(row.signature).second) << "registered twice";
        ASSERT_NE(row.name, nullptr);
        const std::string name = row.name;
        // At least one character must stand before the "Type" that the next check looks for.
        EXPECT_GE(name.size(), 5u);
        EXPECT_EQ(name.substr(name.size() - 4), "Type");
        // The versions are a set of bits; zero would mean a type defined in no version at all.
        EXPECT_NE(row.versions, 0);
        // Holds in both directions: a row read by a model class needs a function to make it, and
        // other rows must not have one.
        EXPECT_EQ(row.make != nullptr, row.reading == TagTypeReading::ModelClass);
        // Compares addresses, so the lookup has to return the row in the table itself and not a
        // copy or an earlier row with the same signature.
        EXPECT_EQ(FindTagType(row.signature), &row);
    }
    // An unregistered signature gives null or false from the lookups, not a failure.
    EXPECT_EQ(FindTagType(MakeSignature("zzzz")), nullptr);
    EXPECT_EQ(MakeTagType(MakeSignature("zzzz")), nullptr);
    EXPECT_FALSE(IsReadableTagType(MakeSignature("zzzz")));
}

// Every part that reads tags by type has every readable row.
TEST(TagTypeRegistry, EveryPartHasEveryReadableType) {
    for (const TagTypeRow& row : TagTypeRows()) {
        SCOPED_TRACE(Sig(row.signature));
        EXPECT_STREQ(TypeSignatureName(row.signature), row.name);
        // Rows marked NameOnly have a name for display but no reader, so the parts below must
        // refuse them just as firmly as they must accept the others.
        const bool readable = row.reading != TagTypeReading::NameOnly;
        EXPECT_EQ(IsReadableTagType(row.signature), readable);
        EXPECT_EQ(HasTagDecoder(row.signature), readable) << "command-line text";
        // The viewer is chosen by type and version together, so the question is put with a version
        // that suits the row: 4 where its bit is set, otherwise 2.
        const uint32_t version = (row.versions & kTypeInVersion4) ? kVersion4 : kVersion2;
        EXPECT_EQ(LauncherOfType(row.signature, version) != TagLauncher::Raw, readable)
            << "viewer dispatch";
        // Rows with a model class need a fuzz filler and a factory that makes an object; the rest
        // must have neither.
        if (row.reading == TagTypeReading::ModelClass) {
            EXPECT_NE(FindTagFiller(row.signature), nullptr) << "fuzz filler";
            const std::unique_ptr<iccTagType> tag = MakeTagType(row.signature);
            ASSERT_NE(tag, nullptr);
        } else {
            EXPECT_EQ(FindTagFiller(row.signature), nullptr);
            EXPECT_EQ(MakeTagType(row.signature), nullptr);
            // No data is passed: the refusal has to come from the type alone.
            EXPECT_EQ(DecodeTagBytes(row.signature, nullptr, 0).code(), kStatusNotSupported.code());
        }
        // The newer types' report table holds classes of the model only.
        if (HasTypeReport(row.signature)) {
            EXPECT_EQ(row.reading, TagTypeReading::ModelClass);
        }
    }
}

// Each type the validator allows for a tag is registered, and defined in that version.
TEST(TagTypeRegistry, AllowedTypesOfTheValidatorAreRegisteredForTheirVersion) {
    size_t checked = 0;
    for (const iccAllowedTypes& allowed : AllowedTypeTable()) {
        // Each entry holds one list for version 2 and one for version 4, and each list is checked
        // against its own version.
        for (const auto& [list, version] :
             {std::pair{allowed.version2, kVersion2}, std::pair{allowed.version4, kVersion4}}) {
            const std::string types = list;
            // Signatures are four characters long with one separator between them, hence the step
            // of 5. For "curv para", 9 characters long, the loop reads at 0 and 5 and stops at 10.
            // An empty list is passed over.
            for (size_t at = 0; at + 4 <= types.size(); at += 5) {
                const uint32_t type = SignatureOf(types.substr(at, 4));
                SCOPED_TRACE(Sig(allowed.signature) + " " + Sig(type));
                const TagTypeRow* row = FindTagType(type);
                ASSERT_NE(row, nullptr);
                EXPECT_TRUE(TypeDefinedInVersion(*row, version));
                ++checked;
            }
        }
    }
    // Guards against a pass that checked next to nothing, as empty lists would give.
    EXPECT_GT(checked, 50u);
}

TEST(TagTypeRegistry, VersionsOfATypeFollowTheHeadersMajorVersion) {
    struct Case {
        const char* type;
        uint32_t version;
        bool defined;
    };
    // The values around version 4 show that the major number decides: 0x03FFFFFF is still too
    // early for "para", while 0x04000000 is enough. Types may also end, as "desc" does after
    // version 2, or begin with version 5, as "svcn" does.
    const Case cases[] = {
        {"desc", kVersion2, true},  {"desc", kVersion4, false},  {"mluc", kVersion2, false},
        {"mluc", kVersion4, true},  {"mluc", kVersion5, true},   {"curv", 0x02000000, true},
        {"curv", kVersion5, true},  {"svcn", kVersion4, false},  {"svcn", kVersion5, true},
        {"crdi", kVersion4, false}, {"para", 0x03FFFFFF, false}, {"para", 0x04000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.version));
        const TagTypeRow* row = FindTagType(SignatureOf(c.type));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(TypeDefinedInVersion(*row, c.version), c.defined);
    }
}

// On every tag of the corpus, the registry's class decodes exactly where the command line's
// text does, and a refusal says what refused it.
TEST(TagTypeRegistry, RegisteredClassDecodesWhereTheDumpDoes) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    ASSERT_FALSE(corpus.empty());
    size_t decodedTags = 0;
    std::set<uint32_t> typesSeen;
    for (const std::string& path : corpus) {
        iccProfileRW profile;
        // Files that do not load are passed over, since this test is about tags; the counts at the
        // end make sure enough remain.
        if (profile.LoadFromFile(path) != kStatusOk) continue;
        for (int32_t i = 0; i < profile.tagCount; ++i) {
            const uint32_t type = profile.GetTagTypeSignature(i);
            const TagTypeRow* row = FindTagType(type);
            // Unregistered types and those without a model class have nothing to compare.
            if (!row || row->reading != TagTypeReading::ModelClass) continue;
            SCOPED_TRACE(BaseName(path) + " tag " + std::to_string(i) + " " + Sig(type));
            const iccStatus status =
                DecodeTagBytes(type, profile.GetTagData(i), profile.GetTagDataSize(i));
            const TagText text = TagTextOf(profile, i);
            // Agreement is required both ways: a tag refused by the class must also be refused by
            // the text.
            EXPECT_EQ(status == kStatusOk, text.decoded) << status.code();
            decodedTags += status == kStatusOk;
            // Records the type even when decoding was refused, so this set counts types compared,
            // not types decoded.
            typesSeen.insert(type);
        }
    }
    // Lower bounds that keep the test from passing when the corpus yields few usable tags.
    EXPECT_GT(decodedTags, 500u);
    EXPECT_GE(typesSeen.size(), 8u);
}

}  // namespace
