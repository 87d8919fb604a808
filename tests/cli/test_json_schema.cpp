// The JSON of dump and diff against their documented schemas: every corpus dump, the values of
// every type that has one, the object of an unreadable file and of two identical profiles; and
// the checker itself, so that a conforming result means something.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "cli/tag_json.h"
#include "cli/tag_texts.h"
#include "model/tag_type_registry.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/json_schema_check.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/mpet_fixtures.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

using nlohmann::json;

// Builds profiles, has the command line tool print them as JSON and checks the result twice:
// against the schema files, and member by member against the values that went into the tags.
// JsonLines splits output with one object per line and parses only lines that end in a line feed;
// Joined turns the checker's findings into text, so a conforming object compares equal to an empty
// string. The functions returning tag bytes feed BuildProfile, some through Little CMS and some
// written field by field. The last test breaks a conforming dump on purpose to show that the
// checker notices.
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
    // Ten problems are enough to see what is wrong; one mistake repeated over a large dump could
    // otherwise fill the log.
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
    // Problems with a name such as "dump" or "error" checks against that one kind of object.
    // Without a name the whole schema applies, which accepts a dump as well as an error object.
    JsonSchemaCheck dump_{LoadJsonSchema("prisolt-dump-1.json")};
    JsonSchemaCheck diff_{LoadJsonSchema("prisolt-diff-1.json")};
};

TEST_F(JsonSchemaTest, EveryCorpusDumpConformsAndHoldsTheValueOfEveryTypeThatHasOne) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    ASSERT_FALSE(corpus.empty());
    // All profiles go into a single run. The output has one line per file in the order of the
    // arguments, so dumps[k] belongs to corpus[k]; the size check below must come before that
    // pairing is used.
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
            // A type that is not four characters long cannot be turned into a signature for the
            // lookup, and a tag that was not decoded has no value to expect.
            if (type.size() != 4 || !tag["decoded"]) continue;
            const bool structured = HasTagValueJson(TextToSignature(type.c_str()));
            // Holds in both directions: a type with a JSON form must have a value, and a type
            // without one must have null.
            EXPECT_EQ(!tag["value"].is_null(), structured) << tag["signature"] << " " << type;
            values += structured;
        }
    }
    // Guards against a loop that passes because it checked next to nothing, for instance if most
    // tags were no longer decoded.
    EXPECT_GT(values, 500u);
}

