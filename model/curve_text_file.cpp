// The curve text files: "Data_Type: curv" tables or gammas and "Data_Type: para" functions.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/text_line_reader.h"

namespace {

constexpr std::string_view kCurveKind = "Data_Type: curv";
constexpr std::string_view kParametricKind = "Data_Type: para";
// A gamma is stored as a u8Fixed8Number; these are the values that round into its range.
constexpr double kMinGamma = -0.5 / 256;
// 65535.5 / 256 is about 255.998047: a value just below it still rounds to code 65535, while the
// limit itself would round to 65536, past 16 bits.
constexpr double kMaxGamma = 65535.5 / 256;

// token keeps the word just read, so the caller can name it in a refusal of its own. Running out
// of tokens returns false without filling fault.
bool ReadFiniteToken(iccTextLineReader& in, iccTextFault* fault, std::string_view& token,
                     double& value) {
    if (!in.NextToken(token)) return false;
    if (!ParseDouble(token, value)) return in.Refuse(fault, token, "is not a finite number");
    return true;
}

// The lines after "Data_Type: curv".
iccStatus ReadCurveBody(iccCurveType& curve, iccTextLineReader& in, iccTextFault* fault) {
    std::string line;
    uint32_t count = 0;
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "Count", count))
        return kStatusFileError.Because("curve text: no Count line after Data_Type");
    // Tested before any value is read, so a huge count costs nothing; 65536 is the largest that
    // passes.
    if (count > kMaxCurveTextEntries) {
        in.Refuse(fault, std::to_string(count),
                  "is out of range (0 to " + std::to_string(kMaxCurveTextEntries) + ")");
        return kStatusFileError.Because("curve text: Count out of range");
    }
    // The values are collected as they are read: a count the file does not back with
    // values fails when the tokens run out, not with an allocation for all of them.
    std::vector<double> values;
    std::string_view token;
    // A single entry is a gamma and comes without the position that table values carry.
    if (count == 1) {
        double gamma = 0;
        if (!ReadFiniteToken(in, fault, token, gamma))
            return kStatusFileError.Because("curve text: no finite gamma after Count: 1");
        // The lower limit is inclusive, the upper exclusive: -0.001 passes, as -0.256 of a 256th
        // rounds to 0, while 256 is refused.
        if (gamma < kMinGamma || gamma >= kMaxGamma) {
            in.Refuse(fault, token, "is out of range (0 to 255.996094)");
            return kStatusFileError.Because("curve text: gamma out of range");
        }
        values.push_back(gamma);
    } else {
        // Only a first estimate of the room: a larger count is still read in full, the vector
        // growing as values arrive.
        values.reserve(std::min<size_t>(count, kMostReservedValueBytes / sizeof(double)));
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t position = 0;
            // NextToken and ParseUnsigned take over when NextShortUnsigned delivers no number, so
            // a position is refused only after both ways fail.
            if (!in.NextShortUnsigned(UINT32_MAX, position) &&
                (!in.NextToken(token) || !ParseUnsigned(token, position)))
                return kStatusFileError.Because("curve text: a table line without its position");
            // Positions must run 0, 1, 2 without gaps, so a lost or repeated line is noticed:
            // after 0 and 1, a 3 is refused.
            if (position != i)
                return kStatusFileError.Because("curve text: table positions out of order");
            // A table's values are integers, each exactly a double.
            uint32_t integer = 0;
            double value = 0;
            // A fractional value is accepted through ReadFiniteToken; SetEntries later rounds and
            // clamps it, 12.5 becoming 13.
            if (in.NextShortUnsigned(UINT32_MAX, integer))
                value = double(integer);
            else if (!ReadFiniteToken(in, fault, token, value))
                return kStatusFileError.Because("curve text: a table line without a finite value");
            values.push_back(value);
        }
    }
    // The curve is first touched here, so text refused above leaves it as it was. For count 0 the
    // list is empty and SetEntries does not read the pointer.
    return curve.SetEntries(count, values.data());
}

// The kind after Data_Type: is not compared here; ReadCurveBody goes by the Count line that must
// follow.
iccStatus ReadCurveText(iccCurveType& curve, iccTextLineReader& in, iccTextFault* fault) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, "Data_Type:"))
        return kStatusFileError.Because("curve text: the first line is not Data_Type");
    return ReadCurveBody(curve, in, fault);
}

