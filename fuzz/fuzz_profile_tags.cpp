// A profile from outside, loaded, every tag filled into its typed class, the header panel,
// tag table and hexadecimal dumps built from it, and the validator run over it and its bytes.
#include "fuzz/profile_custom_mutator.h"
#include "fuzz/profile_tags_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunProfileTags(data, size);
    return 0;
}
