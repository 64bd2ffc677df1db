#include "options/OptionsFile.h"

#include "win/Errors.h"
#include "win/Handle.h"
#include "win/Profile.h"
#include "win/Strings.h"
#include "win/Win.h"

TCleanOptions CleanOptions;

std::string OptionsFilePath() {
    return win::ProgramFolder() + "options.ini";
}

void ReadOptionsFile(TCleanOptions& o, const std::string& path) {
    win::IniFile ini(path);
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
        std::string text = ini.ReadString("Fichiers", "xt" + std::to_string(n), "Erreur");
        o.Patterns[n] = text == "Erreur" ? std::string() : text;
    }
}

void WriteOptionsFile(const std::vector<std::string>& lines, const std::string& path) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    // The new text goes into a file of its own, made new under a name that
    // nothing has (never one that is already there, which could be a link
    // to some other file), then moved over the options file in one step.
    std::string temp;
    DWORD error = ERROR_SUCCESS;
    {
        win::UniqueFile file;
        for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
            temp = path + "." + std::to_string(::GetCurrentProcessId()) + "-" +
                   std::to_string(::GetTickCount() + attempt) + ".new";
            file.reset(::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file && ::GetLastError() != ERROR_FILE_EXISTS &&
                ::GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        if (!file) {
            error = ::GetLastError();
            temp.clear();
        } else {
            DWORD written = 0;
            if (!::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                             nullptr) ||
                written != text.size() || !::FlushFileBuffers(file.get())) {
                error = ::GetLastError();
                if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
            }
        }
    }
    if (error == ERROR_SUCCESS &&
        !::MoveFileExA(temp.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        if (!temp.empty()) ::DeleteFileA(temp.c_str());
        throw win::EOSError(error, "Impossible d'enregistrer " + path + " : " +
                                       win::SysErrorMessage(error));
    }
}

bool IsSafePattern(const std::string& pattern) {
    if (pattern.empty()) return false;
    if (pattern.find_first_of("\\/:") != std::string::npos) return false;
    if (pattern.find("..") != std::string::npos) return false;
    return pattern.find_first_not_of("*?.") != std::string::npos;
}
