// Gamut outline and round-trip statistics of the corpus's largest CMYK profile, next to Little
// CMS transforming the same number of colours directly.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/gamut.h"
#include "colour/round_trip.h"

namespace {

// Reads every .icc and .icm file the packages list and keeps the largest whose header names CMYK.
// The result is empty when the pipe cannot be opened or no file qualifies.
std::vector<uint8_t> LargestCmykProfile() {
    std::vector<uint8_t> largest;
    std::FILE* pipe =
        popen("dpkg -L icc-profiles-free colord-data libgs-common argyll-ref 2>/dev/null", "r");
    if (!pipe) return largest;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string path(line);
        // For a line of nothing but line ends, find_last_not_of gives npos, and npos + 1 wraps to
        // 0, so the whole line is erased and the length check below skips it.
        path.erase(path.find_last_not_of("\r\n") + 1);
        if (path.size() < 4 ||
            (path.substr(path.size() - 4) != ".icc" && path.substr(path.size() - 4) != ".icm"))
            continue;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        // 132 bytes are the ICC header of 128 and the tag count; the check also keeps the read of
        // the colour space field at bytes 16 to 19 in range.
        if (bytes.size() < 132 || bytes.size() <= largest.size()) continue;
        if (std::string(bytes.begin() + 16, bytes.begin() + 20) == "CMYK") largest = bytes;
    }
    pclose(pipe);
    return largest;
}

// The search through the packages runs on the first call; later benchmarks share its bytes.
const std::vector<uint8_t>& Cmyk() {
    static const std::vector<uint8_t> bytes = LargestCmykProfile();
    return bytes;
}

void GamutOutline(benchmark::State& state) {
    // Built before the loop, so the figure covers ComputeGamut without the evaluator's
    // construction.
    ColourEvaluator evaluator(Cmyk());
    for (auto _ : state) {
        GamutResult gamut = ComputeGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC);
        benchmark::DoNotOptimize(gamut.volume);
    }
}
BENCHMARK(GamutOutline)->Unit(benchmark::kMillisecond);

// The anchor: Little CMS alone turning the gamut's grid into Lab and XYZ.
void LittleCmsGridTransform(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = Cmyk();
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Little CMS writes an 8-byte double as BYTES_SH(0), because 8 does not fit the field's three
    // bits.
    const cmsUInt32Number format =
        FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(4) | BYTES_SH(0);
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    cmsHTRANSFORM toLab =
        cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, flags);
    cmsHTRANSFORM toXyz =
        cmsCreateTransform(profile, format, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, flags);
    const std::vector<double> grid = DeviceGrid(4, kCloudStepsFourChannels);
    // Four device values go in and three come out per colour: 8 doubles of grid are 2 colours and
    // need 6 doubles here. Both transforms write to this buffer, the second over the first.
    std::vector<double> out(grid.size() / 4 * 3);
    for (auto _ : state) {
        cmsDoTransform(toLab, grid.data(), out.data(), cmsUInt32Number(grid.size() / 4));
        cmsDoTransform(toXyz, grid.data(), out.data(), cmsUInt32Number(grid.size() / 4));
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(toXyz);
    cmsCloseProfile(lab);
    cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
}
BENCHMARK(LittleCmsGridTransform)->Unit(benchmark::kMillisecond);

void RoundTripStatistics(benchmark::State& state) {
    for (auto _ : state) {
        // Unlike in GamutOutline, the evaluator is built inside the loop, so its construction is
        // part of the time.
        ColourEvaluator evaluator(Cmyk());
        RoundTripReport report = EvaluateRoundTrips(evaluator);
        benchmark::DoNotOptimize(report.ok);
    }
}
BENCHMARK(RoundTripStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
