// What the text imports allocate is bounded by what the files really hold: a header that
// claims a huge table over a file whose size says it could hold one (a sparse file) must not
// make the import allocate for it. The largest single allocation of this program is watched
// through its own operator new.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "model/curve.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "tests/common/text_files.h"

namespace {

std::atomic<size_t> largestAllocation{0};

void* Allocate(size_t size) {
    size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

// The apparent size given to the sparse files: far more than any test may allocate.
constexpr uintmax_t kSparseSize = uintmax_t(1) << 31;
// What an import of a few kilobytes of real data may allocate at once.
constexpr size_t kAllowed = size_t(1) << 20;

// Real rows of "node v v v" for the first nodes, then a hole up to kSparseSize bytes.
void WriteSparseRows(const std::string& path, int rows, int values) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        text += std::to_string(r);
        for (int v = 0; v < values; ++v) text += " 1";
        text += "\n";
    }
    WriteText(path, text);
    fs::resize_file(path, kSparseSize);
}

template <typename Body>
size_t LargestAllocationOf(Body body) {
    largestAllocation = 0;
    body();
    return largestAllocation.load();
}

TEST(ImportAllocation, SparseLutFolderFailsOnItsDataNotOnAllocation) {
    struct Case {
        const char* what;
        std::string header;
        int inputs;
    };
    // A 3-input table of 255 grid points and 15 outputs: 248 MB for lut8, twice for lut16.
    const uint64_t nodes = 255ull * 255 * 255;
    const uint64_t lut8Bytes = 48 + 256 * 3 + nodes * 15 + 256 * 15;
    const uint64_t lut16Bytes = 52 + 2 * (2 * 3 + nodes * 15 + 2 * 15);
    const std::vector<Case> cases = {
        {"lut8",
         "icTagTypeSignature: mft1\nTag_Bytes: " + std::to_string(lut8Bytes) +
             "\nInputChan: 3\nOutputChan: 15\nClut_Size: 255\n",
         256},
        {"lut16",
         "icTagTypeSignature: mft2\nTag_Bytes: " + std::to_string(lut16Bytes) +
             "\nInputChan: 3\nOutputChan: 15\nInput_Entries: 2\nOutput_Entries: 2\n"
             "Clut_Size: 255\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder("prisolt-sparse");
        WriteText(folder.File("header.txt"), c.header);
        WriteText(folder.File("matrix.txt"), "0 1\n1 0\n2 0\n3 0\n4 1\n5 0\n6 0\n7 0\n8 1\n");
        std::string input, output;
        for (int r = 0; r < c.inputs; ++r) input += std::to_string(r) + " 0 0 0\n";
        for (int r = 0; r < c.inputs; ++r) {
            output += std::to_string(r);
            for (int v = 0; v < 15; ++v) output += " 0";
            output += "\n";
        }
        WriteText(folder.File("InputCurves.txt"), input);
        WriteText(folder.File("OutputCurves.txt"), output);
        WriteSparseRows(folder.File("clut.txt"), 500, 15);
        ASSERT_GE(fs::file_size(folder.File("clut.txt")), 15 * 2 * nodes);
        iccStatus status = kStatusOk;
        const size_t largest = LargestAllocationOf([&] {
            if (c.inputs == 256) {
                iccLut8Type lut;
                status = lut.ImportFromFolder(folder.path);
            } else {
                iccLut16Type lut;
                status = lut.ImportFromFolder(folder.path);
            }
        });
        EXPECT_EQ(status, kStatusFileError);
        EXPECT_LT(largest, kAllowed);
    }
}

TEST(ImportAllocation, SparseTextFilesOfTheOtherImportsFailOnTheirData) {
    TempFolder folder("prisolt-sparse");
    // A 'curv' that claims the largest table over a hole.
    const std::string curve = folder.File("curve.txt");
    WriteText(curve, "Data_Type: curv\nCount: 65536\n0 1\n1 2\n");
    fs::resize_file(curve, kSparseSize);
    iccStatus status = kStatusOk;
    size_t largest = LargestAllocationOf([&] {
        iccCurve holder;
        status = holder.ReadTextFile(curve);
    });
    EXPECT_EQ(status, kStatusFileError);
    EXPECT_LT(largest, kAllowed);

    // A lutAToB CLUT of 16 inputs of 255 points over a hole.
    std::string clut = "Data_Type: none\nInputChan: 16\nOutputChan: 1\nByteDepth: 1\nLUT_Size:\n";
    for (int k = 0; k < 16; ++k) clut += "InputChan: " + std::to_string(k) + " 255\n";
    clut += "Data_Begine:\n0 1\n1 1\n";
    const std::string clutPath = folder.File("clut.txt");
    WriteText(clutPath, clut);
    fs::resize_file(clutPath, kSparseSize);
    largest = LargestAllocationOf([&] {
        iccMlutClut table;
        status = table.ReadTextFile(clutPath);
    });
    EXPECT_NE(status, kStatusOk);
    EXPECT_LT(largest, kAllowed);
}

}  // namespace
