// Writes the seeds of the text-importer fuzz targets: every curve and lookup table of the
// given profiles exported as the program exports them, plus a few small tables built here so
// that the fuzzers also start from inputs they can mutate quickly. A folder's files are
// joined into one seed at kFileSeparator. For the profile targets it adds profiles whose tags
// nest structures several levels deep (device settings, response curves, profile
// sequences), every count and size right, so that the mutations try each of them.
// Usage: fuzz_seed_exporter OUT PROFILE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fuzz/header_edit_driver.h"
#include "fuzz/tag_type_target.h"
#include "fuzz/text_drivers.h"
#include "model/file_order_tag.h"
#include "model/multi_localized_type.h"
#include "model/text_type.h"

namespace fs = std::filesystem;

namespace {

// Larger exports slow every mutation down and add little the small ones lack.
constexpr uintmax_t kLargestSeed = 128 * 1024;

// A separator goes between every two names whether or not a file has content, so the position of a
// part tells which file it is. With four names of which only the first and third have content, the
// result is first, separator, separator, third; the separator after the third is trimmed.
std::string JoinFolder(const fs::path& folder, const std::vector<std::string>& names) {
    std::string joined;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0) joined += kFileSeparator;
        joined += ReadWholeFile(folder / names[k]);
    }
    // Files the export did not write at the end of the list are left out of the seed.
    while (joined.size() >= kFileSeparator.size() &&
           std::string_view(joined).substr(joined.size() - kFileSeparator.size()) ==
               kFileSeparator) {
        // Cuts one whole separator per round. The size test in the condition keeps the subtraction
        // from wrapping on a short string. If no file had content, everything is trimmed away and
        // KeepSeed drops the empty seed.
        joined.resize(joined.size() - kFileSeparator.size());
    }
    return joined;
}

// Drops empty content and content above 128 KiB without a message. The folder is created only
// after that test, so a target with no usable seeds gets no empty folder.
void KeepSeed(const fs::path& folder, const std::string& name, const std::string& content) {
    if (content.empty() || content.size() > kLargestSeed) return;
    fs::create_directories(folder);
    WriteTextFile(folder / name, content);
}

template <typename Lut>
void ExportLutSeed(Lut& lut, const fs::path& out, const std::string& name) {
    // The folder has one fixed name that ExportMlutSeed uses too, so the exports have to run one
    // after another.
    const fs::path scratch = FuzzScratchFolder() / "seed";
    std::error_code ignored;
    // Clears what the previous table left. JoinFolder reads by file name, so an old file that this
    // table does not write would otherwise end up in its seed. The error_code overload keeps a
    // failed removal, reported in ignored, from throwing.
    fs::remove_all(scratch, ignored);
    if (lut.ExportToFolder(scratch.string()).failed()) return;
    KeepSeed(out / "lut_folder", name, JoinFolder(scratch, kLutFolderFiles));
}

void ExportMlutSeed(iccMlutType& lut, const fs::path& out, const std::string& name) {
    const fs::path scratch = FuzzScratchFolder() / "seed";
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (lut.ExportToFolder(scratch.string()).failed()) return;
    // The steps match ExportLutSeed, but the list of names differs, and its order fixes the order
    // of the parts in the seed.
    KeepSeed(out / "mlut_folder", name, JoinFolder(scratch, MlutFolderFiles()));
}

void ExportCurveSeed(const iccCurve& curve, const fs::path& out, const std::string& name) {
    const fs::path file = FuzzScratchFolder() / "seed.txt";
    // Returning on a failed write matters because the scratch file keeps its name between curves:
    // reading on could store the previous curve's text under this name.
    if (curve.WriteTextFile(file.string()).failed()) return;
    KeepSeed(out / "curve_text", name, ReadWholeFile(file));
}

