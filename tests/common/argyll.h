// ArgyllCMS's tools as an independent judge of colour figures: the profile written to a scratch
// file, the tool run on it, its standard output read back as numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs an ArgyllCMS tool with arguments on a copy of profile, feeding input on its standard
// input; what it printed, or empty when it could not run.
std::string RunArgyllTool(const std::string& tool, const std::vector<std::string>& arguments,
                          const std::vector<uint8_t>& profile, const std::string& input = {});

// Every number of text in order, words skipped.
std::vector<double> NumbersIn(const std::string& text);
