// The curve text files: "Data_Type: curv" tables or gammas and "Data_Type: para" functions.
#include <new>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/text_line_reader.h"

namespace {

constexpr std::string_view kCurveKind = "Data_Type: curv";
constexpr std::string_view kParametricKind = "Data_Type: para";

iccStatus ReadCurveText(iccCurveType& curve, iccTextLineReader& in) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, "Data_Type:")) return kStatusFileError;
    uint32_t count = 0;
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "Count", count)) return kStatusFileError;
    if (count > kMaxCurveTextEntries) return kStatusFileError;
    std::vector<double> values(count);
    std::string token;
    if (count == 1) {
        if (!in.NextToken(token) || !ParseDouble(token, values[0])) return kStatusFileError;
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t position = 0;
            if (!in.NextToken(token) || !ParseUnsigned(token, position) || position != i)
                return kStatusFileError;
            if (!in.NextToken(token) || !ParseDouble(token, values[i])) return kStatusFileError;
        }
    }
    return curve.SetEntries(count, values.data());
}

iccStatus ReadParametricText(iccParametricCurveType& curve, iccTextLineReader& in) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, kParametricKind)) return kStatusFileError;
    uint32_t type = 0;
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "Type:", type)) return kStatusFileError;
    uint32_t count = 0;
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "Count:", count)) return kStatusFileError;
    if (count < 1 || count > uint32_t(kMaxParameters)) return kStatusFileError;
    double values[kMaxParameters] = {};
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.ReadLine(line)) return kStatusFileError;
        const auto words = SplitWords(line);
        uint32_t position = 0;
        if (words.size() < 2 || !ParseUnsigned(words[0], position) || position != i ||
            !ParseDouble(words[1], values[i]))
            return kStatusFileError;
    }
    return curve.SetParameters(type & 0xFFFF, int32_t(count), values);
}

}  // namespace

iccStatus iccCurveType::WriteTextFile(const std::string& path) const {
    iccTextFileWriter out;
    if (out.Open(path) != kStatusOk) return kStatusFileError;
    out.Write("Data_Type: curv\n");
    out.Printf("Count: %u\n", entryCount);
    if (entryCount == 1) {
        out.Write(FormatFixed6(gamma) + "\n");
    } else {
        for (size_t i = 0; i < entries.size(); ++i)
            out.Printf("%u %u\n", unsigned(i), unsigned(entries[i]));
    }
    return out.Close();
}

iccStatus iccCurveType::ReadTextFile(const std::string& path) {
    try {
        iccTextLineReader in;
        if (in.Open(path) != kStatusOk) return kStatusFileError;
        return ReadCurveText(*this, in);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccParametricCurveType::WriteTextFile(const std::string& path) const {
    // A function type without a parameter layout could not be read back.
    if (parameterCount < 0 || parameters.size() < size_t(parameterCount))
        return kStatusNotSupported;
    iccTextFileWriter out;
    if (out.Open(path) != kStatusOk) return kStatusFileError;
    out.Write("Data_Type: para\n");
    out.Printf("Type: %u\n", unsigned(functionType));
    out.Printf("Count: %u\n", unsigned(parameterCount));
    for (int32_t i = 0; i < parameterCount; ++i)
        out.Write(std::to_string(i) + " " + FormatFixed6(parameters[i]) + "\n");
    return out.Close();
}

iccStatus iccParametricCurveType::ReadTextFile(const std::string& path) {
    try {
        iccTextLineReader in;
        if (in.Open(path) != kStatusOk) return kStatusFileError;
        return ReadParametricText(*this, in);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccCurve::WriteTextFile(const std::string& path) const {
    if (curve) return curve->WriteTextFile(path);
    if (parametricCurve) return parametricCurve->WriteTextFile(path);
    return kStatusFailed;
}

iccStatus iccCurve::ReadTextFile(const std::string& path) {
    Release();
    std::string first;
    try {
        iccTextLineReader in;
        if (in.Open(path) != kStatusOk) return kStatusFileError;
        if (!in.ReadLine(first)) return kStatusFileError;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    iccStatus status;
    if (StartsWith(first, kCurveKind)) {
        status = CreateFor(kCurveSignature);
        if (status == kStatusOk) status = curve->ReadTextFile(path);
    } else if (StartsWith(first, kParametricKind)) {
        status = CreateFor(kParametricCurveSignature);
        if (status == kStatusOk) status = parametricCurve->ReadTextFile(path);
    } else {
        return kStatusFileError;
    }
    if (status == kStatusOk) size = curve ? curve->size : parametricCurve->size;
    return status;
}
