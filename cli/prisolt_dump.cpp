// Prints the decoded header and tag table of a profile.
#include <cstdio>
#include <string>

#include "model/md5.h"
#include "model/profile.h"

namespace {

// Signature fields are printed as text, while version, flags, model and attributes stay in
// hexadecimal, so their raw bits can be read off.
void PrintHeader(const iccHeader& h) {
    std::printf("Size:             %u\n", h.size);
    std::printf("CMM type:         %s\n", SignatureToText(h.cmmType).c_str());
    std::printf("Version:          0x%x\n", h.version);
    std::printf("Device class:     %s\n", SignatureToText(h.deviceClass).c_str());
    std::printf("Colour space:     %s\n", SignatureToText(h.colorSpace).c_str());
    std::printf("PCS:              %s\n", SignatureToText(h.pcs).c_str());
    std::printf("Date:             %u/%u/%u, %u:%u:%u\n", h.dateTime.year, h.dateTime.month,
                h.dateTime.day, h.dateTime.hours, h.dateTime.minutes, h.dateTime.seconds);
    std::printf("Platform:         %s\n", SignatureToText(h.platform).c_str());
    std::printf("Flags:            0x%08x\n", h.flags);
    std::printf("Manufacturer:     %s\n", SignatureToText(h.manufacturer).c_str());
    std::printf("Model:            0x%x\n", h.model);
    std::printf("Attributes:       0x%08x 0x%08x\n", h.attributes[0], h.attributes[1]);
    std::printf("Rendering intent: %u\n", h.renderingIntent);
    // The illuminant is stored as signed 16.16 fixed point: a stored 63190 is 63190 / 65536 and
    // prints as 0.96420.
    std::printf("Illuminant:       X=%1.5f, Y=%1.5f, Z=%1.5f\n",
                S15Fixed16ToDouble(h.illuminant[0]), S15Fixed16ToDouble(h.illuminant[1]),
                S15Fixed16ToDouble(h.illuminant[2]));
    std::printf("Creator:          %s\n", SignatureToText(h.creator).c_str());
    std::printf("Profile ID:       %s\n", ProfileIDToText(h.profileID).c_str());
}

// Rows follow the table's order and are not merged, so two tags that share data appear as two rows
// with the same offset. The type is not part of a table entry and is asked for separately, by
// index.
void PrintTagTable(iccProfileRW& profile) {
    std::printf("\n%d tags\n", profile.tagCount);
    std::printf("  #  sig   type        offset        size\n");
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const iccTagEntry& e = profile.tags[i];
        std::printf("%3d  %-4s  %-4s  %12u  %10u\n", i, SignatureToText(e.signature).c_str(),
                    SignatureToText(profile.GetTagTypeSignature(i)).c_str(), e.offset, e.size);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The exit codes are this program's own: 2 is a missing argument and 1 an unreadable profile,
    // whereas prisolt-cli uses 64 and 2 for these. Arguments after the first are ignored.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROFILE.icc\n", argv[0]);
        return 2;
    }
    iccProfileRW profile;
    const iccStatus status = profile.LoadFromFile(argv[1]);
    // Negative statuses alone count as failure. The test comes before any output to stdout, so a
    // failed load prints nothing there.
    if (status < 0) {
        std::fprintf(stderr, "%s: cannot read the profile (status %d)\n", argv[1], status.code());
        return 1;
    }
    std::printf("%s\n\n", argv[1]);
    PrintHeader(profile.header);
    PrintTagTable(profile);
    return 0;
}
