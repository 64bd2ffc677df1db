#include "cleaning/CleaningRun.h"

#include "cleaning/Traces.h"
#include "win/App.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Strings.h"
#include "win/Win.h"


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

// {3C374A40-BAE4-11CF-BF7D-00AA006946EE}: the system's URL history object.
static const CLSID kCLSID_CUrlHistory = {
    0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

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
    // The run's own pump: when the message loop has been told to end (a
    // close message, the end of the session, a quit message from anywhere)
    // the run ends with it.
    ScruteDossier1.ProcessMessages = [this] {
        win::Application().ProcessMessages();
        if (win::Application().Terminated) QuitCommand();
    };
    OnTraceSteps = RunTraceSteps;
    MoveToRecycleBin = RemoveFolderW;
    CreateHistoryStore = [](IUrlHistoryStg2** store) {
        return ::CoCreateInstance(kCLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IUrlHistoryStg2, reinterpret_cast<void**>(store));
    };
}

void TCleaningRun::ClearHistoryStore() {
    win::ComPtr<IUrlHistoryStg2> store;
    win::OleCheck(CreateHistoryStore(reinterpret_cast<IUrlHistoryStg2**>(store.put_void())));
    HistoryStore = std::move(store);
    HistoryStore->ClearHistory();  // what it answers changes nothing for the run
}

void TCleaningRun::SetStepText(const std::string& text) {
    FStepText = text;
    FCountersShown = true;
    FLastShown = ::GetTickCount();
    if (OnTextsChanged) OnTextsChanged();
}

void TCleaningRun::SetCounters() {
    FCountText = std::to_string(FileCount);
    FSizeText = SizeTextOf(TotalSize);
    FCountersShown = false;
    // The owner repaints at most about thirty times a second; the figures
    // of the end of every walk are always shown (ShowCounters).
    const unsigned long now = ::GetTickCount();
    if (now - FLastShown >= TextsIntervalMs) ShowCounters();
}

void TCleaningRun::ShowCounters() {
    if (FCountersShown) return;
    FCountersShown = true;
    FLastShown = ::GetTickCount();
    if (OnTextsChanged) OnTextsChanged();
}

TFolderTarget TCleaningRun::Resolve(const std::string& folder) const {
    return ResolveFolderTarget(folder, FProtected);
}

bool TCleaningRun::WalksEnded() const {
    return FQuitRequested || StopRequested;
}

bool TCleaningRun::Walk(const std::string& folder, const std::string& pattern) {
    if (WalksEnded() || folder.empty()) return false;
    // The place checked is the place walked: the walker gets the resolved
    // folder itself, and walks it only if it is still that folder.
    const TFolderTarget target = Resolve(folder);
    if (target.State != TTargetState::Ready) return false;
    ScruteDossier1.Dossier = target.Display;
    ScruteDossier1.Filtre = pattern;
    ScruteDossier1.Filtres.clear();
    ScruteDossier1.SousDossier = true;
    ScruteDossier1.ExecuteIn(target.Path);
    ShowCounters();
    return true;
}

void TCleaningRun::RunCleaning() {
    if (FRunning) return;
    FRunning = true;
    auto done = win::MakeScopeExit([this] { FRunning = false; });

    StopRequested = false;
    FQuitRequested = false;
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
    // What is protected is looked up anew for every run.
    FProtected = TProtectedFolders();

    // Folder targets. A value that is not a full local path, or that leads
    // to a drive root or a folder of the system, is never emptied, whatever
    // the file says. After a stop, a walk could remove nothing: none is made.
    const std::string* folders[5] = {&Options.Cache, &Options.History, &Options.Recent,
                                     &Options.Cookies, &Options.Temp};
    for (int i = 0; i < 5 && !WalksEnded(); ++i) {
        const std::string folder = *folders[i];
        if (folder.empty()) continue;
        SetStepText(StepCaptions[i]);
        Walk(folder, "*.*");
    }

    // Pattern sweep: one walk of the drive for every slot at once; a file
    // that two slots match is removed once. A hand-edited slot with a folder
    // part, or one that matches every file, is not searched. The drive's
    // root is the one place where a root is walked.
    std::vector<std::string> patterns;
    for (int n = 1; n <= kPatternSlots; ++n)
        if (IsSafePattern(Options.Patterns[n])) patterns.push_back(Options.Patterns[n]);
    PatternIndex = 1;
    if (!patterns.empty() && !WalksEnded()) {
        SetStepText(SweepStepText(patterns));
        const std::wstring sweepRoot = CanonicalFolder(win::Widen(SweepRoot));
        if (!sweepRoot.empty()) {
            ScruteDossier1.Dossier = SweepRoot;
            ScruteDossier1.Filtre = patterns.front();
            ScruteDossier1.Filtres = patterns;
            ScruteDossier1.SousDossier = true;
            ScruteDossier1.ExecuteIn(sweepRoot);
            ScruteDossier1.Filtres.clear();
            ShowCounters();
        }
    }
    PatternIndex = 21;

    // Registry backup cabinets.
    if (!Options.Sbdr.empty()) Walk(Options.Sbdr, "*.cab");

    if (FQuitRequested) return;
    if (OnTraceSteps) OnTraceSteps(*this);
    if (FQuitRequested) return;

    SetStepText("Fichiers effacés !");
}

std::string SweepStepText(const std::vector<std::string>& patterns) {
    // Whole patterns only: those that do not fit make way for "...".
    std::string text = "Recherche des fichiers ";
    for (size_t i = 0; i < patterns.size(); ++i) {
        const std::string piece = (i ? ";" : "") + patterns[i];
        const bool last = i + 1 == patterns.size();
        if (text.size() + piece.size() + (last ? 0 : 4) <= kStepTextLength) {
            text += piece;
            continue;
        }
        if (i == 0) return (text + piece).substr(0, kStepTextLength - 3) + "...";
        return text + ";...";
    }
    return text;
}

void TCleaningRun::ScruteDossier1Fichier(TScruteDossier* Sender, const std::string&) {
    if (StopRequested || FQuitRequested || Sender->CurrentNameW() == L"index.dat") return;
    // Removed as itself (never through a link), read-only, hidden and
    // system files too; only what is really gone is counted.
    if (win::RemoveListedFile(Sender->CurrentPathW(), Sender->CurrentAttributes()) !=
        win::TRemoval::Removed)
        return;
    ++FileCount;
    TotalSize += Sender->CurrentSize();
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
    FQuitRequested = true;
}

void TCleaningRun::RunPreview(TPreviewList& list) {
    list.Clear();
}

void TCleaningRun::CleanSelection(const TPreviewList&) {}