// The editor's texts of the profile's header, and the same with texts a user might type.
void ExportHeaderSeeds(const iccHeader& header, const fs::path& out, const std::string& stem) {
    HeaderEditValues v = MakeHeaderEditValues(header);
    // The unchanged texts must be written before v is edited below, since both seeds come from the
    // same object.
    KeepSeed(out / "header_edit", stem + ".txt", HeaderEditInput(header, v));
    v.versionText = "4.3";
    // This number needs 37 bits, so it does not fit a 32-bit field. The 70000 in the date likewise
    // exceeds the 65535 a 16-bit field can hold, and -1 is no valid position in a list.
    v.modelText = "0x1000000000";
    v.dateText = "2024/70000/1";
    v.intentIndex = -1;
    v.embeddedIndex = -1;
    KeepSeed(out / "header_edit", stem + "-typed.txt", HeaderEditInput(header, v));
}

// A tag's bytes after its type prefix, for the target of its type, and with the type's index
// before them for the target that picks the type by the first byte.
void ExportTagSeeds(iccProfileRW& profile, int32_t index, const fs::path& out,
                    const std::string& name) {
    const uint32_t size = profile.GetTagDataSize(index);
    const uint8_t* bytes = profile.GetTagData(index);
    // The size test guards the subtraction below: with fewer bytes than the prefix the unsigned
    // length would wrap to a huge value.
    if (!bytes || size < kTagPrefixSize) return;
    const std::vector<const TagTypeRow*> types = FuzzedTagTypes();
    const uint32_t type = profile.GetTagTypeSignature(index);
    for (size_t k = 0; k < types.size(); ++k) {
        // Types outside FuzzedTagTypes() match no row and so give no seed.
        if (types[k]->signature != type) continue;
        const std::string body(reinterpret_cast<const char*>(bytes) + kTagPrefixSize,
                               size - kTagPrefixSize);
        KeepSeed(out / "tag_types" / TagTypeTargetName(type), name, body);
        // The leading byte is the row's position in FuzzedTagTypes(), so the seed only means the
        // same type as long as that order is kept. Seeds written earlier need exporting again
        // after a change to the order.
        KeepSeed(out / "tag_type", name, std::string(1, char(k)) + body);
    }
}

// A file that does not load is skipped without a message. The seeds are named after the file name
// without its folder and extension, so profiles given together need different names, or the later
// one overwrites the earlier one's seeds.
void ExportProfile(const std::string& path, const fs::path& out) {
    iccProfileRW profile;
    if (profile.LoadFromFile(path).failed()) return;
    const std::string stem = fs::path(path).stem().string();
    ExportHeaderSeeds(profile.header, out, stem);
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const uint32_t type = profile.GetTagTypeSignature(i);
        // The tag's index in the name keeps apart the seeds of several tags of one type, such as
        // the three curves of an RGB profile.
        const std::string name = stem + "-" + std::to_string(i) + ".txt";
        ExportTagSeeds(profile, i, out, stem + "-" + std::to_string(i));
        // The tag's type, not its signature, decides how it is exported. Types without a text
        // export get only the header and tag seeds written above.
        if (type == kCurveSignature || type == kParametricCurveSignature) {
            iccCurve curve;
            if (curve.LoadFromProfileBySignature(profile.tags[i].signature, profile).ok())
                ExportCurveSeed(curve, out, name);
        } else if (type == kLutAToBSignature || type == kLutBToASignature) {
            iccMlutType lut;
            if (lut.LoadFromProfile(i, profile).ok()) ExportMlutSeed(lut, out, name);
        } else if (type == kLut8Signature) {
            iccLut8Type lut;
            if (lut.LoadFromProfile(i, profile).ok()) ExportLutSeed(lut, out, name);
        } else if (type == kLut16Signature) {
            iccLut16Type lut;
            if (lut.LoadFromProfile(i, profile).ok()) ExportLutSeed(lut, out, name);
        }
    }
}

