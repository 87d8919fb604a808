// Texts of the measurement and device tag reports: measurement, viewing conditions,
// technology, screening, device settings and output response. Each reads the tag's bytes in
// file order and never past their end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/signature_type.h"
#include "model/status.h"
#include "model/tag_type_registry.h"

inline constexpr uint32_t kMeasurementTagSize = 36;
inline constexpr uint32_t kViewingConditionsTagSize = 36;
inline constexpr uint32_t kTechnologyTagSize = 12;
// The fixed fields and one channel.
inline constexpr uint32_t kScreeningMinimumSize = 28;

// The name of a technology signature, or null when it is not one of the known ones.
const char* TechnologyName(uint32_t technology);

// Each report: -1001 when the tag is smaller than its minimum size, -1002 when its type
// signature is not the report's. One text per message box.
iccStatus MeasurementReport(const uint8_t* bytes, uint32_t size, std::string& text);
iccStatus ViewingConditionsReport(const uint8_t* bytes, uint32_t size, std::string& text);
iccStatus TechnologyReport(const uint8_t* bytes, uint32_t size, std::string& text);
// Channels are listed as far as the tag holds them.
iccStatus ScreeningReport(const uint8_t* bytes, uint32_t size, std::string& text);
// One text per platform, or the one text "Platform count = 0\n". The walk through the nested
// structures stops at the tag's end and after a platform or combination whose byte size is
// smaller than its own fixed fields (12 and 8 bytes), so a broken count cannot repeat one
// structure without end. -1001 when platforms are claimed but the first one does not fit.
iccStatus DeviceSettingsReport(const uint8_t* bytes, uint32_t size,
                               std::vector<std::string>& texts);
// The counts' text, then one text per measurement type; the walk stops at the tag's end.
iccStatus ResponseCurveReport(const uint8_t* bytes, uint32_t size, std::vector<std::string>& texts);
