/*
 * Path and text helpers over 8-bit ANSI strings: the program's own path comes from the system, and
 * the other helpers split or rebuild a path by finding its last "\" or ":", with "." also sought
 * for extensions.
 */
#include "win/Strings.h"

#include "win/Win.h"

#include <vector>

namespace win {

std::string IntToStr(long long value) {
    return std::to_string(value);
}

std::string ProgramFileName() {
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        // GetModuleFileNameA answers the whole buffer size when it had to cut the path short, so
        // only a shorter answer is complete; otherwise the buffer doubles (260, 520, ...) and the
        // call is made again.
        if (n < buf.size()) return std::string(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

std::string ProgramFolder() {
    return ExtractFilePath(ProgramFileName());
}

static size_t LastDelimiter(const std::string& path) {
    return path.find_last_of("\\:");
}

std::string ExtractFilePath(const std::string& path) {
    size_t p = LastDelimiter(path);
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& path) {
    size_t p = LastDelimiter(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFileExt(const std::string& path) {
    // A dot counts only when nothing of "\" or ":" follows it: "C:\a.b\c" has no extension,
    // "C:\a\c.txt" gives ".txt".
    size_t p = path.find_last_of(".\\:");
    if (p == std::string::npos || path[p] != '.') return std::string();
    return path.substr(p);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    size_t p = path.find_last_of(".\\:");
    // With no dot in the name the extension is appended: ("C:\a\c", ".bak") gives "C:\a\c.bak".
    if (p == std::string::npos || path[p] != '.') return path + ext;
    return path.substr(0, p) + ext;
}

std::string ExpandFileName(const std::string& path) {
    if (path.empty()) return path;
    // Asked with no buffer, the call answers the size needed with its terminator; with the buffer,
    // the length without it. Any failure answers the path unchanged.
    DWORD n = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::vector<char> buf(n + 1);
    char* part = nullptr;
    n = ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(buf.size()), buf.data(), &part);
    if (n == 0 || n >= buf.size()) return path;
    return std::string(buf.data(), n);
}

std::string IncludeTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path;
    return path + "\\";
}

std::string ExcludeTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

std::string LowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace win
