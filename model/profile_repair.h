// Mends for the validator's findings: for each finding whose mend is certain, an edit that
// changes only what the finding names; every other finding is listed as needing a person,
// with the reason. Nothing is guessed: a copyright text is added only when the user gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/profile.h"
#include "model/profile_edit.h"
#include "model/validate.h"

struct iccRepairOptions {
    // The text a profile without a copyright tag is given (ASCII).
    std::optional<std::string> copyright;
};

enum class iccMendKind {
    // No certain mend: a person has to decide.
    NeedsPerson,
    // An edit of the profile in memory.
    Edit,
    // Done by the write of the repaired profile, which lays out every tag on a multiple of
    // four bytes with zeros between them and sets the size field and the profile ID.
    Layout,
};

struct iccRepair {
    iccFinding finding;
    iccMendKind kind = iccMendKind::NeedsPerson;
    // What the mend does, or why the finding needs a person.
    std::string text;

    bool Mendable() const { return kind != iccMendKind::NeedsPerson; }
};

// The codes of the findings that have a certain mend, for some profiles or for all.
std::vector<std::string> MendableCodes();

// The profile's findings (validated with the bytes it was read from), each with its mend.
std::vector<iccRepair> PlanRepairs(iccProfileRW& profile, std::span<const uint8_t> fileBytes,
                                   const iccRepairOptions& options = {});

// Applies one mend to the profile in memory; a Layout mend changes nothing until the write.
// The mend's tag is the entry the finding names, so mends that remove entries are applied by
// ApplyRepairs after the others.
iccStatus ApplyRepair(iccProfileRW& profile, const iccRepair& repair,
                      const iccRepairOptions& options = {});
// Applies every mendable repair of the list, removals of entries last.
iccStatus ApplyRepairs(iccProfileRW& profile, const std::vector<iccRepair>& repairs,
                       const iccRepairOptions& options = {});

// Each mendable repair of the list as one undo step named after its finding ("Mend
// header-reserved-nonzero"), in the order ApplyRepairs applies them.
std::vector<iccEdit> RepairSteps(const std::vector<iccRepair>& repairs,
                                 const iccRepairOptions& options = {});

// The bytes of a repaired or converted profile: tags laid out, the header's date kept and no
// tag added that the profile does not hold.
iccStatus WriteRepairedProfile(iccProfileRW& profile, std::vector<uint8_t>& out);

// Replaces the bytes of entry index (and of the entries that share its block).
iccStatus ReplaceTagBytes(iccProfileRW& profile, int32_t index, std::span<const uint8_t> bytes);
// Removes entry index from the tag table; entries that shared its block keep the bytes.
void RemoveTagEntry(iccProfileRW& profile, int32_t index);