// A profile of many types: each value holds its numbers and texts as such.
TEST_F(JsonSchemaTest, ValuesOfBuiltTagsAreNumbersTextsAndRecords) {
    // Six 16 bit numbers, from year to second: 2004, 3, 7, 9, 5, 0 must come out as
    // 2004-03-07T09:05:00Z, with the single digits padded.
    std::vector<uint8_t> calt = TagStart("dtim");
    for (uint16_t v : {2004, 3, 7, 9, 5, 0}) AppendBE16(calt, v);
    std::vector<uint8_t> ui16 = TagStart("ui16");
    for (uint16_t v : {1, 2, 65535}) AppendBE16(ui16, v);
    // The first three numbers are compared below as manufacturer, model and serial number. They
    // are given in hexadecimal or decimal here, but in JSON they are plain integers.
    std::vector<uint8_t> mmod = TagStart("mmod");
    for (uint32_t v : {0x10AC, 0xA0B1, 12345, 0x1A07}) AppendBE32(mmod, v);
    std::vector<uint8_t> tech = TagStart("sig ");
    AppendText(tech, "dcpj");
    // The numbers are chosen so that the result can be foretold. In wtpt, 0xF6D6 is 63190 in
    // s15Fixed16, and 63190 / 65536 = 0.9642. The vcgt tag has 3 channels of 2 entries with 2
    // bytes each, so its six values become three pairs. The last tag has a type that is not
    // decoded and must give null.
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
    // Looks tags up by signature instead of by position. This needs distinct signatures, as a
    // second tag of the same name would replace the first.
    std::map<std::string, json> value;
    for (const json& tag : dump["tags"]) value[tag["signature"]] = tag["value"];
    // Comparing parsed JSON ignores blanks and the order of members, but an additional or missing
    // member makes it fail.
    EXPECT_EQ(value["cprt"]["records"],
              json::parse(R"([{"language":"en","country":"US","text":"Free"},
                              {"language":"de","country":"CH","text":"Frei"}])"));
    EXPECT_NEAR(value["wtpt"]["X"].get<double>(), 0.9642, 1e-4);
    EXPECT_EQ(value["rTRC"]["kind"], "table");
    EXPECT_EQ(value["rTRC"]["entries"], json::parse("[0, 16384, 65535]"));
    EXPECT_TRUE(value["rTRC"]["estimatedGamma"].is_number());
    EXPECT_EQ(value["gTRC"]["kind"], "parametric");
    // 2.5 has an exact fixed point form, so it can be compared for equality; 0.60 in the
    // chromaticities below has none and needs a tolerance.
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

// A tag Little CMS writes into its sRGB profile, as the bytes it stores.
std::vector<uint8_t> LcmsWrittenTag(cmsTagSignature signature, const void* value) {
    // The tag is written into a new profile, which is saved and opened again, so the raw bytes
    // returned are those Little CMS puts into a file. Saving must come before cmsCloseProfile,
    // which ends the handle. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    EXPECT_TRUE(cmsWriteTag(h, signature, value));
    const std::vector<uint8_t> saved = LcmsSaved(h);
    cmsCloseProfile(h);
    LcmsProfile lcms(saved);
    return LcmsRawTag(lcms.handle, signature);
}

std::vector<uint8_t> LcmsSequenceTag() {
    cmsSEQ* seq = cmsAllocProfileSequenceDescription(nullptr, 2);
    const char* makers[] = {"Maker One", "Second Maker"};
    // The two entries differ in everything but the device model, so a reader that mixes them up or
    // repeats the first is noticed.
    for (cmsUInt32Number k = 0; k < 2; ++k) {
        seq->seq[k].deviceMfg = TextToSignature(k ? "EPSO" : "APPL");
        seq->seq[k].deviceModel = TextToSignature("M100");
        seq->seq[k].attributes = k ? 3 : 0;
        seq->seq[k].technology = k ? cmsSigInkJetPrinter : cmsSigCRTDisplay;
        // These texts belong to the sequence from here on: cmsFreeProfileSequenceDescription frees
        // them with it. That may happen right after the tag is written, as Little CMS keeps its
        // own copy of what it is given.
        seq->seq[k].Manufacturer = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(seq->seq[k].Manufacturer, "en", "US", makers[k]);
        seq->seq[k].Model = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(seq->seq[k].Model, "en", "US", k ? "Printer" : "Display");
    }
    std::vector<uint8_t> bytes = LcmsWrittenTag(cmsSigProfileSequenceDescTag, seq);
    cmsFreeProfileSequenceDescription(seq);
    return bytes;
}

std::vector<uint8_t> LcmsUcrBgTag() {
    cmsUcrBg ucrbg{};
    // Two curves of different length, so that the count of the first cannot pass for that of the
    // second. The single entry of bg is the smallest table the type allows to hold a value.
    const cmsUInt16Number ucr[] = {0, 1000, 30000, 65535}, bg[] = {4369};
    ucrbg.Ucr = cmsBuildTabulatedToneCurve16(nullptr, 4, ucr);
    ucrbg.Bg = cmsBuildTabulatedToneCurve16(nullptr, 1, bg);
    ucrbg.Desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(ucrbg.Desc, cmsNoLanguage, cmsNoCountry, "Light GCR");
    std::vector<uint8_t> bytes = LcmsWrittenTag(cmsSigUcrBgTag, &ucrbg);
    // The struct is on the stack and has no free function of its own, so its two curves and its
    // text are released one by one.
    cmsFreeToneCurve(ucrbg.Ucr);
    cmsFreeToneCurve(ucrbg.Bg);
    cmsMLUfree(ucrbg.Desc);
    return bytes;
}

std::vector<uint8_t> LcmsCrdInfoTag() {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 5);
    const char* names[] = {"Printer Pro", "Perceptual CRD", "Colorimetric CRD", "", "Absolute"};
    // Little CMS keeps the five names of this type in one multi-language text under the language
    // "PS": "nm" is the product name, and "#0" to "#3" are the rendering intents in order. The
    // name for "#2" is empty on purpose: it must appear as an empty string and not move "Absolute"
    // one place forward.
    const char* countries[] = {"nm", "#0", "#1", "#2", "#3"};
    for (int k = 0; k < 5; ++k) cmsMLUsetASCII(mlu, "PS", countries[k], names[k]);
    std::vector<uint8_t> bytes = LcmsWrittenTag(cmsSigCrdInfoTag, mlu);
    cmsMLUfree(mlu);
    return bytes;
}

