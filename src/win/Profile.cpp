#include "win/Profile.h"

#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"
#include "win/Win.h"

#include <vector>

namespace win {

std::string TrimmedProfileText(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool SameProfileName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                            b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

namespace {

std::string Trimmed(const std::string& s) { return TrimmedProfileText(s); }
bool SameName(const std::string& a, const std::string& b) { return SameProfileName(a, b); }

// One line of the file, without its end, and its end ("\r\n", "\n" or none).
struct TLine {
    std::string text, end;
};

std::vector<TLine> SplitLines(const std::string& text) {
    std::vector<TLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        TLine l;
        if (end == std::string::npos) {
            l.text = text.substr(start);
            start = text.size();
        } else {
            l.text = text.substr(start, end - start);
            l.end = "\n";
            start = end + 1;
        }
        if (!l.text.empty() && l.text.back() == '\r') {
            l.text.pop_back();
            l.end = "\r" + l.end;
        }
        lines.push_back(l);
    }
    return lines;
}

// The section that a line opens, or false.
bool SectionOf(const std::string& line, std::string& name) {
    const std::string t = Trimmed(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    name = Trimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

std::string ReadWhole(const std::string& path) {
    // Read as the profile functions read it: whatever stands there (the
    // writing that follows refuses a link).
    UniqueFile f(::CreateFileW(OpenablePath(Widen(path)).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!f) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND) return std::string();
        throw EIniFileException("Impossible d'écrire dans " + path);
    }
    // What could be read is what the profile holds.
    std::string text;
    ReadWholeFile(f.get(), text, text.max_size());
    return text;
}

}  // namespace

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    char buf[kValueBuffer];
    DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buf,
                                         sizeof buf, path_.c_str());
    return std::string(buf, n);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) const {
    const std::string text = ReadWhole(path_);
    // A file in UTF-16 is not edited byte by byte.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE)
        throw EIniFileException("Impossible d'écrire dans " + path_);
    const TOwnFileResult r = WriteOwnFile(Widen(path_), WithProfileValue(text, section, key, value));
    if (!r.Ok()) throw EIniFileException("Impossible d'écrire dans " + path_);
}

std::string WithProfileValue(const std::string& text, const std::string& section,
                             const std::string& key, const std::string& value) {
    // A UTF-8 byte order mark that an editor put first is no part of the
    // first section's name: it stays where it is.
    static const std::string kBom = "\xEF\xBB\xBF";
    if (text.compare(0, kBom.size(), kBom) == 0)
        return kBom + WithProfileValue(text.substr(kBom.size()), section, key, value);
    std::vector<TLine> lines = SplitLines(text);
    // The line end that the file uses, for the lines added.
    const std::string eol = !lines.empty() && !lines[0].end.empty() ? lines[0].end : "\r\n";
    const std::string entry = key + "=" + value;
    size_t i = 0;
    std::string name;
    for (; i < lines.size(); ++i)
        if (SectionOf(lines[i].text, name) && SameName(name, Trimmed(section))) break;
    if (i == lines.size()) {
        std::string out = text;
        if (!out.empty() && out.back() != '\n') out += eol;
        return out + "[" + section + "]" + eol + entry + eol;
    }
    size_t last = i;  // the section's last line that is not blank
    bool replaced = false;
    for (size_t j = i + 1; j < lines.size() && !replaced; ++j) {
        if (SectionOf(lines[j].text, name)) break;
        const std::string t = Trimmed(lines[j].text);
        if (t.empty()) continue;
        last = j;
        if (t[0] == ';') continue;
        const size_t eq = t.find('=');
        if (eq != std::string::npos && SameName(Trimmed(t.substr(0, eq)), Trimmed(key))) {
            lines[j].text = entry;
            replaced = true;
        }
    }
    if (!replaced) {
        if (lines[last].end.empty()) lines[last].end = eol;
        lines.insert(lines.begin() + static_cast<long>(last) + 1, TLine{entry, eol});
    }
    std::string out;
    for (const TLine& l : lines) out += l.text + l.end;
    return out;
}

}  // namespace win
