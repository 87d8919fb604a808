// One tag of a registered type inside a valid profile, through everything the profile target
// does. Run as fuzz_tag_<type> (a link of this program named by fuzz/CMakeLists.txt for every
// type of the registry) the input is the tag's bytes after its type prefix; run under its own
// name the input's first byte picks the type. -list_types prints the types' target names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/profile_tags_target.h"
#include "fuzz/tag_type_target.h"

namespace {

const TagTypeRow* fixedType = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int k = 1; k < *argc; ++k)
        if (std::strcmp((*argv)[k], "-list_types") == 0) {
            for (const TagTypeRow* row : FuzzedTagTypes())
                std::printf("%s\n", TagTypeTargetName(row->signature).c_str());
            std::exit(0);
        }
    fixedType = TagTypeOfTargetName((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TagTypeRow* type = fixedType;
    std::span<const uint8_t> body(data, size);
    if (!type) {
        if (size == 0) return 0;
        const std::vector<const TagTypeRow*> types = FuzzedTagTypes();
        type = types[data[0] % types.size()];
        body = body.subspan(1);
    }
    const std::vector<uint8_t> profile = ProfileAroundTag(*type, body);
    RunProfileTags(profile.data(), profile.size());
    return 0;
}