// Gives every curve of a set one of the three curve kinds in turn.
iccStatus FillCurveSet(std::vector<iccCurve>& curves) {
    // The same gamma array serves two forms: as the single entry of a curve tag, where one entry
    // means an exponent, and as the only parameter of parametric function 0.
    const double table[] = {0, 30000, 65535};
    const double gamma[] = {2.2};
    for (size_t k = 0; k < curves.size(); ++k) {
        iccCurve& curve = curves[k];
        iccStatus status;
        // A remainder of 0 gives the three-entry table, 1 the single gamma entry and 2 the
        // parametric curve. A set of four is thus table, gamma, parametric, table. An empty set
        // runs no round and succeeds.
        if (k % 3 == 2) {
            // CreateFor has to succeed first, because the parametricCurve or curve member it
            // prepares is dereferenced right after.
            status = curve.CreateFor(kParametricCurveSignature);
            if (status.ok()) status = curve.parametricCurve->SetParameters(0, 1, gamma);
        } else {
            status = curve.CreateFor(kCurveSignature);
            if (status.ok())
                status = k % 3 == 0 ? curve.curve->SetEntries(3, table)
                                    : curve.curve->SetEntries(1, gamma);
        }
        if (status.failed()) return status;
    }
    return kStatusOk;
}

// A lutAToB/lutBToA table with every curve set, and with matrix and a 2-point CLUT when
// full is set.
iccStatus BuildSmallMlut(iccMlutType& lut, uint32_t signature, uint32_t inputs, uint32_t outputs,
                         bool full) {
    // SetStructure comes first because everything after it fills what it set up: the curve sets,
    // the matrix and the CLUT. The first flag is always on, while the other four follow full.
    iccStatus status = lut.SetStructure(signature, inputs, outputs, true, full, full, full, full);
    for (auto* set : {&lut.bCurves, &lut.mCurves, &lut.aCurves})
        if (status.ok()) status = FillCurveSet(*set);
    if (status.failed()) return status;
    // Sets elements 0, 4 and 8 to 0x10000, which is 1.0 in s15Fixed16, and the rest to 0. For
    // twelve elements, a 3 by 3 matrix followed by three offsets, that is the identity without
    // offset.
    for (size_t k = 0; k < lut.matrix.size(); ++k) lut.matrix[k] = k % 4 == 0 ? 0x10000 : 0;
    if (lut.clut) {
        const uint8_t grid[kMaxClutInputs] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
        status = lut.clut->SetLayout(inputs, outputs, 2, grid);
        if (status.failed()) return status;
        // The one table built with a CLUT has 2 inputs, 3 outputs and 2 points per input, so 2 * 2
        // * 3 = 12 values. The largest is 11 * 4099 = 45089, which still fits in 16 bits, and all
        // of them differ.
        for (uint32_t k = 0; k < lut.clut->valueCount; ++k) lut.clut->SetValue(k, k * 4099);
    }
    // Encoding comes last because the matrix and the CLUT values are written straight into the
    // object after SetStructure.
    return lut.Encode();
}

void ExportSmallTables(const fs::path& out) {
    // Every table here is exported only if it could be built. A refused one costs its own seed and
    // leaves the others alone.
    iccLut8Type lut8;
    if (lut8.SetDimensions(3, 3, 2).ok()) ExportLutSeed(lut8, out, "small-mft1.txt");
    iccLut16Type lut16;
    if (lut16.SetDimensions(3, 4, 3, 2, 2).ok()) ExportLutSeed(lut16, out, "small-mft2.txt");
    iccLut16Type noGrid;
    if (noGrid.SetDimensions(1, 2, 1, 2, 0).ok()) ExportLutSeed(noGrid, out, "no-grid-mft2.txt");

    iccMlutType aToB;
    if (BuildSmallMlut(aToB, kLutAToBSignature, 2, 3, true).ok())
        ExportMlutSeed(aToB, out, "small-mAB.txt");
    iccMlutType bToA;
    if (BuildSmallMlut(bToA, kLutBToASignature, 3, 1, false).ok())
        ExportMlutSeed(bToA, out, "curves-only-mBA.txt");

    const double ramp[] = {0, 20000, 65535};
    iccCurve table;
    if (table.CreateFor(kCurveSignature).ok() && table.curve->SetEntries(3, ramp).ok())
        ExportCurveSeed(table, out, "small-curv.txt");
    // The parameters g, a, b, c and d of function 3: (a * x + b) ^ g from d upwards and c * x
    // below it. At x = 1 the base is (1 + 0.055) / 1.055 = 1, so white maps to 1.
    const double sRGB[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    iccCurve function;
    if (function.CreateFor(kParametricCurveSignature).ok() &&
        function.parametricCurve->SetParameters(3, 5, sRGB).ok())
        ExportCurveSeed(function, out, "small-para.txt");
}

// ---- profiles of nested structures ----

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    // Writes the highest byte first, the big-endian order of profile files: 0x01020304 becomes 01
    // 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
// Overwrites four bytes that must already be in b, as there is no bounds check. The builders below
// use it for sizes and offsets that are known only once later bytes are written.
void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (24 - 8 * k));
}

