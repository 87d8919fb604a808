// The JSON of dump and diff against their documented schemas: every corpus dump, the values of
// every type that has one, the object of an unreadable file and of two identical profiles; and
// the checker itself, so that a conforming result means something.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "cli/tag_json.h"
#include "model/tag_type_registry.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/json_schema_check.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

using nlohmann::json;

std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> objects;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        if (end == std::string::npos) break;
        objects.push_back(json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return objects;
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (size_t i = 0; i < problems.size() && i < 10; ++i) text += problems[i] + "\n";
    return text;
}

class JsonSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("prisolt-json-schema"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string dir_;
    JsonSchemaCheck dump_{LoadJsonSchema("prisolt-dump-1.json")};
    JsonSchemaCheck diff_{LoadJsonSchema("prisolt-diff-1.json")};
};

TEST_F(JsonSchemaTest, EveryCorpusDumpConformsAndHoldsTheValueOfEveryTypeThatHasOne) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    ASSERT_FALSE(corpus.empty());
    std::vector<std::string> args = {"dump", "--json"};
    args.insert(args.end(), corpus.begin(), corpus.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    const std::vector<json> dumps = JsonLines(run.out);
    ASSERT_EQ(dumps.size(), corpus.size());
    size_t values = 0;
    for (size_t k = 0; k < dumps.size(); ++k) {
        SCOPED_TRACE(corpus[k]);
        EXPECT_EQ(Joined(dump_.Problems(dumps[k], "dump")), "");
        EXPECT_TRUE(dump_.Problems(dumps[k]).empty());
        for (const json& tag : dumps[k]["tags"]) {
            const std::string type = tag["type"];
            if (type.size() != 4 || !tag["decoded"]) continue;
            const bool structured = HasTagValueJson(TextToSignature(type.c_str()));
            EXPECT_EQ(!tag["value"].is_null(), structured) << tag["signature"] << " " << type;
            values += structured;
        }
    }
    EXPECT_GT(values, 500u);
}

// A profile of many types: each value holds its numbers and texts as such.
TEST_F(JsonSchemaTest, ValuesOfBuiltTagsAreNumbersTextsAndRecords) {
    std::vector<uint8_t> calt = TagStart("dtim");
    for (uint16_t v : {2004, 3, 7, 9, 5, 0}) AppendBE16(calt, v);
    std::vector<uint8_t> ui16 = TagStart("ui16");
    for (uint16_t v : {1, 2, 65535}) AppendBE16(ui16, v);
    std::vector<uint8_t> mmod = TagStart("mmod");
    for (uint32_t v : {0x10AC, 0xA0B1, 12345, 0x1A07}) AppendBE32(mmod, v);
    std::vector<uint8_t> tech = TagStart("sig ");
    AppendText(tech, "dcpj");
    const std::string path =
        Write("many.icc",
              BuildProfile({{"cprt", MlucTag({{"en", "US", u"Free"}, {"de", "CH", u"Frei"}})},
                            {"wtpt", XyzTag(0xF6D6, 0x10000, 0xD32D)},
                            {"rTRC", CurvTag({0, 16384, 65535})},
                            {"gTRC", ParaTag(0, {2.5})},
                            {"calt", calt},
                            {"DevA", ui16},
                            {"tech", tech},
                            {"chrm", ChrmTag(1, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}})},
                            {"cicp", CicpTag(1, 13, 0, 1)},
                            {"vcgt", VcgtTableTag(3, 2, 2, {0, 65535, 0, 65535, 0, 65535})},
                            {"meta", DictTag({{u"model", u"X1", MlucTag({{"en", "US", u"M"}})}})},
                            {"mmod", mmod},
                            {"priv", UndecodedTag("bytes")}},
                           0x04400000));
    const CliRun run = RunCli({"dump", "--json", path});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    const json dump = json::parse(run.out);
    EXPECT_EQ(Joined(dump_.Problems(dump, "dump")), "");
    EXPECT_EQ(dump["schema"], "prisolt-dump/1");
    EXPECT_TRUE(dump["header"]["attributes"]["value"].is_number_integer());
    std::map<std::string, json> value;
    for (const json& tag : dump["tags"]) value[tag["signature"]] = tag["value"];
    EXPECT_EQ(value["cprt"]["records"],
              json::parse(R"([{"language":"en","country":"US","text":"Free"},
                              {"language":"de","country":"CH","text":"Frei"}])"));
    EXPECT_NEAR(value["wtpt"]["X"].get<double>(), 0.9642, 1e-4);
    EXPECT_EQ(value["rTRC"]["kind"], "table");
    EXPECT_EQ(value["rTRC"]["entries"], json::parse("[0, 16384, 65535]"));
    EXPECT_TRUE(value["rTRC"]["estimatedGamma"].is_number());
    EXPECT_EQ(value["gTRC"]["kind"], "parametric");
    EXPECT_EQ(value["gTRC"]["parameters"], json::parse("[2.5]"));
    EXPECT_EQ(value["calt"]["dateTime"], "2004-03-07T09:05:00Z");
    EXPECT_EQ(value["DevA"]["values"], json::parse("[1, 2, 65535]"));
    EXPECT_EQ(value["tech"]["signature"], "dcpj");
    EXPECT_EQ(value["tech"]["meaning"], "Digital Cinema Projector");
    EXPECT_EQ(value["chrm"]["points"].size(), 3u);
    EXPECT_NEAR(value["chrm"]["points"][1][1].get<double>(), 0.60, 1e-4);
    EXPECT_EQ(value["cicp"]["transferCharacteristics"], 13);
    EXPECT_EQ(value["vcgt"]["channels"], json::parse("[[0, 65535], [0, 65535], [0, 65535]]"));
    EXPECT_EQ(value["meta"]["entries"][0]["name"], "model");
    EXPECT_EQ(value["meta"]["entries"][0]["displayName"][0]["text"], "M");
    EXPECT_EQ(value["mmod"]["manufacturer"], 0x10AC);
    EXPECT_EQ(value["mmod"]["model"], 0xA0B1);
    EXPECT_EQ(value["mmod"]["serialNumber"], 12345);
    EXPECT_TRUE(value["mmod"]["manufacturerText"].is_string());
    EXPECT_TRUE(value["priv"].is_null());
}

