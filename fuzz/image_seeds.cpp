// Writes the seeds of the image fuzz target: a small image of each format carrying a profile,
// and one without.
// Usage: fuzz_image_seeds OUT RGB_PROFILE CMYK_PROFILE
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/images/image_samples.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, and main then passes
// that vector on as an empty profile.
ByteVector ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(in), {});
}

// Nothing is written for an empty vector, so an image that came out without bytes does not become
// a zero-length seed.
void Keep(const fs::path& folder, const std::string& name, const ByteVector& bytes) {
    if (bytes.empty()) return;
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    fs::path folder = fs::path(argv[1]) / "image_profiles";
    fs::create_directories(folder);
    ByteVector rgb = ReadAll(argv[2]), cmyk = ReadAll(argv[3]);
    Pixels colour = TestPixels(16, 16, 3), ink = TestPixels(16, 16, 4);
    Keep(folder, "rgb.jpg", MakeJpeg(colour, rgb));
    Keep(folder, "progressive.jpg", MakeJpeg(colour, rgb, true));
    Keep(folder, "cmyk.jpg", MakeJpeg(ink, cmyk));
    Keep(folder, "none.jpg", MakeJpeg(colour, {}));
    Keep(folder, "rgb.png", MakePng(colour, rgb));
    Keep(folder, "none.png", MakePng(colour, {}));
    // Two pages of different component counts, 3 and 4, each with its own profile. The two lists
    // go by position, so colour pairs with rgb and ink with cmyk.
    Keep(folder, "pages.tif", MakeTiff({colour, ink}, {rgb, cmyk}));
    Keep(folder, "rgb.webp", MakeWebP(colour, rgb));
    Keep(folder, "rgb.heic", MakeHeif(false, TestPixels(16, 16, 3), rgb));
    Keep(folder, "rgb.avif", MakeHeif(true, TestPixels(16, 16, 3), rgb));
    Keep(folder, "rgb.jxl", MakeJpegXl(colour, rgb));
    return 0;
}
