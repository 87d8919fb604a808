// Writes the seeds of the text-importer fuzz targets: every curve and lookup table of the
// given profiles exported as the program exports them, plus a few small tables built here so
// that the fuzzers also start from inputs they can mutate quickly. A folder's files are
// joined into one seed at kFileSeparator.
// Usage: fuzz_seed_exporter OUT PROFILE...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/header_edit_driver.h"
#include "fuzz/text_drivers.h"

namespace fs = std::filesystem;

namespace {

// Larger exports slow every mutation down and add little the small ones lack.
constexpr uintmax_t kLargestSeed = 128 * 1024;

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
        joined.resize(joined.size() - kFileSeparator.size());
    }
    return joined;
}

void KeepSeed(const fs::path& folder, const std::string& name, const std::string& content) {
    if (content.empty() || content.size() > kLargestSeed) return;
    fs::create_directories(folder);
    WriteTextFile(folder / name, content);
}

template <typename Lut>
void ExportLutSeed(Lut& lut, const fs::path& out, const std::string& name) {
    const fs::path scratch = FuzzScratchFolder() / "seed";
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (lut.ExportToFolder(scratch.string()) != kStatusOk) return;
    KeepSeed(out / "lut_folder", name, JoinFolder(scratch, kLutFolderFiles));
}

void ExportMlutSeed(iccMlutType& lut, const fs::path& out, const std::string& name) {
    const fs::path scratch = FuzzScratchFolder() / "seed";
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (lut.ExportToFolder(scratch.string()) != kStatusOk) return;
    KeepSeed(out / "mlut_folder", name, JoinFolder(scratch, MlutFolderFiles()));
}

void ExportCurveSeed(const iccCurve& curve, const fs::path& out, const std::string& name) {
    const fs::path file = FuzzScratchFolder() / "seed.txt";
    if (curve.WriteTextFile(file.string()) != kStatusOk) return;
    KeepSeed(out / "curve_text", name, ReadWholeFile(file));
}

// The editor's texts of the profile's header, and the same with texts a user might type.
void ExportHeaderSeeds(const iccHeader& header, const fs::path& out, const std::string& stem) {
    HeaderEditValues v = MakeHeaderEditValues(header);
    KeepSeed(out / "header_edit", stem + ".txt", HeaderEditInput(header, v));
    v.versionText = "4.3";
    v.modelText = "0x1000000000";
    v.dateText = "2024/70000/1";
    v.intentIndex = -1;
    v.embeddedIndex = -1;
    KeepSeed(out / "header_edit", stem + "-typed.txt", HeaderEditInput(header, v));
}

void ExportProfile(const std::string& path, const fs::path& out) {
    iccProfileRW profile;
    if (profile.LoadFromFile(path) < 0) return;
    const std::string stem = fs::path(path).stem().string();
    ExportHeaderSeeds(profile.header, out, stem);
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const uint32_t type = profile.GetTagTypeSignature(i);
        const std::string name = stem + "-" + std::to_string(i) + ".txt";
        if (type == kCurveSignature || type == kParametricCurveSignature) {
            iccCurve curve;
            if (curve.LoadFromProfileBySignature(profile.tags[i].signature, profile) == kStatusOk)
                ExportCurveSeed(curve, out, name);
        } else if (type == kLutAToBSignature || type == kLutBToASignature) {
            iccMlutType lut;
            if (lut.LoadFromProfile(i, profile) == kStatusOk) ExportMlutSeed(lut, out, name);
        } else if (type == kLut8Signature) {
            iccLut8Type lut;
            if (lut.LoadFromProfile(i, profile) == kStatusOk) ExportLutSeed(lut, out, name);
        } else if (type == kLut16Signature) {
            iccLut16Type lut;
            if (lut.LoadFromProfile(i, profile) == kStatusOk) ExportLutSeed(lut, out, name);
        }
    }
}

// Gives every curve of a set one of the three curve kinds in turn.
iccStatus FillCurveSet(std::vector<iccCurve>& curves) {
    const double table[] = {0, 30000, 65535};
    const double gamma[] = {2.2};
    for (size_t k = 0; k < curves.size(); ++k) {
        iccCurve& curve = curves[k];
        iccStatus status;
        if (k % 3 == 2) {
            status = curve.CreateFor(kParametricCurveSignature);
            if (status == kStatusOk) status = curve.parametricCurve->SetParameters(0, 1, gamma);
        } else {
            status = curve.CreateFor(kCurveSignature);
            if (status == kStatusOk)
                status = k % 3 == 0 ? curve.curve->SetEntries(3, table)
                                    : curve.curve->SetEntries(1, gamma);
        }
        if (status != kStatusOk) return status;
    }
    return kStatusOk;
}

// A lutAToB/lutBToA table with every curve set, and with matrix and a 2-point CLUT when
// full is set.
iccStatus BuildSmallMlut(iccMlutType& lut, uint32_t signature, uint32_t inputs, uint32_t outputs,
                         bool full) {
    iccStatus status = lut.SetStructure(signature, inputs, outputs, true, full, full, full, full);
    for (auto* set : {&lut.bCurves, &lut.mCurves, &lut.aCurves})
        if (status == kStatusOk) status = FillCurveSet(*set);
    if (status != kStatusOk) return status;
    for (size_t k = 0; k < lut.matrix.size(); ++k) lut.matrix[k] = k % 4 == 0 ? 0x10000 : 0;
    if (lut.clut) {
        const uint8_t grid[kMaxClutInputs] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
        status = lut.clut->SetLayout(inputs, outputs, 2, grid);
        if (status != kStatusOk) return status;
        for (uint32_t k = 0; k < lut.clut->valueCount; ++k) lut.clut->SetValue(k, k * 4099);
    }
    return lut.Encode();
}

void ExportSmallTables(const fs::path& out) {
    iccLut8Type lut8;
    if (lut8.SetDimensions(3, 3, 2) == kStatusOk) ExportLutSeed(lut8, out, "small-mft1.txt");
    iccLut16Type lut16;
    if (lut16.SetDimensions(3, 4, 3, 2, 2) == kStatusOk)
        ExportLutSeed(lut16, out, "small-mft2.txt");
    iccLut16Type noGrid;
    if (noGrid.SetDimensions(1, 2, 1, 2, 0) == kStatusOk)
        ExportLutSeed(noGrid, out, "no-grid-mft2.txt");

    iccMlutType aToB;
    if (BuildSmallMlut(aToB, kLutAToBSignature, 2, 3, true) == kStatusOk)
        ExportMlutSeed(aToB, out, "small-mAB.txt");
    iccMlutType bToA;
    if (BuildSmallMlut(bToA, kLutBToASignature, 3, 1, false) == kStatusOk)
        ExportMlutSeed(bToA, out, "curves-only-mBA.txt");

    const double ramp[] = {0, 20000, 65535};
    iccCurve table;
    if (table.CreateFor(kCurveSignature) == kStatusOk &&
        table.curve->SetEntries(3, ramp) == kStatusOk)
        ExportCurveSeed(table, out, "small-curv.txt");
    const double sRGB[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    iccCurve function;
    if (function.CreateFor(kParametricCurveSignature) == kStatusOk &&
        function.parametricCurve->SetParameters(3, 5, sRGB) == kStatusOk)
        ExportCurveSeed(function, out, "small-para.txt");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT PROFILE...\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    ExportSmallTables(out);
    for (int k = 2; k < argc; ++k) ExportProfile(argv[k], out);
    return 0;
}
