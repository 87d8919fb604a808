// A profile from outside, saved to memory and read back.
#include "fuzz/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AbortOnFaults(ProfileRoundTripDriver(data, size));
    return 0;
}
