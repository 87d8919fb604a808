// The validator's working state, shared by its source files: the profile, the bytes it was
// read from and the findings so far. Not used outside model/validate*.cpp.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "model/validate.h"

class iccValidationChecker {
public:
    // Keeps a reference and a view, not copies; the profile and the bytes must outlive the
    // checker.
    iccValidationChecker(iccProfileRW& profile, std::span<const uint8_t> fileBytes)
        : profile_(profile), fileBytes_(fileBytes) {}

    std::vector<iccFinding> Run();
    // Says first that the loader refused the bytes and why; the checks then read what the
    // salvaging read kept.
    void ReportDamage(iccStatus refusal);

private:
    void CheckHeader();
    void CheckIlluminant();
    void CheckProfileId();
    void CheckTagCount();
    void CheckTagTable();
    void CheckGap(uint64_t begin, uint64_t end);
    void CheckDuplicates();
    void CheckRequiredTags();
    void CheckAllowedType(int32_t index, uint32_t type);
    void CheckTag(int32_t index);
    // Each returns whether it found a fault of the structure.
    bool CheckStructure(int32_t index, uint32_t type, std::span<const uint8_t> bytes);
    bool CheckText(int32_t index, std::span<const uint8_t> bytes);
    bool CheckTextDescription(int32_t index, std::span<const uint8_t> bytes);
    bool CheckMultiLocalized(int32_t index, std::span<const uint8_t> bytes);
    bool CheckCurve(int32_t index, std::span<const uint8_t> bytes);
    bool CheckParametric(int32_t index, std::span<const uint8_t> bytes);
    bool CheckXYZ(int32_t index, std::span<const uint8_t> bytes);
    bool CheckArray(int32_t index, std::span<const uint8_t> bytes);
    bool CheckLut(int32_t index, uint32_t type, std::span<const uint8_t> bytes);
    bool CheckMlut(int32_t index, std::span<const uint8_t> bytes);
    bool CheckChromaticity(int32_t index, std::span<const uint8_t> bytes);
    bool CheckFixedSize(int32_t index, uint32_t type, std::span<const uint8_t> bytes);
    void CheckDecode(int32_t index, uint32_t type, std::span<const uint8_t> bytes);
    void CheckColourSense();
    void CheckColorants();
    void CheckChromaticAdaptation();
    void CheckTrcs();
    void CheckWhiteAndBlack();
    void CheckLutChannels();

    bool IsVersion4() const;
    // Where the profile ends in the file's bytes: the file's end, or its size field when the
    // profile lies complete before further bytes.
    uint64_t ProfileLength() const;
    bool ReportedShare(int32_t index) const;
    void MarkShared(int32_t index);

    // Gives 64-bit values the exact type that %llu expects, since uint64_t may be unsigned long on
    // some platforms.
    static unsigned long long Ull(uint64_t v) { return v; }

    template <typename... Args>
    void Report(iccFindingCode code, int32_t tagIndex, Args... args) {
        ReportWithClause(code, tagIndex, nullptr, args...);
    }

    // clause, when given, stands for the table's (the required tags' clause depends on the
    // device class and version).
    template <typename... Args>
    void ReportWithClause(iccFindingCode code, int32_t tagIndex, const char* clause, Args... args) {
        const iccFindingKind& kind = FindingKind(code);
        iccFinding finding;
        finding.severity = kind.severity;
        finding.code = kind.code;
        finding.tagIndex = tagIndex;
        if (tagIndex >= 0) finding.tag = profile_.tags[size_t(tagIndex)].signature;
        finding.clause = clause ? clause : kind.clause;
        if constexpr (sizeof...(Args) == 0) {
            finding.message = kind.format;
        } else {
            char text[512];
            std::snprintf(text, sizeof text, kind.format, args...);
            finding.message = text;
        }
        findings_.push_back(std::move(finding));
    }

    iccProfileRW& profile_;
    std::span<const uint8_t> fileBytes_;
    std::vector<iccFinding> findings_;
    std::vector<int32_t> shareReported_;
    // A version 5 (iccMAX) profile: only the checks of the file's structure apply.
    bool iccMax_ = false;
};