// Curves, a matrix whose second number is not a number, a CLUT and an element no one reads.
std::vector<uint8_t> ProcessChainTag() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One break point at 0.5 makes two segments. The formula below it has gamma 2.2, factor 1 and
    // no offsets, so it is a plain power; the sampled segment above it has three entries.
    const std::vector<uint8_t> curve = SegmentedCurve(
        {0.5f}, {FormulaSegment(0, {2.2f, 1.0f, 0.0f, 0.0f}), SampledSegment({0.6f, 0.8f, 1.0f})});
    // Two inputs and one output give two factors followed by one offset. JSON cannot express NaN,
    // so the row must come out as [1.0, null], with the offset 0.5 still in its place.
    std::vector<uint8_t> matrix = ElementStart("matf", 2, 1);
    for (float v : {1.0f, nan, 0.5f}) AppendFloat(matrix, v);
    // Its size is 16 bytes: signature 4, reserved 4, two channel counts of 2 each, and the 4 bytes
    // of text. The dump must report that number although it does not decode the element.
    std::vector<uint8_t> unknown = ElementStart("bACS", 1, 1);
    AppendText(unknown, "abcd");
    // The channel counts link up: the curves take 2 to 2, the matrix 2 to 1, and the CLUT and the
    // last element 1 to 1, which matches the 2 and 1 of the whole chain. One input with 3 grid
    // points and one output needs exactly 3 CLUT values.
    return MpetTag(
        2, 1,
        {CurveSet({curve, curve}), matrix, ClutElement({3}, 1, {0.0f, 0.25f, 1.0f}), unknown});
}

std::vector<uint8_t> SpectralTag() {
    std::vector<uint8_t> b = TagStart("svcn");
    AppendText(b, "1931");
    // The ends of the range are half precision floats: 0x5DF0 is 256 * (1 + 496/1024) = 380 and
    // 0x6218 is 512 * (1 + 536/1024) = 780. With 81 steps that is one sample every 5 nm.
    for (uint16_t v : {uint16_t(0x5DF0), uint16_t(0x6218), uint16_t(81), uint16_t(0)})
        AppendBE16(b, v);  // 380 to 780 nm in 81 steps
    // Three 4 byte floats for each of the 81 steps, 972 bytes in all. They stay zero, as the test
    // looks only at the ranges and the numbers around them.
    b.resize(b.size() + 12 * 81, 0);
    AppendText(b, "D65 ");
    AppendFloat(b, 6504.0f);
    // The same range in 41 steps, so one sample every 10 nm. The different count shows whether the
    // illuminant's range is read from its own place and not from the observer's.
    for (uint16_t v : {uint16_t(0x5DF0), uint16_t(0x6218), uint16_t(41), uint16_t(0)})
        AppendBE16(b, v);
    b.resize(b.size() + 4 * 41, 0);
    return b;
}

