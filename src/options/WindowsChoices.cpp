#include "options/WindowsChoices.h"

#include "win/Profile.h"
#include "win/Strings.h"

namespace {

constexpr const char* kSection = "Windows";

bool ReadSwitch(const win::IniFile& ini, const char* key, bool def) {
    const std::string v = ini.ReadString(kSection, key, "");
    if (v == "1") return true;
    if (v == "0") return false;
    return def;
}

// Digits only, within the bounds: "7", "0", "030"; nothing else.
int ReadDays(const win::IniFile& ini, const char* key, int def) {
    const std::string v = ini.ReadString(kSection, key, "");
    if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
        return def;
    const int days = std::stoi(v);
    return days <= TWindowsChoices::kMaxTempAge ? days : def;
}

}  // namespace

std::string BrowserChoicesPathBeside(const std::string& optionsPath) {
    return win::ExtractFilePath(optionsPath) + "navigateurs.ini";
}

TWindowsChoices ReadWindowsChoices(const std::string& path) {
    const TWindowsChoices def;
    TWindowsChoices c;
    const win::IniFile ini(path);
    c.RecycleBin = ReadSwitch(ini, "Corbeille", def.RecycleBin);
    c.JumpLists = ReadSwitch(ini, "ListesDeSaut", def.JumpLists);
    c.ExplorerLists = ReadSwitch(ini, "Explorateur", def.ExplorerLists);
    c.Clipboard = ReadSwitch(ini, "PressePapiers", def.Clipboard);
    c.TempAge = ReadDays(ini, "TempAge", def.TempAge);
    return c;
}
