// Template and control ids of the tag editor, the small window of the Edit menu that asks for
// a signature, a choice or a text. The template and the window both take them from here.
#pragma once

inline constexpr int IDD_TAG_EDIT = 180;
inline constexpr int kIdcTagEditPrompt = 1450;
inline constexpr int kIdcTagEditSignatureLabel = 1451;
inline constexpr int kIdcTagEditSignature = 1452;
inline constexpr int kIdcTagEditChoiceLabel = 1453;
inline constexpr int kIdcTagEditChoice = 1454;
inline constexpr int kIdcTagEditTextLabel = 1455;
inline constexpr int kIdcTagEditText = 1456;
