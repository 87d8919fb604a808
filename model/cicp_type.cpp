/*
 * Decodes and writes four one-byte video code points and gives names for three of them. Decode
 * settles which of two layouts the tag has and records it in wide, which Write and GetRequiredSize
 * then follow. Code values are not checked: an unknown one is stored and written as it is, and
 * shows up only as a null from the name functions.
 */
#include "model/cicp_type.h"

void iccCicpType::Clear() {
    colourPrimaries = transferCharacteristics = matrixCoefficients = videoFullRangeFlag = 0;
    // Without this a reused object would go on writing the four extra zero bytes.
    wide = false;
    iccTagType::Clear();
}

iccStatus iccCicpType::Decode() {
    if (CheckTypeSignature(kTypeCicp).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    // Only a tag of exactly 16 bytes whose bytes 8 to 11 are zero is taken for the wide
    // layout; any other tag has its codes at bytes 8 to 11.
    bool isWide = false;
    if (in.size() == kCicpWideTagSize) {
        // Starts non-zero so that only four zero bytes actually read can select the wide layout.
        uint32_t between = 1;
        in.seek(kTagPrefixSize);
        in.u32(between);
        isWide = between == 0;
    }
    // The probe has moved the cursor to byte 12, so the narrow layout must seek back to 8. A
    // 16-byte tag with 9, 16, 9, 1 at byte 8 is narrow and read from there; with four zeros there,
    // the codes come from bytes 12 to 15.
    if (!in.seek(isWide ? kCicpWideTagSize - 4 : kTagPrefixSize))
        return Corrupt("cicp: tag ends before its codes");
    // Collected locally first, so a tag that ends after two codes does not leave the fields half
    // changed.
    uint8_t codes[4];
    for (auto& code : codes)
        if (!in.u8(code)) return Corrupt("cicp: tag ends before its codes");
    colourPrimaries = codes[0];
    transferCharacteristics = codes[1];
    matrixCoefficients = codes[2];
    videoFullRangeFlag = codes[3];
    wide = isWide;
    return kStatusOk;
}

iccStatus iccCicpType::Write(ByteWriter& out) const {
    WritePrefix(out);
    // A 16-byte tag decoded as narrow comes out as 12 bytes: what followed its codes is not kept.
    if (wide) out.u32(0);
    for (uint8_t code :
         {colourPrimaries, transferCharacteristics, matrixCoefficients, videoFullRangeFlag})
        out.u8(code);
    return kStatusOk;
}

// Codes without a case, such as 0, 3 and 13 to 21, give null, so callers must test the result
// before using it as text.
const char* ColourPrimariesName(uint8_t code) {
    switch (code) {
        case 1:
            return "ITU-R BT.709 (sRGB)";
        case 2:
            return "unspecified";
        case 4:
            return "ITU-R BT.470 System M";
        case 5:
            return "ITU-R BT.470 System B, G (BT.601 625)";
        case 6:
            return "SMPTE 170M (BT.601 525)";
        case 7:
            return "SMPTE 240M";
        case 8:
            return "generic film (illuminant C)";
        case 9:
            return "ITU-R BT.2020, BT.2100";
        case 10:
            return "SMPTE ST 428-1 (CIE XYZ)";
        case 11:
            return "SMPTE RP 431-2 (DCI P3)";
        case 12:
            return "SMPTE EG 432-1 (Display P3)";
        case 22:
            return "EBU Tech. 3213-E";
        default:
            return nullptr;
    }
}

const char* TransferCharacteristicsName(uint8_t code) {
    switch (code) {
        case 1:
            return "ITU-R BT.709";
        case 2:
            return "unspecified";
        case 4:
            return "gamma 2.2 (BT.470 System M)";
        case 5:
            return "gamma 2.8 (BT.470 System B, G)";
        case 6:
            return "SMPTE 170M (BT.601)";
        case 7:
            return "SMPTE 240M";
        case 8:
            return "linear";
        case 9:
            return "logarithmic (100:1)";
        case 10:
            return "logarithmic (100 * sqrt(10):1)";
        case 11:
            return "IEC 61966-2-4 (xvYCC)";
        case 12:
            return "ITU-R BT.1361 extended colour gamut";
        case 13:
            return "IEC 61966-2-1 (sRGB)";
        case 14:
            return "ITU-R BT.2020 (10 bit)";
        case 15:
            return "ITU-R BT.2020 (12 bit)";
        case 16:
            return "SMPTE ST 2084 (PQ)";
        case 17:
            return "SMPTE ST 428-1";
        case 18:
            return "ARIB STD-B67 (HLG)";
        default:
            return nullptr;
    }
}

// Here 0 is a named code, unlike in the two functions above: a cleared object gets null for its
// primaries and transfer but "identity (RGB)" for its matrix.
const char* MatrixCoefficientsName(uint8_t code) {
    switch (code) {
        case 0:
            return "identity (RGB)";
        case 1:
            return "ITU-R BT.709";
        case 2:
            return "unspecified";
        case 4:
            return "US FCC 73.682";
        case 5:
            return "ITU-R BT.470 System B, G (BT.601 625)";
        case 6:
            return "SMPTE 170M (BT.601 525)";
        case 7:
            return "SMPTE 240M";
        case 8:
            return "YCgCo";
        case 9:
            return "ITU-R BT.2020 non-constant luminance";
        case 10:
            return "ITU-R BT.2020 constant luminance";
        case 11:
            return "SMPTE ST 2085 (Y'D'zD'x)";
        case 12:
            return "chromaticity-derived non-constant luminance";
        case 13:
            return "chromaticity-derived constant luminance";
        case 14:
            return "ITU-R BT.2100 ICtCp";
        default:
            return nullptr;
    }
}
