#pragma once
// Profile (INI) files. They are read through the system's own profile
// functions, so that their rules hold: names without regard to case, values
// trimmed, a value cut to 2047 characters. They are written by the program
// itself, whole, through WriteOwnFile: the system's functions write in
// place, through a link put where the file should be.
#include <string>

namespace win {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // Creates or replaces one key, the rest of the file kept as it is;
    // raises EIniFileException ("Impossible d'écrire dans <file>") when the
    // file cannot be read or written, is in UTF-16, or is not the plain file
    // itself.
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) const;

    static constexpr int kValueBuffer = 2048;

private:
    std::string path_;
};

// A name or value of a profile file as the system's functions take it:
// without the blanks and tabs around it; names equal without regard to case.
std::string TrimmedProfileText(const std::string& s);
bool SameProfileName(const std::string& a, const std::string& b);

// The text of a profile file with `key` of `section` set to `value`, as the
// system's profile functions would set it: the first section and the first
// key of that name (without regard to case or surrounding blanks) take it;
// a missing key goes after the section's last line, a missing section at
// the end. Every other line, and the line ends, stay as they are.
std::string WithProfileValue(const std::string& text, const std::string& section,
                             const std::string& key, const std::string& value);

}  // namespace win
