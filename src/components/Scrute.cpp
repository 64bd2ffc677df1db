#include "components/Scrute.h"

#include "win/App.h"
#include "win/Handle.h"
#include "win/Strings.h"
#include "win/Win.h"

namespace {

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The listing of folders leaves out what a search for folders would: hidden,
// system and volume-label entries.
constexpr DWORD kExcludedForFolders = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8;

}  // namespace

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

void TScruteDossier::WalkFolder(int32_t Level, std::string Folder, bool Recurse,
                                const std::string& Pattern) {
    if (Level > MaxPenetration) return;
    if (!Folder.empty() && Folder.back() == '\\') Folder.pop_back();

    ScanFiles(Folder, Pattern);

    WIN32_FIND_DATAA fd;
    win::UniqueFind find(::FindFirstFileA((Folder + "\\*.*").c_str(), &fd));
    if (!find) return;
    do {
        if (fd.dwFileAttributes & kExcludedForFolders) continue;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotEntry(fd.cFileName)) continue;
        std::string sub = Folder + "\\" + fd.cFileName;
        if (OnDossier) OnDossier(this, sub);
        if (Stop) return;
        // A junction or a symbolic link is reported but never entered: what
        // it points to lies outside the folder being cleaned.
        if (Recurse && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            WalkFolder(Level + 1, sub, Recurse, Pattern);
        LetMessagesThrough();
    } while (::FindNextFileA(find.get(), &fd));
}

void TScruteDossier::ScanFiles(std::string Folder, const std::string& Pattern) {
    if (!Folder.empty() && Folder.back() == '\\') Folder.pop_back();
    WIN32_FIND_DATAA fd;
    win::UniqueFind find(::FindFirstFileA((Folder + "\\" + Pattern).c_str(), &fd));
    if (!find) return;
    do {
        // A stop that came before this entry was found ends the scan; one
        // that comes while the messages are let through still lets this
        // entry be reported.
        if (Stop) return;
        LetMessagesThrough();
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (OnFichier) {
            std::string path = Folder + "\\" + fd.cFileName;
            FCurrentPath = path;
            FCurrentSize = (static_cast<int64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            OnFichier(this, path);
        }
        if (Stop) return;
    } while (::FindNextFileA(find.get(), &fd));
}