// n platforms of n combinations of n settings of n values each.
std::vector<uint8_t> NestedDeviceSettings(uint32_t n) {
    std::vector<uint8_t> b;
    Put32(b, MakeSignature("devs"));
    Put32(b, 0);
    Put32(b, n);
    const uint32_t platforms[] = {MakeSignature("MSFT"), MakeSignature("APPL"),
                                  MakeSignature("SGI "), MakeSignature("SUNW")};
    for (uint32_t p = 0; p < n; ++p) {
        // Remembers where the platform starts, because its size depends on all combinations inside
        // it. The zero written after the platform's signature holds the place until then.
        const size_t platformAt = b.size();
        Put32(b, platforms[p % 4]);
        Put32(b, 0);
        Put32(b, n);
        for (uint32_t c = 0; c < n; ++c) {
            // A combination begins with its size field, so the size is patched at its very start;
            // a platform's size sits 4 bytes in, behind its signature.
            const size_t combinationAt = b.size();
            Put32(b, 0);
            Put32(b, n);
            for (uint32_t s = 0; s < n; ++s) {
                Put32(b, s % 2 ? MakeSignature("resl") : MakeSignature("mdia"));
                Put32(b, 4 * n);
                Put32(b, n);
                for (uint32_t v = 0; v < n; ++v) Put32(b, 300 * (v + 1));
            }
            // The sizes include their own header fields. For n = 4 a setting takes 12 + 16 = 28
            // bytes, a combination 8 + 4 * 28 = 120 and a platform 12 + 4 * 120 = 492, which makes
            // the whole tag 12 + 4 * 492 = 1980 bytes.
            Set32(b, combinationAt, uint32_t(b.size() - combinationAt));
        }
        Set32(b, platformAt + 4, uint32_t(b.size() - platformAt));
    }
    return b;
}

// types measurement types over channels channels, each with entries responses per channel.
// A tag of words that are all 64: each count, size and value 64, every size shorter than the
// children it covers, so that a walk stepping by the sizes reads the same bytes at every
// level of nesting again.
std::vector<uint8_t> DeviceSettingsOfSixtyFours(uint32_t words) {
    std::vector<uint8_t> b;
    Put32(b, MakeSignature("devs"));
    Put32(b, 0);
    // With the 560 words used below, the tag is 8 + 4 * 560 = 2248 bytes long.
    for (uint32_t k = 0; k < words; ++k) Put32(b, 64);
    return b;
}

// Builds the tag in one pass: the offset table is reserved as zeros, and each slot is filled when
// its measurement type begins. Offsets count from the tag's first byte, which works because b
// holds nothing but the tag.
std::vector<uint8_t> NestedResponseCurves(uint16_t channels, uint16_t types, uint32_t entries) {
    std::vector<uint8_t> b;
    Put32(b, MakeSignature("rcs2"));
    Put32(b, 0);
    Put16(b, channels);
    Put16(b, types);
    const size_t offsetsAt = b.size();
    b.resize(b.size() + 4 * size_t(types), 0);
    const uint32_t units[] = {MakeSignature("StaA"), MakeSignature("StaE"), MakeSignature("DN  "),
                              MakeSignature("DNNP")};
    for (uint16_t t = 0; t < types; ++t) {
        // For 3 channels, 4 types and 5 entries the first block starts at 12 + 16 = 28. A block
        // takes 4 + 12 + 36 + 120 = 172 bytes, so the second starts at 200.
        Set32(b, offsetsAt + 4 * t, uint32_t(b.size()));
        Put32(b, units[t % 4]);
        for (uint16_t c = 0; c < channels; ++c) Put32(b, entries);
        // Three numbers per channel, for the X, Y and Z of its patch. They start at 0x8000, which
        // is 0.5 in s15Fixed16, and rise by one unit each so that no two are equal.
        for (uint16_t c = 0; c < 3 * channels; ++c) Put32(b, 0x00008000 + c);
        for (uint16_t c = 0; c < channels; ++c) {
            for (uint32_t e = 0; e < entries; ++e) {
                Put16(b, uint16_t(e * 0x1000));
                Put16(b, 0);
                // Multiplying before dividing keeps the fraction: 5 entries give 0, 13107, 26214,
                // 39321 and 52428, steps of about 0.2 in s15Fixed16. The last response stays below
                // 1.0.
                Put32(b, 0x00010000 * e / (entries ? entries : 1));
            }
        }
    }
    return b;
}

