#include "cleaning/CleaningRun.h"

#include "cleaning/Traces.h"
#include "win/Errors.h"

#include "win/Handle.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <userenv.h>

const std::array<const char*, 5> TCleaningRun::StepCaptions = {
    "Suppression du cache Internet Explorer",
    "Suppression de l'historique des URL",
    "Suppression de l'historique des documents",
    "Suppression des cookies",
    "Suppression des fichiers temporaires",
};

std::string SizeTextOf(int64_t bytes) {
    return std::to_string(bytes / 1024) + " ko";
}

namespace {

std::string Normalized(const std::string& folder) {
    return win::LowerCase(win::ExcludeTrailingBackslash(win::ExpandFileName(folder)));
}

std::string ShellFolder(int csidl) {
    char buf[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathA(nullptr, csidl, nullptr, 0, buf))) return buf;
    return std::string();
}

}  // namespace

bool IsProtectedFolder(const std::string& folder) {
    std::string f = Normalized(folder);
    if (f.empty()) return true;
    // "c:", "c:\", "\\server\share" and the like: the root of a drive.
    if (f.size() <= 2 && f.back() == ':') return true;
    if (f.compare(0, 2, "\\\\") == 0 && f.find('\\', f.find('\\', 2) + 1) == std::string::npos)
        return true;

    char buf[MAX_PATH];
    std::string candidates[8];
    int n = 0;
    if (::GetWindowsDirectoryA(buf, sizeof buf)) candidates[n++] = buf;
    if (::GetSystemDirectoryA(buf, sizeof buf)) candidates[n++] = buf;
    candidates[n++] = ShellFolder(CSIDL_PROGRAM_FILES);
    candidates[n++] = ShellFolder(CSIDL_PROGRAM_FILESX86);
    candidates[n++] = ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
    candidates[n++] = ShellFolder(CSIDL_PROFILE);
    DWORD size = sizeof buf;
    std::string profiles;
    if (::GetProfilesDirectoryA(buf, &size)) profiles = Normalized(buf);
    for (int i = 0; i < n; ++i)
        if (!candidates[i].empty() && Normalized(candidates[i]) == f) return true;
    if (!profiles.empty()) {
        if (f == profiles) return true;
        // A folder right under the profiles folder is a user's profile root.
        if (f.size() > profiles.size() + 1 && f.compare(0, profiles.size(), profiles) == 0 &&
            f[profiles.size()] == '\\' &&
            f.find('\\', profiles.size() + 1) == std::string::npos)
            return true;
    }
    return false;
}

TCleaningRun::TCleaningRun() : OptionsPath(OptionsFilePath()), Options(CleanOptions) {
    ScruteDossier1.Dossier = "c:\\";
    ScruteDossier1.Filtre = "*.*";
    ScruteDossier1.SousDossier = true;
    ScruteDossier1.MaxPenetration = 10000;
    ScruteDossier1.OnFichier = [this](TScruteDossier* sender, const std::string& nom) {
        ScruteDossier1Fichier(sender, nom);
    };
    IECache1.SetFilterOptions(kDefaultFilterOptions);
    IECache1.SearchPattern = spAll;
    OnTraceSteps = RunTraceSteps;
}

// {3C374A40-BAE4-11CF-BF7D-00AA006946EE}: the system's URL history object.
static const CLSID kCLSID_CUrlHistory = {
    0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

void TCleaningRun::ClearHistoryStore() {
    win::ComPtr<IUrlHistoryStg2> store;
    win::OleCheck(::CoCreateInstance(kCLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IUrlHistoryStg2, store.put_void()));
    HistoryStore = std::move(store);
    HistoryStore->ClearHistory();  // what it answers changes nothing for the run
}

void TCleaningRun::SetStepText(const std::string& text) {
    FStepText = text;
    if (OnTextsChanged) OnTextsChanged();
}

void TCleaningRun::SetCounters() {
    FCountText = std::to_string(FileCount);
    FSizeText = SizeTextOf(TotalSize);
    if (OnTextsChanged) OnTextsChanged();
}

void TCleaningRun::Walk(const std::string& folder, const std::string& pattern) {
    ScruteDossier1.Dossier = folder;
    ScruteDossier1.Filtre = pattern;
    ScruteDossier1.SousDossier = true;
    ScruteDossier1.Execute();
}

void TCleaningRun::RunCleaning() {
    if (FRunning) return;
    FRunning = true;
    auto done = win::MakeScopeExit([this] { FRunning = false; });

    StopRequested = false;
    FCountText = "0";
    FSizeText = "0 ko";
    if (OnTextsChanged) OnTextsChanged();

    if (!Options.OptionsConfirmed) {
        if (OnOptionsNeeded) OnOptionsNeeded();
        return;
    }
    ReadOptionsFile(Options, OptionsPath);
    FileCount = 0;
    TotalSize = 0;

    // Folder targets. A value that names a drive root or a folder of the
    // system is never emptied, whatever the file says.
    const std::string* folders[5] = {&Options.Cache, &Options.History, &Options.Recent,
                                     &Options.Cookies, &Options.Temp};
    for (int i = 0; i < 5; ++i) {
        const std::string folder = *folders[i];
        if (folder.empty()) continue;
        SetStepText(StepCaptions[i]);
        if (IsProtectedFolder(folder)) continue;
        Walk(folder, "*.*");
    }

    // Pattern sweep: one walk of the drive per slot. The stop and quit
    // commands set PatternIndex to 20, which ends the sweep after the walk
    // under way.
    ScruteDossier1.Dossier = SweepRoot;
    ScruteDossier1.SousDossier = true;
    PatternIndex = 1;
    do {
        const std::string pattern = Options.Patterns[PatternIndex];
        if (!pattern.empty()) {
            SetStepText("Recherche des fichiers " + pattern);
            // A hand-edited slot with a folder part, or one that matches
            // every file, is not searched.
            if (IsSafePattern(pattern)) Walk(SweepRoot, pattern);
        }
        ++PatternIndex;
    } while (PatternIndex < 21);

    // Registry backup cabinets.
    if (!Options.Sbdr.empty() && !IsProtectedFolder(Options.Sbdr)) Walk(Options.Sbdr, "*.cab");

    if (OnTraceSteps) OnTraceSteps(*this);

    SetStepText("Fichiers effacés !");
}

void TCleaningRun::ScruteDossier1Fichier(TScruteDossier* Sender, const std::string&) {
    if (Sender->CurrentName() == "index.dat" || StopRequested) return;
    const std::string path = Sender->CurrentPath();
    const int64_t size = Sender->CurrentSize();

    // Read-only, hidden and system files go too: clear those three bits.
    DWORD attrs = ::GetFileAttributesA(path.c_str());
    bool changed = false;
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & 0x7)) {
        changed = ::SetFileAttributesA(path.c_str(), attrs & 0xFFF8) != FALSE;
    }
    if (!::DeleteFileA(path.c_str())) {
        // The file stays: give it back its attributes, and count nothing.
        if (changed) ::SetFileAttributesA(path.c_str(), attrs);
        return;
    }
    ++FileCount;
    TotalSize += size;
    SetCounters();
}

void TCleaningRun::StopCommand() {
    ScruteDossier1.Stop = true;
    PatternIndex = 20;
    StopRequested = true;
}

void TCleaningRun::QuitCommand() {
    ScruteDossier1.Stop = true;
    PatternIndex = 20;
}
