// A profile from outside, loaded and every tag filled into its typed class.
#include "fuzz/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AbortOnFaults(ProfileTagsDriver(data, size));
    return 0;
}