// The bytes of a text tag built by the model, or nothing.
template <class Text>
std::vector<uint8_t> TextBytes(const char* text) {
    Text tag;
    if (tag.SetText(text).failed()) return {};
    const uint8_t* bytes = tag.EncodedBytes().bytes.data();
    // The bytes are copied out because the tag they come from is local to this function.
    return bytes ? std::vector<uint8_t>(bytes, bytes + tag.size) : std::vector<uint8_t>{};
}

// n descriptions, their device texts of the kind of Text.
template <class Text>
std::vector<uint8_t> NestedSequence(uint32_t n) {
    std::vector<uint8_t> b;
    Put32(b, MakeSignature("pseq"));
    Put32(b, 0);
    Put32(b, n);
    for (uint32_t k = 0; k < n; ++k) {
        // One description's fixed part, 20 bytes: manufacturer, model, the two halves of the
        // 64-bit attributes and the technology. The upper half alternates between 0 and 1, so
        // neighbouring descriptions differ.
        for (uint32_t number :
             {MakeSignature("ACME"), MakeSignature("SCN1"), k % 2, 1u, MakeSignature("fscn")})
            Put32(b, number);
        for (const char* text : {"Maker of the device", "Model of the device"}) {
            const std::vector<uint8_t> bytes = TextBytes<Text>(text);
            // The two texts follow each other directly, with no offsets to find them, so the
            // length of the first decides where the second starts. The rounding below works on the
            // total size: 82 bytes become 84, and 84 stay 84.
            b.insert(b.end(), bytes.begin(), bytes.end());
            // Version 4 texts are padded to 4 bytes, as writers do.
            if constexpr (std::is_same_v<Text, iccMultiLocalizedUnicodeType>)
                b.resize((b.size() + 3) & ~size_t(3), 0);
        }
    }
    return b;
}

// Wraps the given tags in a CMYK printer profile and stores it for both profile targets. It is all
// or nothing: an empty tag, a refused tag, or a failed description or save ends it before any file
// is written. The size limit of KeepSeed does not apply here.
void KeepProfileSeed(const fs::path& out, const std::string& name, uint32_t version,
                     const std::vector<std::pair<const char*, std::vector<uint8_t>>>& tags) {
    iccProfileRW profile;
    profile.header.SetDefaults();
    profile.header.version = version;
    profile.header.deviceClass = MakeSignature("prtr");
    profile.header.colorSpace = MakeSignature("CMYK");
    for (const auto& [signature, bytes] : tags)
        if (bytes.empty() ||
            profile.SetTag(TextToSignature(signature), bytes.data(), int32_t(bytes.size()))
                .failed())
            return;
    // A save lays out a profile only with a description.
    std::vector<uint8_t> saved;
    // The seed's file name doubles as the description text. The description has to be added before
    // saving, so it follows the given tags.
    if (profile.AddDescription(name.c_str()).failed() || profile.SaveToMemory(saved).failed())
        return;
    for (const char* target : {"profile_tags", "profile_round_trip"}) {
        fs::create_directories(out / target);
        // Binary mode matters because a text stream on Windows would expand each 0x0A byte and so
        // shift everything behind it.
        std::ofstream(out / target / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(saved.data()), std::streamsize(saved.size()));
    }
}

