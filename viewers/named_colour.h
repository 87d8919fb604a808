// The namedColor2 ('ncl2') tag as the named colour viewer reads it: the conversion of a copy of
// the tag to host order, bounded reads of its header and colour records, and their texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/status.h"
#include "model/tag_type_registry.h"

inline constexpr uint32_t kNamedColor2Signature = kTypeNamedColor2;
// Signature, reserved, flag, count, device count, prefix and suffix.
inline constexpr uint64_t kNamedColorHeaderSize = 84;
inline constexpr uint64_t kColourNameSize = 32;
// Root name and three PCS values; the device values follow.
inline constexpr uint64_t kColourRecordBase = 38;
// The viewer shows at most this many device values.
inline constexpr uint32_t kShownDeviceValues = 8;

// Turns a copy of the tag (file order) to host order in place: the signature, the flag and
// the counts, then every PCS and device value of every record; names stay as they are. Only
// whole numbers inside the bytes are touched. kStatusWrongImageType when it is not 'ncl2'.
iccStatus NamedColorToHostOrder(std::vector<uint8_t>& image);

struct NamedColorHeader {
    uint32_t vendorFlag = 0;
    uint32_t count = 0;
    uint32_t deviceCount = 0;
    std::string prefix, suffix;
};
// The header of a host-order image; fields beyond the bytes read as 0 or empty.
NamedColorHeader ReadNamedColorHeader(const std::vector<uint8_t>& image);

struct NamedColorRecord {
    std::string rootName;
    // How many of the three PCS values and of the first eight device values lie in the bytes.
    uint32_t pcsCount = 0;
    uint16_t pcs[3] = {};
    std::vector<uint16_t> device;
};
// Record n of a host-order image with deviceCount values per record; what lies beyond the
// bytes is left out (a record wholly outside them reads empty).
NamedColorRecord ReadNamedColorRecord(const std::vector<uint8_t>& image, uint32_t deviceCount,
                                      uint32_t n);

// Texts of the viewer.
std::string VendorFlagText(uint32_t flag);  // "%#x"
std::string CountText(uint32_t count);      // "%u"
// The labels of the three PCS rows for the profile's PCS.
std::vector<std::string> PcsLabelTexts(uint32_t pcsSignature);
// PCS value k (0 to 2) as "%u (%6.3f)": percent for an XYZ PCS, L*, a* or b* otherwise.
std::string PcsValueText(uint32_t pcsSignature, int k, uint16_t value);
// A device value and the same on an 8-bit scale, "%5u (%3d)".
std::string DeviceValueText(uint16_t value);
// The largest colour index, 0 when there are no colours.
int64_t LastColourIndex(uint32_t count);
// The index a scroll action (SB_*) leads to from position p.
int64_t ScrolledColourIndex(unsigned code, int64_t p, int64_t thumb, uint32_t count);
// The message for an index above the last one: "ERROR: Maximum index is %d\n".
std::string MaximumIndexText(int64_t lastIndex);