std::vector<uint8_t> GamutBoundaryTag() {
    std::vector<uint8_t> b = TagStart("gbd ");
    for (uint16_t v : {uint16_t(3), uint16_t(4)}) AppendBE16(b, v);
    for (uint32_t v : {5u, 6u}) AppendBE32(b, v);
    // Three 4 byte vertex numbers for each of 6 triangles make 72 bytes; a float for each of the 3
    // + 4 channels of 5 vertices makes 140. The four counts are all different, so a swapped pair
    // shows in the result.
    b.resize(b.size() + 12 * 6 + 4 * 5 * (3 + 4), 0);
    return b;
}

// Printer defaults in lines per inch; two channels of 150 and 133.5 lines at 45 and 75
// degrees, round and cross spots.
std::vector<uint8_t> ScreeningTag() {
    std::vector<uint8_t> b = TagStart("scrn");
    // The flags 3 set both the printer default and the lines per inch bit. Frequencies and angles
    // are 16.16 fixed point: 0x00960000 is 150, and 0x00858000 is 133 + 0x8000/65536 = 133.5. The
    // last number of each channel is its spot shape.
    for (uint32_t v : {3u, 2u, 0x00960000u, 0x002D0000u, 2u, 0x00858000u, 0x004B0000u, 7u})
        AppendBE32(b, v);
    return b;
}

