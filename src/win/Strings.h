#pragma once
// Small text and path helpers. Paths are joined as folder, "\" and name.
#include <cstdint>
#include <string>

namespace win {

std::string IntToStr(long long value);

// The program file's full path and its folder with the trailing backslash.
std::string ProgramFileName();
std::string ProgramFolder();

std::string ExtractFilePath(const std::string& path);   // up to and with the last "\" or ":"
std::string ExtractFileName(const std::string& path);   // after the last "\" or ":"
std::string ExtractFileExt(const std::string& path);    // from the last "." of the name, dot included
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string ExpandFileName(const std::string& path);    // absolute, against the current folder
std::string IncludeTrailingBackslash(const std::string& path);
std::string ExcludeTrailingBackslash(const std::string& path);

std::string LowerCase(std::string s);  // ASCII letters only

}  // namespace win
