#pragma once
// File-name patterns as the system's directory search reads them: "*" any
// run of characters, "?" one character, without regard to case (the
// system's upper case). Used by the walker and by the keep-list.
#include <string>
#include <string_view>

// Whether a file name matches a wildcard pattern, the way the system's
// directory search matches long names. Trailing stars and dots of the
// pattern also match the end of a name, so "*.*" takes every name; a pattern
// that ends with "." takes only names without an extension ("*." or "kc*.").
bool WildcardMatch(std::wstring_view name, std::wstring_view pattern);
bool WildcardMatch(const wchar_t* name, const wchar_t* pattern);
bool WildcardMatch(const char* name, const char* pattern);