// The types read for their records: Little CMS writes the sequence, the under colour removal
// and the CRD names, the test the others.
TEST_F(JsonSchemaTest, ValuesOfSequenceProcessAndPrinterTypesAreRecords) {
    const std::string path = Write("records.icc", BuildProfile({{"pseq", LcmsSequenceTag()},
                                                                {"bfd ", LcmsUcrBgTag()},
                                                                {"crdi", LcmsCrdInfoTag()},
                                                                {"D2B0", ProcessChainTag()},
                                                                {"svcn", SpectralTag()},
                                                                {"gbd0", GamutBoundaryTag()},
                                                                {"scrn", ScreeningTag()}},
                                                               0x04400000));
    const CliRun run = RunCli({"dump", "--json", path});
    ASSERT_EQ(run.exitCode, kExitOk) << run.err;
    const json dump = json::parse(run.out);
    EXPECT_EQ(Joined(dump_.Problems(dump, "dump")), "");
    std::map<std::string, json> value;
    for (const json& tag : dump["tags"]) value[tag["signature"]] = tag["value"];

    const json& pseq = value["pseq"];
    EXPECT_EQ(pseq["count"], 2);
    // Fatal, because the lines below index into the array, and indexing a const json past its end
    // is undefined. The same goes for the size checks on elements and curves.
    ASSERT_EQ(pseq["profiles"].size(), 2u);
    EXPECT_EQ(pseq["profiles"][0]["deviceManufacturer"], "APPL");
    EXPECT_EQ(pseq["profiles"][1]["deviceManufacturer"], "EPSO");
    EXPECT_EQ(pseq["profiles"][1]["deviceModel"], "M100");
    EXPECT_EQ(pseq["profiles"][1]["deviceAttributes"], 3);
    EXPECT_EQ(pseq["profiles"][0]["technology"], "CRT ");
    EXPECT_EQ(pseq["profiles"][1]["technologyMeaning"], "Ink Jet Printer");
    EXPECT_EQ(pseq["profiles"][0]["manufacturer"], "Maker One");
    EXPECT_EQ(pseq["profiles"][1]["manufacturer"], "Second Maker");
    EXPECT_EQ(pseq["profiles"][1]["model"], "Printer");

    EXPECT_EQ(value["bfd "]["underColourRemoval"],
              json::parse(R"({"count": 4, "values": [0, 1000, 30000, 65535]})"));
    EXPECT_EQ(value["bfd "]["blackGeneration"], json::parse(R"({"count": 1, "values": [4369]})"));
    EXPECT_EQ(value["bfd "]["description"], "Light GCR");

    EXPECT_EQ(value["crdi"]["productName"], "Printer Pro");
    EXPECT_EQ(value["crdi"]["renderingDictionaries"],
              json::parse(R"(["Perceptual CRD", "Colorimetric CRD", "", "Absolute"])"));

    const json& chain = value["D2B0"];
    EXPECT_EQ(chain["inputChannels"], 2);
    EXPECT_EQ(chain["outputChannels"], 1);
    ASSERT_EQ(chain["elements"].size(), 4u);
    const json& curves = chain["elements"][0];
    EXPECT_EQ(curves["signature"], "cvst");
    ASSERT_EQ(curves["curves"].size(), 2u);
    EXPECT_EQ(curves["curves"][0]["breakPoints"], json::parse("[0.5]"));
    const json& formula = curves["curves"][0]["segments"][0];
    EXPECT_EQ(formula["kind"], "formula");
    EXPECT_EQ(formula["functionType"], 0);
    // The file holds 2.2 as a 32 bit float, which reads back as about 2.2000000477, hence the
    // tolerance. The CLUT values 0, 0.25 and 1 are exact and are compared directly.
    EXPECT_NEAR(formula["parameters"][0].get<double>(), 2.2, 1e-6);
    EXPECT_EQ(curves["curves"][0]["segments"][1]["kind"], "sampled");
    EXPECT_EQ(curves["curves"][0]["segments"][1]["entryCount"], 3);
    const json& matrix = chain["elements"][1];
    EXPECT_EQ(matrix["matrix"], json::parse("[[1.0, null]]"));
    EXPECT_EQ(matrix["offsets"], json::parse("[0.5]"));
    const json& clut = chain["elements"][2];
    EXPECT_EQ(clut["gridPoints"], json::parse("[3]"));
    EXPECT_EQ(clut["nodes"], 3);
    EXPECT_EQ(clut["values"], json::parse("[0.0, 0.25, 1.0]"));
    const json& unknown = chain["elements"][3];
    EXPECT_EQ(unknown["signature"], "bACS");
    EXPECT_EQ(unknown["decoded"], false);
    EXPECT_EQ(unknown["bytes"], 16);

    const json& spectral = value["svcn"];
    // The observer is given as a number, the four characters "1931" read as a signature, unlike
    // the technology code of the sequence, which stays text.
    EXPECT_EQ(spectral["observer"], TextToSignature("1931"));
    EXPECT_EQ(spectral["observerRange"], json::parse(R"({"start": 380, "end": 780, "steps": 81})"));
    EXPECT_EQ(spectral["illuminantRange"]["steps"], 41);
    EXPECT_EQ(spectral["colourTemperature"], 6504.0);
    EXPECT_EQ(value["scrn"], json::parse(R"({"flags": 3, "printerDefaultScreens": true,
        "linesPerInch": true, "channelCount": 2, "channels": [
        {"frequency": 150.0, "angle": 45.0, "spotShape": 2},
        {"frequency": 133.5, "angle": 75.0, "spotShape": 7}]})"));
    EXPECT_EQ(value["gbd0"], json::parse(R"({"pcsChannels": 3, "deviceChannels": 4,
                                              "vertexCount": 5, "triangleCount": 6})"));
}