// The version numbers hold major and minor in the top bytes: 0x02100000 is 2.1 and 0x04300000 is
// 4.3. The sequence is written once per text kind, with text descriptions under version 2 and
// multi-localized texts under version 4.
void WriteNestedProfiles(const fs::path& out) {
    KeepProfileSeed(out, "nested-devs.icc", 0x02100000, {{"devs", NestedDeviceSettings(4)}});
    KeepProfileSeed(out, "devs-sizes-short-of-children.icc", 0x02100000,
                    {{"devs", DeviceSettingsOfSixtyFours(560)}});
    KeepProfileSeed(out, "nested-resp.icc", 0x02100000, {{"resp", NestedResponseCurves(3, 4, 5)}});
    KeepProfileSeed(out, "nested-pseq-v2.icc", 0x02100000,
                    {{"pseq", NestedSequence<iccTextDescriptionType>(4)}});
    KeepProfileSeed(out, "nested-pseq-v4.icc", 0x04300000,
                    {{"pseq", NestedSequence<iccMultiLocalizedUnicodeType>(4)}});
    // Puts the three structures side by side in one profile, with smaller counts than in the
    // separate seeds.
    KeepProfileSeed(out, "nested-all.icc", 0x02100000,
                    {{"devs", NestedDeviceSettings(3)},
                     {"resp", NestedResponseCurves(2, 3, 3)},
                     {"pseq", NestedSequence<iccTextDescriptionType>(3)}});
}

// Tags of the newer types, small but with every part their decoders read: offsets, nested
// multi-localized texts, curve segments of both kinds, matrices, CLUTs and unknown elements.
std::vector<uint8_t> Tag(const char (&type)[5], const std::function<void(ByteWriter&)>& body) {
    ByteWriter w;
    // Every tag starts with its type signature and four zero bytes, so offsets written inside body
    // must count these 8 bytes. Taking the type as an array of five characters makes a signature
    // of the wrong length fail to compile.
    w.u32(MakeSignature(type));
    w.u32(0);
    body(w);
    return std::move(w.bytes());
}

std::vector<uint8_t> Mluc(const std::u16string& text) {
    return Tag("mluc", [&](ByteWriter& w) {
        // One record of 12 bytes, for language en and country US. The string begins at 8 + 8 + 12
        // = 28, and its length counts bytes, two per UTF-16 unit: "Shown" has length 10 and the
        // whole tag 38 bytes.
        for (uint32_t v : {1u, 12u}) w.u32(v);
        w.u16(0x656E);
        w.u16(0x5553);
        w.u32(uint32_t(2 * text.size()));
        w.u32(28);
        for (char16_t c : text) w.u16(uint16_t(c));
    });
}

// These types store 32-bit IEEE floats, so the value's bit pattern is written instead of a
// fixed-point number: 1.0f becomes 0x3F800000.
void Floats(ByteWriter& w, std::initializer_list<float> values) {
    for (float v : values) w.u32(BitsOfFloat(v));
}

