#include "win/Profile.h"

#include "win/Errors.h"
#include "win/Win.h"

namespace win {

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    char buf[kValueBuffer];
    DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buf,
                                         sizeof buf, path_.c_str());
    return std::string(buf, n);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) const {
    if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str()))
        throw EIniFileException("Impossible d'écrire dans " + path_);
}

}  // namespace win
