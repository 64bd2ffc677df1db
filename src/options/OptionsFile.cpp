/*
 * Reads, checks and writes the program's options file, an INI file next to the program.
 * ReadOptionsFile fills a TCleanOptions with folder paths and numbered file patterns.
 * OptionsFileSaved and OptionsFileReadable tell whether the file exists and can be read whole.
 * WriteOptionsFile writes prepared lines in one go, and IsSafePattern tells whether a stored
 * pattern stays inside a single folder.
 */
#include "options/OptionsFile.h"

#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"
#include "win/Profile.h"
#include "win/Strings.h"
#include "win/Win.h"

TCleanOptions CleanOptions;

std::string OptionsFilePath() {
    return win::ProgramFolder() + "options.ini";
}

void ReadOptionsFile(TCleanOptions& o, const std::string& path) {
    win::IniFile ini(path);
    // Every folder key missing from the "Dossiers" section reads as empty.
    o.Cache = ini.ReadString("Dossiers", "Cache", "");
    o.History = ini.ReadString("Dossiers", "History", "");
    o.Recent = ini.ReadString("Dossiers", "Recent", "");
    o.Cookies = ini.ReadString("Dossiers", "Cookies", "");
    o.Temp = ini.ReadString("Dossiers", "Temp", "");
    o.Sbdr = ini.ReadString("Dossiers", "Sbdr", "");
    o.DocFind = ini.ReadString("Dossiers", "DocFind", "");
    o.TypedURL = ini.ReadString("Dossiers", "TypedURL", "");
    o.Opera = ini.ReadString("Dossiers", "Opera", "");
    o.Netscape = ini.ReadString("Dossiers", "Netscape", "");
    for (int n = 1; n <= kPatternSlots; ++n) {
        // "Erreur" marks a missing key as empty; a key that really holds "Erreur" also reads as
        // empty. Slots run from 1 to kPatternSlots, and slot 0 is not written here.
        std::string text = ini.ReadString("Fichiers", "xt" + std::to_string(n), "Erreur");
        o.Patterns[n] = text == "Erreur" ? std::string() : text;
    }
}

bool OptionsFileSaved(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(win::Widen(path).c_str());
    // True only when something exists at the path and it is not a folder.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool OptionsFileReadable(const std::string& path, std::string* error) {
    const std::wstring wpath = win::Widen(path);
    auto fail = [&](const std::string& why) {
        if (error) *error = "Les options " + path + " ne peuvent pas être lues (" + why + ").";
        return false;
    };
    // Opened with every share flag, so that a file held open by another program can still be
    // checked.
    win::UniqueFile f(::CreateFileW(wpath.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
            if (win::CheckOwnFile(wpath).Kind == win::TOwnFileKind::DanglingLink)
                return fail("c'est un lien qui ne mène nulle part");
            // A missing file is readable: its options simply take their defaults. A link that
            // leads nowhere is not.
            return true;
        }
        return fail(win::SysErrorMessage(e));
    }
    if (::GetFileType(f.get()) != FILE_TYPE_DISK) return fail("ce n'est pas un fichier");
    // Read whole, as the profile functions will read it.
    std::string bytes;
    DWORD readError = 0;
    // The only limit on the size is the largest string possible, so any read error is a system
    // error.
    if (!win::ReadWholeFile(f.get(), bytes, std::string().max_size(), &readError))
        return fail(win::SysErrorMessage(readError));
    return true;
}

void WriteOptionsFile(const std::vector<std::string>& lines, const std::string& path) {
    std::string text;
    // Each line, the last included, ends with CRLF: {"[Dossiers]", "Cache=x"} gives
    // "[Dossiers]\r\nCache=x\r\n".
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    // Never left half written, never written through a link or a second
    // name put in its place, and never a folder or a device.
    const win::TOwnFileResult written = win::WriteOwnFile(win::Widen(path), text);
    // A failed write is thrown as an EOSError carrying the system's code and message.
    if (!written.Ok()) throw win::EOSError(written.Error, written.Message);
}

bool IsSafePattern(const std::string& pattern) {
    if (pattern.empty()) return false;
    // No separator or drive colon, so the pattern cannot name another folder.
    if (pattern.find_first_of("\\/:") != std::string::npos) return false;
    if (pattern.find("..") != std::string::npos) return false;
    // A pattern needs at least one other character: "*.tmp" passes, while "*.*", "." and "a..b" do
    // not.
    return pattern.find_first_not_of("*?.") != std::string::npos;
}