// Every file named has its line, in order: an unreadable one an error object.
TEST_F(JsonSchemaTest, UnreadableFilesGiveAnErrorObjectInTheirPlace) {
    const std::string good = CorpusProfiles().front();
    const std::string garbage = Write("garbage.icc", PatternBytes(300));
    const std::string missing = dir_ + "/missing.icc";
    const CliRun run = RunCli({"dump", "--json", garbage, good, missing});
    EXPECT_EQ(run.exitCode, kExitTrouble);
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    for (const json& line : lines) EXPECT_EQ(Joined(dump_.Problems(line)), "");
    EXPECT_EQ(lines[0]["file"], garbage);
    EXPECT_EQ(lines[1]["file"], good);
    EXPECT_EQ(lines[2]["file"], missing);
    EXPECT_TRUE(lines[0].contains("error"));
    EXPECT_FALSE(lines[1].contains("error"));
    EXPECT_EQ(lines[2]["error"]["status"], -100);
    EXPECT_EQ(Joined(dump_.Problems(lines[0], "error")), "");
    // The text dump keeps its output to the profiles read and says why on stderr.
    const CliRun text = RunCli({"dump", missing});
    EXPECT_EQ(text.out, "");
    EXPECT_NE(text.err.find(missing), std::string::npos);
}

TEST_F(JsonSchemaTest, DiffObjectsConformForSameAndDifferentProfiles) {
    const std::string a = Write(
        "a.icc", BuildProfile({{"wtpt", XyzTag(0xF6D6, 0x10000, 0xD32D)}, {"cprt", TextTag("A")}}));
    const std::string b = Write(
        "b.icc", BuildProfile({{"wtpt", XyzTag(0xF6D6, 0x10000, 0xD32E)}, {"targ", TextTag("B")}}));
    const CliRun same = RunCli({"diff", "--json", a, a});
    EXPECT_EQ(same.exitCode, kExitOk);
    EXPECT_EQ(Joined(diff_.Problems(json::parse(same.out))), "");
    EXPECT_EQ(json::parse(same.out)["same"], true);
    const CliRun differ = RunCli({"diff", "--json", a, b});
    EXPECT_EQ(differ.exitCode, kExitDiffer);
    const json d = json::parse(differ.out);
    EXPECT_EQ(Joined(diff_.Problems(d)), "");
    EXPECT_EQ(d["same"], false);
    EXPECT_EQ(d["tags"].size(), 3u);
}

// The checker finds what breaks the schema: a number given as text, a missing or an extra
// member, a table curve without its entries, a value of the wrong type's shape.
TEST_F(JsonSchemaTest, TheCheckerRefusesWhatBreaksTheSchema) {
    const std::string path =
        Write("one.icc", BuildProfile({{"wtpt", XyzTag(0xF6D6, 0x10000, 0xD32D)},
                                       {"rTRC", CurvTag({0, 16384, 65535})}},
                                      0x04300000));
    const json good = json::parse(RunCli({"dump", "--json", path}).out);
    ASSERT_TRUE(dump_.Problems(good).empty()) << Joined(dump_.Problems(good, "dump"));
    struct Case {
        const char* name;
        void (*change)(json&);
    };
    const Case cases[] = {
        {"X as text", [](json& d) { d["tags"][0]["value"]["X"] = "0.9642"; }},
        {"no schema", [](json& d) { d.erase("schema"); }},
        {"another schema", [](json& d) { d["schema"] = "prisolt-dump/2"; }},
        {"extra member", [](json& d) { d["tags"][0]["colour"] = "red"; }},
        {"table without entries", [](json& d) { d["tags"][1]["value"].erase("entries"); }},
        {"XYZ value on a curve",
         [](json& d) {
             d["tags"][1]["value"] = {{"X", 1}, {"Y", 1}, {"Z", 1}};
         }},
        {"value for an unknown type", [](json& d) { d["tags"][0]["type"] = "zzzz"; }},
        {"attributes as text", [](json& d) { d["header"]["attributes"]["value"] = "0x0"; }},
        {"illuminant of two", [](json& d) { d["header"]["illuminant"].erase(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json broken = good;
        c.change(broken);
        EXPECT_FALSE(dump_.Problems(broken).empty());
    }
}

}  // namespace