std::vector<uint8_t> Mpet() {
    ByteWriter curve;
    curve.u32(MakeSignature("curf"));
    curve.u32(0);
    // Three segments need two breakpoints, here 0 and 1. The loop writes a formula segment, then
    // the sampled one, then the second formula segment.
    curve.u16(3);
    curve.u16(0);
    Floats(curve, {0.0f, 1.0f});
    for (uint16_t type : {0, 3}) {
        curve.u32(MakeSignature("parf"));
        curve.u32(0);
        curve.u16(type);
        curve.u16(0);
        if (type == 0)
            Floats(curve, {1, 1, 0, 0});
        else
            Floats(curve, {1, 1, 0, 0, 0});
        // The sampled segment is written in the round of type 0, which places it between the two
        // formulas, over the range from 0 to 1.
        if (type == 0) {
            curve.u32(MakeSignature("samf"));
            curve.u32(0);
            curve.u32(3);
            Floats(curve, {0.25f, 0.5f, 1.0f});
        }
    }
    const std::vector<uint8_t> c = curve.bytes();
    std::vector<std::vector<uint8_t>> elements;
    elements.push_back(Tag("cvst", [&](ByteWriter& w) {
        w.u16(1);
        w.u16(1);
        // The curve's offset within its element: 8 bytes of prefix, 4 of channel counts and 8 for
        // this offset and size. The curve takes 104 bytes, so the element has 124.
        w.u32(20);
        w.u32(uint32_t(c.size()));
        w.bytes(c);
    }));
    elements.push_back(Tag("matf", [](ByteWriter& w) {
        // One input and two outputs need two matrix coefficients and two offsets. The channel
        // counts of the elements chain as 1 to 1, 1 to 2, 2 to 1 and 1 to 1, matching the 1 to 1
        // of the whole tag.
        w.u16(1);
        w.u16(2);
        Floats(w, {1, 0.5f, 0, 0});
    }));
    elements.push_back(Tag("clut", [](ByteWriter& w) {
        w.u16(2);
        w.u16(1);
        // The grid field has 16 bytes whatever the input count, with unused ones at 0. Two inputs
        // of 2 points and one output need 2 * 2 * 1 = 4 values.
        for (int k = 0; k < 16; ++k) w.u8(k < 2 ? 2 : 0);
        Floats(w, {0, 0.25f, 0.75f, 1});
    }));
    elements.push_back(Tag("bACS", [](ByteWriter& w) {
        w.u16(1);
        w.u16(1);
    }));
    return Tag("mpet", [&](ByteWriter& w) {
        w.u16(1);
        w.u16(1);
        w.u32(uint32_t(elements.size()));
        // The first element follows the 16-byte head and the position table. Four elements put it
        // at 16 + 32 = 48, and the sizes 124, 28 and 44 put the next ones at 172, 200 and 244. The
        // table and the bytes below must use the same order.
        uint32_t at = 16 + 8 * uint32_t(elements.size());
        for (const auto& e : elements) {
            w.u32(at);
            w.u32(uint32_t(e.size()));
            at += uint32_t(e.size());
        }
        for (const auto& e : elements) w.bytes(e);
    });
}

std::vector<uint8_t> Dict() {
    const std::vector<uint8_t> shown = Mluc(u"Shown");
    return Tag("dict", [&](ByteWriter& w) {
        w.u32(1);
        // A 32-byte record holds four pairs of offset and size: name, value, display name and
        // display value.
        w.u32(32);
        // The texts start after the head and the record, at 8 + 8 + 32 = 48. The units of "keyv"
        // split into the name "ke" at 48 and the value "yv" at 52, 4 bytes each. Both display
        // pairs point at the same text at 56.
        for (uint32_t v :
             {48u, 4u, 52u, 4u, 56u, uint32_t(shown.size()), 56u, uint32_t(shown.size())})
            w.u32(v);
        for (char16_t c : std::u16string(u"keyv")) w.u16(uint16_t(c));
        w.bytes(shown);
    });
}

