#include "components/Scrute.h"

#include "win/App.h"
#include "win/Handle.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <vector>

namespace {

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Folders that a search for folders leaves out: hidden, system and
// volume-label entries are neither reported nor entered.
constexpr DWORD kExcludedFolders = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8;

// Upper case of every ANSI character, as the system's code page has it.
struct UpperTable {
    unsigned char map[256];
    UpperTable() {
        char buf[256];
        for (int i = 0; i < 256; ++i) buf[i] = static_cast<char>(i);
        ::CharUpperBuffA(buf + 1, 255);
        for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(buf[i]);
    }
};

inline unsigned char Up(char c) {
    static const UpperTable table;
    return table.map[static_cast<unsigned char>(c)];
}

// One listing of a folder: "*.*" gives every entry. Where the system offers
// it, the short names are not asked for: nothing here uses them.
HANDLE FindFirst(const std::string& spec, WIN32_FIND_DATAA* fd) {
    static bool basicWorks = true;
    if (basicWorks) {
        HANDLE h = ::FindFirstFileExA(spec.c_str(), FindExInfoBasic, fd, FindExSearchNameMatch,
                                      nullptr, 0);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_INVALID_PARAMETER) return h;
        basicWorks = false;  // older systems know only the standard level
    }
    return ::FindFirstFileA(spec.c_str(), fd);
}

}  // namespace

bool WildcardMatch(const char* name, const char* mask) {
    const char* star = nullptr;  // the mask just after the last '*'
    const char* retry = nullptr; // where the name resumes when that '*' takes one more
    while (*name) {
        if (*mask == '*') {
            while (*mask == '*') ++mask;
            star = mask;
            retry = name;
            continue;
        }
        if (*mask && (*mask == '?' || Up(*mask) == Up(*name))) {
            ++mask;
            ++name;
            continue;
        }
        if (!star) return false;
        mask = star;
        name = ++retry;
    }
    // As the system's own search does: trailing dots and stars of the mask
    // match nothing, so "*.*" also takes a name without a dot.
    while (*mask == '*' || *mask == '.') ++mask;
    return *mask == '\0';
}

TScruteDossier::TScruteDossier() {
    ProcessMessages = [] { win::Application().ProcessMessages(); };
}

std::string TScruteDossier::CurrentName() const {
    return win::ExtractFileName(FCurrentPath);
}

void TScruteDossier::LetMessagesThrough() {
    unsigned long now = ::GetTickCount();
    if (now - FLastPump < PumpIntervalMs) return;
    FLastPump = now;
    if (ProcessMessages) ProcessMessages();
}

void TScruteDossier::Execute() {
    if (OnExecute) OnExecute(this);
    Stop = false;
    FCurrentPath.clear();
    FCurrentSize = 0;
    // The settings are taken once: changing them during the walk does not
    // affect it. An empty folder would mean the root of the current drive,
    // which nobody asked for: such a walk reports nothing.
    std::string folder = Dossier;
    std::string pattern = Filtre;
    bool recurse = SousDossier;
    FLastPump = ::GetTickCount();
    if (!folder.empty()) WalkFolder(0, folder, recurse, pattern);
    if (OnFinExecute) OnFinExecute(this);
}

// One folder and its subtree: first every matching file of the folder, then
// each subfolder, reported and then walked before the next one is reported.
// The folder is listed once: under Wine each opening of a search costs as
// much as listing a few dozen entries, so the files are matched here rather
// than by a second search with the pattern. Only the names of the folder's
// own subfolders are kept until its files are done.
void TScruteDossier::WalkFolder(int32_t Level, std::string Folder, bool Recurse,
                                const std::string& Pattern) {
    if (Level > MaxPenetration) return;
    if (!Folder.empty() && Folder.back() == '\\') Folder.pop_back();

    struct Sub {
        std::string name;
        bool link;
    };
    std::vector<Sub> subs;
    {
        WIN32_FIND_DATAA fd;
        win::UniqueFind find(FindFirst(Folder + "\\*.*", &fd));
        if (!find) return;
        bool reporting = true;
        do {
            const DWORD attrs = fd.dwFileAttributes;
            if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
                if (!(attrs & kExcludedFolders) && !IsDotEntry(fd.cFileName))
                    subs.push_back({fd.cFileName, (attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
                continue;
            }
            if (!reporting) continue;
            // A stop that came before this file was found ends the reporting;
            // one that comes while the messages are let through still lets
            // this file be reported.
            if (Stop) {
                reporting = false;
                continue;
            }
            LetMessagesThrough();
            if (!WildcardMatch(fd.cFileName, Pattern.c_str())) continue;
            if (OnFichier) {
                std::string path = Folder + "\\" + fd.cFileName;
                FCurrentPath = path;
                FCurrentSize = (static_cast<int64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
                OnFichier(this, path);
            }
            if (Stop) reporting = false;
        } while (::FindNextFileA(find.get(), &fd));
    }

    for (const Sub& sub : subs) {
        std::string path = Folder + "\\" + sub.name;
        if (OnDossier) OnDossier(this, path);
        if (Stop) return;
        // A junction or a symbolic link is reported but never entered: what
        // it points to lies outside the folder being cleaned.
        if (Recurse && !sub.link) WalkFolder(Level + 1, path, Recurse, Pattern);
        LetMessagesThrough();
    }
}
