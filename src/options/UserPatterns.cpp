/*
 * Turns the edit box's text into pattern parts, checks each part both as typed and as the profile
 * reader will return it, and rebuilds the box's text from saved slots 11 to 20.
 */
#include "options/UserPatterns.h"

#include "options/OptionsFile.h"

std::vector<std::string> SplitUserPatterns(const std::string& text) {
    std::vector<std::string> parts;
    std::string rest = text;
    // Example: "a;;b;" gives "a", "", "b"; the rest after the last ";" is empty and is dropped.
    for (size_t semi = rest.find(';'); semi != std::string::npos; semi = rest.find(';')) {
        parts.push_back(rest.substr(0, semi));
        rest.erase(0, semi + 1);
    }
    if (!rest.empty()) parts.push_back(rest);
    return parts;
}

std::string StoredPatternOf(const std::string& typed) {
    const char* const blanks = " \t";
    const size_t first = typed.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    std::string value = typed.substr(first, typed.find_last_not_of(blanks) - first + 1);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

bool IsAcceptedUserPattern(const std::string& typed) {
    if (typed.empty()) return true;
    if (!IsSafePattern(typed)) return false;
    const std::string stored = StoredPatternOf(typed);
    return stored.empty() || IsSafePattern(stored);
}

std::string UserPatternsText(const std::array<std::string, 21>& slots) {
    int last = 10;
    for (int n = 11; n <= 20; ++n)
        if (!slots[n].empty()) last = n;
    std::string text;
    // Slots 11 = "x" and 13 = "y" give "x;;y"; with no slot in use, last stays 10 and the text is
    // empty.
    for (int n = 11; n <= last; ++n) text += (n > 11 ? ";" : "") + slots[n];
    return text;
}
