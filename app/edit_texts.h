// The Edit menu's texts and the clipboard form of a tag: plain functions the main window and
// its tests share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/profile_edit.h"

// The clipboard format of a copied tag: its signature, then its bytes.
inline constexpr const char* kTagMimeType = "application/x-prisolt-tag";

std::vector<uint8_t> TagClipboardBytes(uint32_t signature, std::span<const uint8_t> bytes);
struct ClipboardTag {
    uint32_t signature = 0;
    std::vector<uint8_t> bytes;
};
// Nothing when the bytes are not a copied tag (too short to hold a signature and a tag).
std::optional<ClipboardTag> TagFromClipboard(std::span<const uint8_t> bytes);

// "&Undo Set Description", or "&Undo" when there is nothing to undo; the same for redo.
std::string UndoItemText(const std::string& step);
std::string RedoItemText(const std::string& step);

// The question asked when an edit changed data other entries share.
std::string SharedEditQuestion(uint32_t signature, const std::vector<uint32_t>& others);

// "en_US" for a record's language and country codes.
struct NameRecord;
std::string LocaleText(const NameRecord& record);

// The type names the Add Tag window offers, in the order of NewTagTypes().
std::vector<std::string> NewTagTypeNames();

// The text a text tag holds, as the Edit Text window starts from: a 'text' tag's text, a
// textDescription's Unicode part (its ASCII part when it has none), a multiLocalizedUnicode's
// en_US record (its first when it has none); empty when the tag does not decode.
std::string TagTextForEdit(iccProfileRW& profile, int32_t index);

// "KEY=VALUE" as a metadata entry (the first '=' ends the key); nothing without a key.
std::optional<iccMetaEntry> MetaEntryFromText(const std::string& text);
