// The line-ending conversion of the large text window: bare carriage returns and bare line
// feeds become carriage-return and line-feed pairs.
#pragma once

#include <string>

// A line feed at the very start and a carriage return at the very end stay as they are.
std::string ToCrLfLineEndings(const std::string& text);
