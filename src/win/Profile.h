#pragma once
// Profile (INI) files through the system's own profile functions, so that
// their rules hold: names without regard to case, values trimmed, a value cut
// to 2047 characters.
#include <string>

namespace win {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& FileName() const { return path_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // Creates or replaces one key in place; raises EIniFileException
    // ("Impossible d'écrire dans <file>") when the system refuses.
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) const;

    static constexpr int kValueBuffer = 2048;

private:
    std::string path_;
};

}  // namespace win