void WriteNewerTypeProfiles(const fs::path& out) {
    // For tags that can be written as whole 32-bit words. Smaller fields are packed by hand, high
    // byte first: 0x010D0001 gives cicp its four bytes 1, 13, 0 and 1.
    const auto words = [](const char(&type)[5], std::initializer_list<uint32_t> values) {
        return Tag(type, [&](ByteWriter& w) {
            for (uint32_t v : values) w.u32(v);
        });
    };
    // All these tags go into one profile, so a single one that SetTag refuses means that the seed
    // is not written at all.
    KeepProfileSeed(
        out, "newer-types.icc", 0x04400000,
        {{"chrm", words("chrm", {0x00030001, 42000, 21000, 19000, 39000, 9000, 4000})},
         {"clro", words("clro", {3, 0x00010200})},
         {"clrt", Tag("clrt",
                      [](ByteWriter& w) {
                          w.u32(1);
                          // The name field is always 32 bytes, here "CCCC" followed by zeros,
                          // which also end the string. Three 16-bit PCS values follow.
                          for (int k = 0; k < 32; ++k) w.u8(k < 4 ? 'C' : 0);
                          for (uint16_t v : {0x8000, 0x4000, 0x2000}) w.u16(v);
                      })},
         {"meta", Dict()},
         {"cicp", words("cicp", {0x010D0001})},
         {"D2B0", Mpet()},
         {"vcgt", Tag("vcgt",
                      [](ByteWriter& w) {
                          // The leading 0 selects the table form: 3 channels of 2 entries of 1
                          // byte, hence the 6 bytes below. The tag after it uses the formula form,
                          // 1, with gamma, minimum and maximum per channel; 0x23333 is about 2.2
                          // in 16.16 fixed point.
                          w.u32(0);
                          for (uint16_t v : {3, 2, 1}) w.u16(v);
                          for (uint8_t v : {0, 255, 0, 255, 0, 255}) w.u8(v);
                      })},
         {"vcgf",
          words("vcgt", {1, 0x23333, 0, 0x10000, 0x23333, 0, 0x10000, 0x23333, 0, 0x10000})},
         {"DevA", words("ui08", {0x01020304})},
         {"DevB", words("ui16", {0x00010002})},
         {"DevC", words("ui32", {7})},
         {"DevE", words("ui64", {0, 9})},
         {"DevF", words("uf32", {0x18000})},
         {"rig0", words("sig ", {MakeSignature("prmg")})},
         {"psid", Tag("psid",
                      [](ByteWriter& w) {
                          const std::vector<uint8_t> text = Mluc(u"Source");
                          w.u32(1);
                          // The entry starts after the prefix, the count and this one position
                          // pair: 8 + 4 + 8 = 20. Its size covers the 16-byte profile ID and the
                          // text, which is 16 + 40 = 56 for "Source".
                          w.u32(20);
                          w.u32(uint32_t(16 + text.size()));
                          for (int k = 0; k < 16; ++k) w.u8(uint8_t(k));
                          w.bytes(text);
                      })},
         {"bfd ", words("bfd ", {1, 0x00280000, 0x00020000, 0xFFFF4743, 0x52000000})},
         {"crdi", words("crdi", {4, 0x50000000, 4, 0x41000000, 4, 0, 4, 0, 4, 0})},
         {"mmod", words("mmod", {0x1E6D, 0x5B08, 7, 0, 0, 0, 0, 0})},
         {"ndin", Tag("ndin",
                      [](ByteWriter& w) {
                          // The first number is the size of the whole tag: 8 bytes of prefix, 48
                          // of these words, 6 of table layout and 12 of table data make 74. It has
                          // to change with the table.
                          for (uint32_t v : {62u + 12u, 42000u, 21000u, 19000u, 39000u, 9000u,
                                             4000u, 20000u, 21000u, 0x23333u, 0x23333u, 0x23333u})
                              w.u32(v);
                          // Announces 3 channels of 2 entries of 2 bytes, which the six values on
                          // the next line fill.
                          for (uint16_t v : {3, 2, 2}) w.u16(v);
                          for (uint16_t v : {0, 65535, 0, 65535, 0, 65535}) w.u16(v);
                      })},
         {"svcn", words("svcn", {MakeSignature("1931"), 0x5DF06218, 0x00010000, 0, 0, 0,
                                 MakeSignature("D65 "), BitsOfFloat(6504.0f), 0x5DF06218,
                                 0x00010000, 0, 0, 0, 0, 0, 0, 0})},
         {"gbd ", words("gbd ", {0x00030000, 3, 1, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0})}});
}

}  // namespace

int main(int argc, char** argv) {
    // OUT is required but profiles are optional: with OUT alone the built-in tables and nested
    // profiles are still written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT PROFILE...\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    ExportSmallTables(out);
    WriteNestedProfiles(out);
    WriteNewerTypeProfiles(out);
    for (int k = 2; k < argc; ++k) ExportProfile(argv[k], out);
    // Seeds that could not be built or exported do not affect the exit code; apart from an
    // exception, only the missing argument above ends the program with another one.
    return 0;
}
