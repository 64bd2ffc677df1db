#pragma once
// The patterns that the user types into the options window's edit box,
// separated by ";". No window code here: the rules are checked on their own.
#include <array>
#include <string>
#include <vector>

// Splits the text exactly as typed (no blanks removed) into the user's
// patterns, in order. Each ";" ends one part, so an empty part (text that
// starts with ";", or two ";" in a row) is kept as an empty pattern; what
// follows the last ";" is a part only when it is not empty, so a text that
// ends with ";" gives nothing for its empty rest.
std::vector<std::string> SplitUserPatterns(const std::string& text);

// The value that the run will read back for a pattern written as typed: the
// profile reader drops blanks at either end and one pair of matching quotes
// around the value.
std::string StoredPatternOf(const std::string& typed);

// Whether validation may write the pattern. An empty part stays allowed: it
// is an empty slot, which the run skips. Any other must be a safe pattern
// (IsSafePattern) both as typed and as it will be read back, so that what
// the run searches for names files of one folder and never every file.
bool IsAcceptedUserPattern(const std::string& typed);

// The text that the options window shows for the saved patterns: slots 11 to
// 20 (those that it writes), up to the last one in use, separated by ";", so
// that an empty slot between two patterns stays an empty part. Validated as
// it is, it writes the same slots again.
std::string UserPatternsText(const std::array<std::string, 21>& slots);
