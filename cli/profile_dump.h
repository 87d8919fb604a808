// The dump of a profile: its header with every code named, its tag table and the text of
// every tag, as text lines or as one JSON object.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "model/header.h"
#include "model/profile.h"

using Json = nlohmann::ordered_json;

// "'abcd'" for printable signatures, "0x00000000" otherwise.
std::string QuotedSignature(uint32_t signature);
// "display device ('mntr')": the name with the signature, or the signature and "unknown".
std::string NamedSignature(const char* name, uint32_t signature);

// "2024-01-31 12:00:00", as the header stores it.
std::string HeaderDateText(const iccDateTime& dateTime);
// "perceptual (0)": the intent's name with its number, or "unknown".
std::string HeaderIntentText(uint32_t intent);

std::string HeaderText(const iccHeader& header, uint64_t fileLength);
Json HeaderJson(const iccHeader& header);

// The entry whose bytes entry index shares, or -1 when it has bytes of its own.
int32_t SharedOwner(const iccProfileRW& profile, int32_t index);
// The first earlier entry whose bytes partly overlap those of entry index (entries of the same
// bytes share them instead); -1 when none does.
int32_t OverlappedEntry(const iccProfileRW& profile, int32_t index);

std::string TagTableText(iccProfileRW& profile);
// Every tag with its text; shared tags name the tag whose bytes they share.
std::string TagsText(iccProfileRW& profile);

// The text of entry i: its signature, type and names, and its text, or whose bytes it shares.
std::string TagSectionText(iccProfileRW& profile, int32_t i);
std::string DumpText(iccProfileRW& profile, const std::string& path, uint64_t fileLength);
// The same text in pieces, each handed to out as soon as it is made: the header and table,
// then one tag at a time, so that a large profile's text is never held whole.
void WriteDumpText(iccProfileRW& profile, const std::string& path, uint64_t fileLength,
                   const std::function<void(const std::string&)>& out);
// The value of the "schema" field of every object the dump writes: the name and version of
// docs/json-schema/prisolt-dump-1.json.
inline constexpr const char* kDumpSchema = "prisolt-dump/1";
Json DumpJson(iccProfileRW& profile, const std::string& path, uint64_t fileLength);
// The object of a file the dump cannot read: its path and why.
Json DumpErrorJson(const std::string& path, iccStatus status, const std::string& message);

// One line of JSON; bytes of a text that are not UTF-8 become U+FFFD instead of failing.
std::string JsonText(const Json& value, int indent = -1);

bool IsUtf8(const std::string& text);
// The bytes with every control byte, every byte past ASCII and '%' written as %XX.
std::string PercentEncodedBytes(const std::string& bytes);
// Sets object[key] to a file name as JSON shows it: the name itself when it is UTF-8. A name
// that is not keeps its exact bytes in object[key + "Bytes"], percent-encoded ("caf%E9.icc"),
// while object[key] shows each byte that is not UTF-8 as U+FFFD: every reader can parse both,
// and two names that differ only in such bytes stay apart.
void SetPathJson(Json& object, const std::string& key, const std::string& path);