// A profile of 1 MiB whose 50 entries all name its one text, either the same bytes or each
// starting 8 bytes after the one before (every start reads as a text tag): each entry's value
// holds at most 96 KiB of the text, as its text does, so the JSON is bounded by what one entry
// may show, not by 50 copies of the file.
TEST_F(JsonSchemaTest, EntriesThatShareOrOverlapOneLargeTextAreShownWithinBounds) {
    constexpr size_t kEntries = 50;
    // 8 bytes are appended 131072 times, which gives exactly 1 MiB. A text tag is "text", 4
    // reserved bytes and then the characters, so a tag starting at any multiple of 8 finds its
    // type there and takes "ABCD" for the reserved bytes.
    std::vector<uint8_t> block;
    while (block.size() < (size_t(1) << 20)) AppendText(block, "textABCD");
    std::vector<TestTag> shared = {{"t000", block}};
    // These entries bring no bytes of their own; the 0 makes them share the data of the first tag.
    // Adding 100 keeps the signatures at four characters, from t101 to t149.
    for (size_t k = 1; k < kEntries; ++k) shared.push_back({"t" + std::to_string(100 + k), {}, 0});
    std::vector<uint8_t> overlapping = BuildProfile(shared);
    // The same table, each entry moved 8 bytes further into the block than the one before.
    const uint32_t start = uint32_t(overlapping.size() - block.size());
    // The tag table starts after the 128 byte header and the 4 byte count, and an entry has 12
    // bytes: signature, offset, size. For k = 2 the offset is written at 132 + 24 + 4 = 160 and
    // becomes start + 16. The size shrinks by the same 16, so the tag still ends with the file.
    for (size_t k = 0; k < kEntries; ++k) {
        PutBE32(overlapping, 132 + 12 * k + 4, start + uint32_t(8 * k));
        PutBE32(overlapping, 132 + 12 * k + 8, uint32_t(block.size() - 8 * k));
    }
    const std::string longText(block.begin() + 8, block.end());
    const std::pair<std::string, std::vector<uint8_t>> files[] = {
        {"shared.icc", BuildProfile(shared)}, {"overlap.icc", overlapping}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const CliRun run = RunCli({"dump", "--json", Write(name, bytes)});
        ASSERT_EQ(run.exitCode, kExitOk) << run.err;
        // An entry may show the text twice, in its text and in its value; 1024 bytes are allowed
        // for the rest. That comes to less than 10 MB, where 50 full copies would need more than
        // 50.
        EXPECT_LT(run.out.size(), kEntries * (2 * kMostTagTextBytes + 1024));
        const json dump = json::parse(run.out);
        EXPECT_EQ(Joined(dump_.Problems(dump, "dump")), "");
        ASSERT_EQ(dump["tags"].size(), kEntries);
        const bool overlaps = name == "overlap.icc";
        for (size_t k = 0; k < kEntries; ++k) {
            const json& value = dump["tags"][k]["value"];
            ASSERT_TRUE(value.is_object()) << k;
            // longText already lacks the first 8 bytes of the block, so entry k of the overlapping
            // file starts 8 * k characters into it. In the shared file all entries start at 0.
            EXPECT_EQ(value["text"], longText.substr(overlaps ? 8 * k : 0, kMostTagTextBytes)) << k;
        }
    }
}

