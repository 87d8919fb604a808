// The round-trip report as prisolt-cli prints it with --json.
#pragma once

#include <string>

#include "cli/profile_dump.h"
#include "colour/round_trip.h"

// {"convention": "mediaWhiteTag" or "littleCms", "xyz": [X, Y, Z], "conventionsDiffer": bool}.
Json AbsoluteWhiteJson(const AbsoluteWhiteUsed& white);

Json RoundTripJson(const RoundTripReport& report, const std::string& path);
