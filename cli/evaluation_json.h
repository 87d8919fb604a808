// The round-trip report as prisolt-cli prints it with --json.
#pragma once

#include <string>

#include "cli/profile_dump.h"
#include "colour/round_trip.h"

Json RoundTripJson(const RoundTripReport& report, const std::string& path);