// Every file named has its line, in order: an unreadable one an error object.
TEST_F(JsonSchemaTest, UnreadableFilesGiveAnErrorObjectInTheirPlace) {
    const std::string good = CorpusProfiles().front();
    const std::string garbage = Write("garbage.icc", PatternBytes(300));
    const std::string missing = dir_ + "/missing.icc";
    // The readable file stands between two unreadable ones, so the run must go on after a failure.
    // One failure is still enough for kExitTrouble.
    const CliRun run = RunCli({"dump", "--json", garbage, good, missing});
    EXPECT_EQ(run.exitCode, kExitTrouble);
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    // No name is given here, because the three lines are of both kinds; the first is checked below
    // as an error object in particular.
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
    // Differs from the first profile in three ways: the last digit of Z changes wtpt by 1/65536,
    // cprt is gone and targ is new. That accounts for the three tags expected at the end.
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

// Two profiles whose 50 entries all name one large text, different in each: every entry's
// texts are cut as the dump cuts them.
TEST_F(JsonSchemaTest, ADiffOfLargeSharedTextsIsBoundedLikeTheDump) {
    constexpr size_t kEntries = 50;
    // Builds one profile per text line. The block grows by whole lines until it reaches 1 MiB, so
    // it may pass that by a few bytes, and then gets the zero byte that ends a text tag.
    auto profile = [](const char* line) {
        std::vector<uint8_t> block = TagStart("text");
        const std::string text = line;
        while (block.size() < (size_t(1) << 20))
            block.insert(block.end(), text.begin(), text.end());
        block.push_back(0);
        std::vector<TestTag> tags = {{"t000", block}};
        for (size_t k = 1; k < kEntries; ++k)
            tags.push_back({"t" + std::to_string(100 + k), {}, 0});
        return BuildProfile(tags);
    };
    const std::string a = Write("a.icc", profile("line of text a\n"));
    const std::string b = Write("b.icc", profile("line of text b\n"));
    const CliRun run = RunCli({"diff", "--json", a, b});
    EXPECT_EQ(run.exitCode, kExitDiffer) << run.err;
    // Each line feed of the texts is two characters in JSON.
    EXPECT_LT(run.out.size(), kEntries * (3 * kMostTagTextBytes + 1024));
    const json d = json::parse(run.out);
    EXPECT_EQ(Joined(diff_.Problems(d)), "");
    ASSERT_EQ(d["tags"].size(), kEntries);
    for (const json& tag : d["tags"]) {
        EXPECT_EQ(tag["kind"], "changed");
        for (const char* side : {"textBefore", "textAfter"}) {
            ASSERT_TRUE(tag["decoded"][side].is_string()) << tag["signature"] << side;
            const std::string text = tag["decoded"][side];
            // The cut text is followed by a remark that the remainder is not shown; the 128 bytes
            // are the room for it.
            EXPECT_LE(text.size(), kMostTagTextBytes + 128) << tag["signature"] << side;
            EXPECT_NE(text.find("not shown"), std::string::npos) << tag["signature"] << side;
        }
    }
}

// The checker finds what breaks the schema: a number given as text, a missing or an extra
// member, a table curve without its entries, a value of the wrong type's shape.
TEST_F(JsonSchemaTest, TheCheckerRefusesWhatBreaksTheSchema) {
    const std::string path =
        Write("one.icc", BuildProfile({{"wtpt", XyzTag(0xF6D6, 0x10000, 0xD32D)},
                                       {"rTRC", CurvTag({0, 16384, 65535})}},
                                      0x04300000));
    const json good = json::parse(RunCli({"dump", "--json", path}).out);
    // Must hold first: if the unchanged dump already had problems, the refusals below would prove
    // nothing about the changes.
    ASSERT_TRUE(dump_.Problems(good).empty()) << Joined(dump_.Problems(good, "dump"));
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(json&);
    };
    // The changes rely on the tags being dumped in the order they were built: tags[0] is wtpt and
    // tags[1] is rTRC. Taking element 2 from the illuminant leaves two numbers where three are
    // required.
    const Case cases[] = {
        {"X as text", [](json& d) { d["tags"][0]["value"]["X"] = "0.9642"; }},
        {"no schema", [](json& d) { d.erase("schema"); }},
        {"another schema", [](json& d) { d["schema"] = "prisolt-dump/2"; }},
        {"extra member", [](json& d) { d["tags"][0]["colour"] = "red"; }},
        {"table without entries", [](json& d) { d["tags"][1]["value"].erase("entries"); }},
        {"XYZ value on a curve",
         [](json& d) {
             // This is a well-formed XYZ value, so it can be refused only because the tag's type
             // is still a curve: the schema has to tie the value to the type.
             d["tags"][1]["value"] = {{"X", 1}, {"Y", 1}, {"Z", 1}};
         }},
        {"value for an unknown type", [](json& d) { d["tags"][0]["type"] = "zzzz"; }},
        {"attributes as text", [](json& d) { d["header"]["attributes"]["value"] = "0x0"; }},
        {"illuminant of two", [](json& d) { d["header"]["illuminant"].erase(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that one change cannot hide behind another made before it.
        json broken = good;
        c.change(broken);
        // Checked against the whole schema, so a broken dump must not get through as an error
        // object either.
        EXPECT_FALSE(dump_.Problems(broken).empty());
    }
}

}  // namespace