// The lines after "Data_Type: para".
iccStatus ReadParametricBody(iccParametricCurveType& curve, iccTextLineReader& in,
                             iccTextFault* fault) {
    std::string line;
    uint32_t type = 0;
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "Type:", type))
        return kStatusFileError.Because("parametric text: no Type line after Data_Type");
    // The function type is a 16-bit field.
    if (type > 0xFFFF) {
        in.Refuse(fault, std::to_string(type), "is out of range (0 to 65535)");
        return kStatusFileError.Because("parametric text: Type out of range");
    }
    uint32_t count = 0;
    if (!in.ReadLine(line) || !ParseKeywordNumber(line, "Count:", count))
        return kStatusFileError.Because("parametric text: no Count line after Type");
    // Bounds the writes into values below, which has room for kMaxParameters numbers. Whether the
    // count suits the type is not tested here; both go on to SetParameters.
    if (count < 1 || count > uint32_t(kMaxParameters)) {
        in.Refuse(fault, std::to_string(count), "is out of range (1 to 7)");
        return kStatusFileError.Because("parametric text: Count out of range");
    }
    // Zeroed, so places beyond count hold 0 rather than indeterminate values when SetParameters
    // receives the array.
    double values[kMaxParameters] = {};
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.ReadLine(line))
            return kStatusFileError.Because("parametric text: fewer parameter lines than Count");
        const auto words = SplitWords(line);
        uint32_t position = 0;
        // The size test must come first, as words[0] and words[1] exist only if it passes. Words
        // after the second are ignored.
        if (words.size() < 2 || !ParseUnsigned(words[0], position) || position != i)
            return kStatusFileError.Because(
                "parametric text: a parameter line without its position and value, or out of "
                "order");
        if (!ParseDouble(words[1], values[i])) {
            in.Refuse(fault, words[1], "is not a finite number");
            return kStatusFileError.Because("parametric text: a parameter is not a finite number");
        }
        if (!FitsS15Fixed16(values[i])) {
            in.Refuse(fault, words[1], "is out of range (-32768 to 32767.999985)");
            return kStatusFileError.Because("parametric text: a parameter out of range");
        }
    }
    return curve.SetParameters(type, int32_t(count), values);
}

// Unlike ReadCurveText it insists on the kind, so a 'curv' text is refused at its first line.
iccStatus ReadParametricText(iccParametricCurveType& curve, iccTextLineReader& in,
                             iccTextFault* fault) {
    std::string line;
    if (!in.ReadLine(line) || !StartsWith(line, kParametricKind))
        return kStatusFileError.Because("parametric text: the first line is not Data_Type: para");
    return ReadParametricBody(curve, in, fault);
}

}  // namespace

iccStatus iccCurveType::WriteTextFile(const std::string& path) const {
    iccTextFileWriter out;
    if (const iccStatus opened = out.Open(path); opened.failed()) return opened;
    out.Write("Data_Type: curv\n");
    out.Printf("Count: %u\n", entryCount);
    // Count 1 writes gamma, because entries is empty then; an identity ends after Count: 0.
    // Neighbouring gamma codes lie 1/256, about 0.0039, apart, so six decimals keep them distinct.
    if (entryCount == 1) {
        out.WriteFixed6(gamma);
        out.Write("\n");
    } else {
        for (size_t i = 0; i < entries.size(); ++i) {
            out.WriteUnsigned(i);
            out.Write(" ");
            out.WriteUnsigned(entries[i]);
            out.Write("\n");
        }
    }
    return out.Close();
}

// Lines and the value list may throw while they grow; the catch turns that into a status, so
// callers need no handler for it.
iccStatus iccCurveType::ReadTextFile(const std::string& path, iccTextFault* fault) {
    try {
        iccTextLineReader in;
        if (const iccStatus opened = in.Open(path); opened.failed()) return opened;
        return ReadCurveText(*this, in, fault);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccParametricCurveType::WriteTextFile(const std::string& path) const {
    // A function type without a parameter layout could not be read back.
    if (parameterCount < 0 || parameters.size() < size_t(parameterCount))
        return kStatusNotSupported.Because(
            "parametricCurve: fewer parameters than its function needs");
    iccTextFileWriter out;
    if (const iccStatus opened = out.Open(path); opened.failed()) return opened;
    out.Write("Data_Type: para\n");
    out.Printf("Type: %u\n", unsigned(functionType));
    out.Printf("Count: %u\n", unsigned(parameterCount));
    for (int32_t i = 0; i < parameterCount; ++i)
        out.Write(std::to_string(i) + " " + FormatFixed6(parameters[i]) + "\n");
    return out.Close();
}

iccStatus iccParametricCurveType::ReadTextFile(const std::string& path, iccTextFault* fault) {
    try {
        iccTextLineReader in;
        if (const iccStatus opened = in.Open(path); opened.failed()) return opened;
        return ReadParametricText(*this, in, fault);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}

iccStatus iccCurve::WriteTextFile(const std::string& path) const {
    if (curve) return curve->WriteTextFile(path);
    if (parametricCurve) return parametricCurve->WriteTextFile(path);
    return kStatusFailed.Because("curve: holds no curve to write");
}

iccStatus iccCurve::ReadTextFile(const std::string& path, iccTextFault* fault) {
    // The old curve is given up before the file is opened, so a path that cannot be opened leaves
    // the holder empty.
    Release();
    try {
        // The first line names the kind; the same reader then goes on with that kind's lines.
        iccTextLineReader in;
        std::string first;
        if (const iccStatus opened = in.Open(path); opened.failed()) return opened;
        if (!in.ReadLine(first)) return kStatusFileError.Because("curve text: the file is empty");
        iccStatus status;
        // The first line is used up by now, hence the body readers: ReadCurveText would take the
        // next line for Data_Type and refuse the file.
        if (StartsWith(first, kCurveKind)) {
            status = CreateFor(kCurveSignature);
            if (status.ok()) status = ReadCurveBody(*curve, in, fault);
        } else if (StartsWith(first, kParametricKind)) {
            status = CreateFor(kParametricCurveSignature);
            if (status.ok()) status = ReadParametricBody(*parametricCurve, in, fault);
        } else {
            return kStatusFileError.Because(
                "curve text: the first line is neither Data_Type: curv nor Data_Type: para");
        }
        // Reached after a refused body too: the holder then keeps the newly made object, and size
        // stays 0.
        if (status.ok()) size = curve ? curve->size : parametricCurve->size;
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}
