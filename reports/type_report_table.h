// The reports of the newer tag types by type signature: one table that the main window's
// report launcher, the command line and the fuzzers share.
#pragma once

#include <cstdint>
#include <string>

#include "model/status.h"

// What a report needs beyond the tag's bytes.
struct TypeReportContext {
    uint32_t tagSignature = 0;  // the meaning of a 'sig ' tag
    uint32_t pcs = 0;           // the header's PCS, for colorant tables
};

// Whether a report of the table reads tags of this type.
bool HasTypeReport(uint32_t typeSignature);

// Decodes the bytes with the type's class and builds its report; the decoder's status when it
// refuses the bytes, kStatusNotSupported for a type the table does not hold.
iccStatus BuildTypeReport(uint32_t typeSignature, const TypeReportContext& context,
                          const uint8_t* bytes, uint32_t size, std::string& text);
