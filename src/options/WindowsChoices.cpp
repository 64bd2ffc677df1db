/*
 * Reads and writes the [Windows] section of the browsers' choices file. Reading asks the profile
 * reader for each key and falls back on the struct's own initialisers. Writing loads the whole
 * file as text, replaces the five keys one after another with WithProfileValue, and hands the
 * result to WriteOwnFile, so the other sections go back untouched.
 */
#include "options/WindowsChoices.h"

#include "browsers/TextFile.h"
#include "win/Files.h"
#include "win/OwnFile.h"
#include "win/Profile.h"
#include "win/Strings.h"

namespace {

constexpr const char* kSection = "Windows";
constexpr char kBom[] = "\xEF\xBB\xBF";
// The largest file that is read to be written back.
constexpr size_t kMaxBytes = 1024 * 1024;

bool ReadSwitch(const win::IniFile& ini, const char* key, bool def) {
    const std::string v = ini.ReadString(kSection, key, "");
    // Only the exact texts "1" and "0" count; "yes" or "2" give the default.
    if (v == "1") return true;
    if (v == "0") return false;
    return def;
}

// Digits only, within the bounds: "7", "0", "030"; nothing else.
int ReadDays(const win::IniFile& ini, const char* key, int def) {
    const std::string v = ini.ReadString(kSection, key, "");
    // Allowing at most six digits keeps stoi within int. "0000007" has seven digits, so it gives
    // the default although its number is 7.
    if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
        return def;
    const int days = std::stoi(v);
    // 36500 is accepted; 36501 gives the default.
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

bool WriteWindowsChoices(const std::string& path, const TWindowsChoices& c, std::string* error) {
    // The file as it is now: the browsers' sections go back as they are.
    // One that cannot be read is not written over.
    const std::wstring wide = win::Widen(path);
    std::string text, why;
    const browsers::TTextRead read = browsers::ReadTextFile(wide, kMaxBytes, text, &why);
    // A NUL byte in what was read marks a file that is not text.
    const bool notText = read == browsers::TTextRead::Read && text.find('\0') != std::string::npos;
    if (notText) why = "ce n'est pas un fichier texte";
    if (read == browsers::TTextRead::CannotRead || notText) {
        if (error)
            *error = "Impossible d'enregistrer " + path + "\xA0: il ne peut pas être lu (" + why +
                     ").";
        return false;
    }
    // The mark stays in front; the section is found after it.
    const bool bom = text.compare(0, 3, kBom) == 0;
    // The mark is cut off while the keys are set, so the first line is searched without it, and
    // then put back in front.
    if (bom) text.erase(0, 3);
    const auto set = [&text](const char* key, const std::string& value) {
        text = win::WithProfileValue(text, kSection, key, value);
    };
    set("Corbeille", c.RecycleBin ? "1" : "0");
    set("ListesDeSaut", c.JumpLists ? "1" : "0");
    set("Explorateur", c.ExplorerLists ? "1" : "0");
    set("PressePapiers", c.Clipboard ? "1" : "0");
    set("TempAge", std::to_string(c.TempAge));
    if (bom) text.insert(0, kBom);
    const win::TOwnFileResult r = win::WriteOwnFile(wide, text);
    if (!r.Ok()) {
        // WriteOwnFile's own message is passed on as it is.
        if (error) *error = r.Message;
        return false;
    }
    return true;
}
