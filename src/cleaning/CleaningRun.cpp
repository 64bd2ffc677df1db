#include "cleaning/CleaningRun.h"

#include "cleaning/FolderContent.h"
#include "cleaning/JumpLists.h"
#include "win/App.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Numbers.h"
#include "win/RecycleBin.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <algorithm>

std::string SizeTextOf(int64_t bytes) {
    // Half a kilobyte and more counts as one, as in every size the program
    // writes.
    return win::IntegerText((bytes + 512) / 1024) + " ko";
}

std::string CountTextOf(int64_t count) {
    return win::IntegerText(count);
}

ENoOptions::ENoOptions()
    : ERunNotStarted("Balayo n'a pas d'options enregistrées\xA0: choisissez d'abord ses options "
                     "(bouton Options, puis Valider).") {}

TCleaningRun::TCleaningRun() : OptionsPath(OptionsFilePath()), Options(CleanOptions) {
    ScruteDossier1.Dossier = "c:\\";
    ScruteDossier1.Filtre = "*.*";
    ScruteDossier1.SousDossier = true;
    ScruteDossier1.MaxPenetration = 10000;
    ScruteDossier1.OnFichier = [this](TScruteDossier* sender, const std::string& nom) {
        ScruteDossier1Fichier(sender, nom);
    };
    ScruteDossier1.Token = &FStop;
    IECache1.SetFilterOptions(kDefaultFilterOptions);
    IECache1.SearchPattern = spAll;
    ScruteDossier1.KeepsFile = [this](const std::wstring& path, std::wstring_view name) {
        return FKeepList.KeepsFile(path, name);
    };
    ScruteDossier1.KeepsFolder = [this](const std::wstring& folder) {
        return FKeepList.KeepsFolder(folder);
    };
    MoveToRecycleBin = RemoveFolderW;
}

void TCleaningRun::RequestStop(TStopKind kind) {
    FStop.Request(kind);
}

namespace {

// While a run goes on, the end of the message loop (a quit message that its
// pump came upon, the end of the session) ends it as a quit does.
class TEndsWithTheLoop {
public:
    explicit TEndsWithTheLoop(TCleaningRun& run) : before_(win::Application().OnEnding) {
        win::Application().OnEnding = [&run, before = before_] {
            run.RequestStop(TStopKind::Everything);
            if (before) before();
        };
    }
    ~TEndsWithTheLoop() { win::Application().OnEnding = before_; }
    TEndsWithTheLoop(const TEndsWithTheLoop&) = delete;
    TEndsWithTheLoop& operator=(const TEndsWithTheLoop&) = delete;

private:
    std::function<void()> before_;
};

}  // namespace

void TCleaningRun::SetStepText(const std::string& text) {
    // A preview shows its step in its own window, never in the main one.
    if (FPreview) {
        FPreviewStepText = text;
        return;
    }
    FStepText = text;
    FCountersShown = true;
    FLastShown = ::GetTickCount();
    if (OnTextsChanged) OnTextsChanged();
}

void TCleaningRun::SetCounters() {
    if (FPreview) return;
    FCountText = CountTextOf(FileCount);
    FSizeText = SizeTextOf(TotalSize);
    FCountersShown = false;
    // The owner repaints at most about thirty times a second; the figures
    // of the end of every walk are always shown (ShowCounters).
    const unsigned long now = ::GetTickCount();
    if (now - FLastShown >= TextsIntervalMs) ShowCounters();
}

void TCleaningRun::ShowCounters() {
    if (FCountersShown || FPreview) return;
    FCountersShown = true;
    FLastShown = ::GetTickCount();
    if (OnTextsChanged) OnTextsChanged();
}

TFolderTarget TCleaningRun::Resolve(const std::string& folder) const {
    return ResolveFolderTarget(folder, FProtected);
}

bool TCleaningRun::WalkIf(const std::string& folder, const std::string& pattern,
                          const TFileFilter& takes) {
    FFilter = takes ? &takes : nullptr;
    auto clear = win::MakeScopeExit([this] { FFilter = nullptr; });
    return Walk(folder, pattern);
}

bool TCleaningRun::Walk(const std::string& folder, const std::string& pattern) {
    if (FStop.WalksEnded() || folder.empty()) return false;
    // The place checked is the place walked: the walker gets the resolved
    // folder itself, and walks it only if it is still that folder.
    const TFolderTarget target = Resolve(folder);
    if (target.State != TTargetState::Ready) return false;
    // Nothing under a kept folder is touched.
    if (FKeepList.KeepsFolder(target.Path)) return false;
    FStepWalked = true;
    ScruteDossier1.Dossier = target.Display;
    ScruteDossier1.Filtre = pattern;
    ScruteDossier1.Filtres.clear();
    ScruteDossier1.SousDossier = true;
    ScruteDossier1.ExecuteIn(target.Path);
    ShowCounters();
    return true;
}

bool TCleaningRun::WalkPath(const std::wstring& folder, const std::vector<std::string>& patterns,
                            bool subfolders, const TFileFilter& takes) {
    if (FStop.WalksEnded() || folder.empty() || patterns.empty()) return false;
    const TFolderTarget target = ResolveFolderPath(folder, FProtected);
    if (target.State != TTargetState::Ready) return false;
    if (FKeepList.KeepsFolder(target.Path)) return false;
    FFilter = takes ? &takes : nullptr;
    auto clear = win::MakeScopeExit([this] {
        FFilter = nullptr;
        ScruteDossier1.Filtres.clear();
        ScruteDossier1.SousDossier = true;
    });
    FStepWalked = true;
    ScruteDossier1.Dossier = target.Display;
    ScruteDossier1.Filtre = patterns.front();
    ScruteDossier1.Filtres = patterns;
    ScruteDossier1.SousDossier = subfolders;
    ScruteDossier1.ExecuteIn(target.Path);
    ShowCounters();
    return true;
}

void TCleaningRun::WalkWith(const std::wstring& resolved, const std::string& display,
                            const std::vector<std::string>& patterns) {
    if (FStop.WalksEnded() || patterns.empty()) return;
    FStepWalked = true;
    ScruteDossier1.Dossier = display;
    ScruteDossier1.Filtre = patterns.front();
    ScruteDossier1.Filtres = patterns;
    ScruteDossier1.SousDossier = true;
    ScruteDossier1.ExecuteIn(resolved);
    ScruteDossier1.Filtres.clear();
    ShowCounters();
}

void TCleaningRun::ReadOptions() {
    std::string error;
    if (!OptionsFileReadable(OptionsPath, &error)) throw EOptionsError(error);
    // The run's own copy; the program-wide options show what it read, and
    // keep whether they were confirmed.
    FOptions = TCleanOptions();
    ReadOptionsFile(FOptions, OptionsPath);
    const std::string choices =
        BrowserChoicesPath.empty() ? BrowserChoicesPathBeside(OptionsPath) : BrowserChoicesPath;
    if (!OptionsFileReadable(choices, &error)) throw EOptionsError(error);
    FWindows = ReadWindowsChoices(choices);
    ReadBrowserPlaces(choices);
    const bool confirmed = Options.OptionsConfirmed;
    Options = FOptions;
    Options.OptionsConfirmed = confirmed;
}

void TCleaningRun::ReadBrowserPlaces(const std::string& choicesPath) {
    auto places = std::make_shared<TBrowserPlaces>();
    places->Roots = BrowserRoots ? *BrowserRoots : browsers::TBrowserRoots::FromShell();
    // A file that cannot be read leaves the defaults, and says so.
    places->Choices.Load(win::Widen(choicesPath), &places->ChoicesError);
    const size_t cut = choicesPath.find_last_of('\\');
    const std::wstring folder = win::Widen(cut == std::string::npos ? std::string() : choicesPath.substr(0, cut + 1));
    const std::wstring kept = KeptSitesPath.empty() ? browsers::TKeptSites::PathIn(folder) : win::Widen(KeptSitesPath);
    places->KeptFile = win::Narrow(kept.substr(kept.find_last_of(L'\\') + 1));
    places->KeptRead = places->Kept.Load(kept, &places->KeptError);
    places->CleanDatabases = CleanBrowserDatabases;
    FBrowsers = std::move(places);
}

void TCleaningRun::LoadKeepList() {
    const std::string path = KeepListPath.empty() ? TKeepList::PathBeside(OptionsPath) : KeepListPath;
    std::string error;
    if (!FKeepList.Load(path, &error)) {
        FKeepList = TKeepList();
        throw EKeepListError(error);
    }
    // Lines that were not understood are told once, not at every run.
    std::string key = path;
    for (const std::string& l : FKeepList.Ignored()) key += "\n" + l;
    if (!FKeepList.Ignored().empty() && key != FIgnoredReported) {
        FIgnoredReported = key;
        if (OnKeepListIgnored) OnKeepListIgnored(FKeepList.Ignored());
    }
}

// The keep-list's lines that were not understood, in the journal of every
// run that went without them.
void TCleaningRun::JournalIgnoredLines(TJournal& journal) const {
    const std::string file = win::ExtractFileName(
        KeepListPath.empty() ? TKeepList::PathBeside(OptionsPath) : KeepListPath);
    for (const std::string& line : FKeepList.Ignored()) journal.Ignored(file, line);
}

// What every run, preview and selection starts with: no stop, no counts.
void TCleaningRun::Start() {
    FStop.Reset();
    FileCount = 0;
    FolderCount = 0;
    TotalSize = 0;
    NotRemovedCount = 0;
    InUseCount = 0;
    ChangedCount = 0;
    OpenBrowsers.clear();
}

TStepPlaces TCleaningRun::Places() {
    return TStepPlaces{SweepRoot, IECache1, HistoryStore, FWindows, Shell, FBrowsers};
}

void TCleaningRun::RunCleaning() {
    if (FRunning) return;
    FRunning = true;
    auto done = win::MakeScopeExit([this] { FRunning = false; });
    TEndsWithTheLoop tie(*this);

    Start();
    FCountText = "0";
    FSizeText = "0 ko";
    if (OnTextsChanged) OnTextsChanged();

    if (!Options.OptionsConfirmed) {
        if (OnOptionsNeeded) OnOptionsNeeded();
        return;
    }
    ReadOptions();
    JournalError.clear();
    // A run never goes on without the user's exclusions.
    LoadKeepList();

    TJournal journal(JournalPath.empty() ? TJournal::PathBeside(OptionsPath) : JournalPath);
    const unsigned long long start = ::GetTickCount64();
    journal.Begin(StartedBy);
    JournalIgnoredLines(journal);
    FJournal = &journal;
    auto unhook = win::MakeScopeExit([this] { FJournal = nullptr; });
    Perform();
    journal.End(FileCount, FolderCount, TotalSize,
                static_cast<double>(::GetTickCount64() - start) / 1000.0);
    JournalError = journal.Error();
    if (FStop.QuitRequested()) return;
    SetClosingText();
}

void TCleaningRun::SetClosingText() {
    // A browser left as it was is what the user must read at the end.
    SetStepText(OpenBrowsers.empty() ? std::string("Fichiers effacés !") : LeftOpenText(OpenBrowsers));
}

void TCleaningRun::RunPreview(TPreviewList& list) {
    if (FRunning) return;
    FRunning = true;
    auto done = win::MakeScopeExit([this] { FRunning = false; });
    TEndsWithTheLoop tie(*this);
    list.Clear();
    Start();
    FPreviewStepText.clear();
    // Nothing saved yet: there is nothing a run would do, and the user is
    // told to choose the options first.
    if (!OptionsFileSaved(OptionsPath)) throw ENoOptions();
    ReadOptions();
    LoadKeepList();
    FPreview = &list;
    auto unhook = win::MakeScopeExit([this] { FPreview = nullptr; });
    FLastPreviewTick = ::GetTickCount();
    Perform();
    PreviewProgress(true);
}

// The steps of a run, as a run makes them or as a preview lists them.
void TCleaningRun::Perform() {
    // What is protected is looked up anew for every run.
    FProtected = TProtectedFolders();
    FStepName.clear();
    auto release = win::MakeScopeExit([this] {
        std::unordered_set<std::wstring>().swap(FClaimed);  // what the walks held, given back
        FStepName.clear();
    });
    TStepList steps = MakeSteps(FOptions, Places());
    if (OnStepsMade) OnStepsMade(steps);
    for (const std::unique_ptr<TStep>& step : steps) {
        // After a quit nothing more is done; after a stop a walk could
        // remove nothing: none is made.
        if (FStop.QuitRequested()) break;
        if (step->WalkStep() && FStop.WalksEnded()) continue;
        const std::string text = step->Text();
        if (!text.empty()) SetStepText(text);
        BeginStep(step->Name());
        if (FPreview)
            step->Preview(*this);
        else
            step->Clean(*this);
    }
    EndStep();
}

void TCleaningRun::BeginStep(const std::string& name) {
    if (name == FStepName) return;
    EndStep();
    FStepName = name;
}

void TCleaningRun::EndStep() {
    // The journal's line for a step that walked: what it removed.
    if (FJournal && FStepWalked) FJournal->Step(FStepName, FStepFiles, FStepBytes);
    FStepFiles = 0;
    FStepBytes = 0;
    FStepWalked = false;
}

void TCleaningRun::Cleared(TTraceStep trace, int64_t count, const std::wstring& text) {
    if (FPreview) {
        Record(TPreviewKind::Trace, std::wstring(), text, count, trace);
        return;
    }
    if (FJournal) FJournal->Step(FStepName, 0, count);
}

void TCleaningRun::ClearedAt(const std::wstring& path, TTraceStep trace, int64_t count,
                             const std::wstring& text) {
    if (FPreview) {
        Record(TPreviewKind::Trace, path, text, count, trace);
        return;
    }
    if (FJournal) FJournal->Step(FStepName, 0, count);
}

void TCleaningRun::Note(const std::wstring& text) {
    if (FPreview) {
        Record(TPreviewKind::Trace, std::wstring(), text, -1, TTraceStep::None);
        return;
    }
    if (FJournal) FJournal->Left(FStepName, -1, win::Narrow(text));
}

void TCleaningRun::LeftOpen(const std::string& browser) {
    for (const std::string& b : OpenBrowsers)
        if (b == browser) return;
    OpenBrowsers.push_back(browser);
    if (FPreview) {
        Record(TPreviewKind::Trace, std::wstring(),
               win::Widen(browser + " est ouvert\xA0: il ne sera pas nettoyé"), -1, TTraceStep::None);
        return;
    }
    if (FJournal) FJournal->Left(FStepName, -1, LeftOpenText(browser));
}

void TCleaningRun::Folder(const std::wstring& path, int64_t bytes, uint64_t content) {
    if (FPreview) {
        // What the folder holds that the preview already lists (the
        // temporary folder's own walk goes through it first) is not counted
        // twice: by then the run will have removed it. Its content, for a
        // selection to compare, is also what is left after those files.
        const std::wstring folder = win::WithLongPrefix(path);
        for (const TPreviewLine& l : FPreview->Lines)
            if (l.Kind == TPreviewKind::File && win::IsAtOrUnder(l.Path, folder)) {
                bytes -= l.Size;
                content -= EntryDigest(l.Path, l.Size, l.WriteTime, false);
            }
        Record(TPreviewKind::Folder, path, win::WithoutLongPrefix(path), bytes);
        FPreview->Lines.back().Content = content;
        return;
    }
    if (!MoveToRecycleBin || !MoveToRecycleBin(path)) return;
    ++FolderCount;
    TotalSize += bytes;
    if (FJournal) FJournal->Moved(path, bytes);
    SetCounters();
}

void TCleaningRun::Record(TPreviewKind kind, const std::wstring& path, const std::wstring& text,
                          int64_t size, TTraceStep trace) {
    TPreviewLine line;
    line.Kind = kind;
    line.Step = FPreview->StepIndex(FStepName);
    line.Path = path;
    line.Text = text;
    line.Size = size;
    line.Trace = trace;
    FPreview->Lines.push_back(std::move(line));
    if (kind == TPreviewKind::File) ++FileCount;
    if (kind == TPreviewKind::Folder) ++FolderCount;
    if (kind != TPreviewKind::Trace) TotalSize += size;
    PreviewProgress(false);
}

void TCleaningRun::PreviewProgress(bool force) {
    const unsigned long now = ::GetTickCount();
    if (!force && now - FLastPreviewTick < TextsIntervalMs) return;
    FLastPreviewTick = now;
    ShowCounters();
    if (OnPreviewProgress) OnPreviewProgress();
}

void TCleaningRun::CleanSelection(const TPreviewList& list) {
    if (FRunning) return;
    FRunning = true;
    auto done = win::MakeScopeExit([this] { FRunning = false; });
    TEndsWithTheLoop tie(*this);
    Start();
    JournalError.clear();
    FCountText = "0";
    FSizeText = "0 ko";
    if (OnTextsChanged) OnTextsChanged();
    ReadOptions();
    // What was added to the keep-list since the preview is kept too.
    LoadKeepList();
    FProtected = TProtectedFolders();

    TJournal journal(JournalPath.empty() ? TJournal::PathBeside(OptionsPath) : JournalPath);
    const unsigned long long start = ::GetTickCount64();
    journal.Begin(TJournal::kBySelection);
    JournalIgnoredLines(journal);
    FJournal = &journal;
    auto unhook = win::MakeScopeExit([this] {
        FJournal = nullptr;
        FStepName.clear();
    });
    FStepName.clear();
    const TStepPlaces places = Places();
    // The files of a browser that runs now stay, whatever the preview saw.
    const std::vector<std::pair<std::wstring, std::string>> browsersInUse =
        FBrowsers ? BrowserFoldersInUse(*FBrowsers) : std::vector<std::pair<std::wstring, std::string>>();
    // A site's folder emptied by the selection goes too: its name is the
    // site's.
    const std::vector<TSiteStore> siteStores =
        FBrowsers ? BrowserSiteStores(*FBrowsers) : std::vector<TSiteStore>();
    std::vector<std::wstring> sitesTouched;
    unsigned long lastPump = ::GetTickCount();
    for (const TPreviewLine& line : list.Lines) {
        if (FStop.WalksEnded()) break;
        if (!line.Checked) continue;
        const std::string step = line.Step < list.Steps.size() ? list.Steps[line.Step] : std::string();
        if (step != FStepName) {
            BeginStep(step);
            SetStepText(step);
        }
        if (::GetTickCount() - lastPump >= ScruteDossier1.PumpIntervalMs) {
            lastPump = ::GetTickCount();
            if (ScruteDossier1.ProcessMessages) ScruteDossier1.ProcessMessages();
            if (FStop.WalksEnded()) break;
        }
        WIN32_FILE_ATTRIBUTE_DATA now = {};
        const bool there = !line.Path.empty() &&
                           ::GetFileAttributesExW(win::WithLongPrefix(line.Path).c_str(),
                                                  GetFileExInfoStandard, &now);
        auto changed = [&](const char* why) {
            ++ChangedCount;
            journal.NotRemoved(line.Path, why);
        };
        switch (line.Kind) {
        case TPreviewKind::File: {
            // Still the same file: same path, same size, same last write,
            // still not kept.
            if (!there || (now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                changed("n'est plus là depuis l'aperçu");
                break;
            }
            const int64_t size = (static_cast<int64_t>(now.nFileSizeHigh) << 32) | now.nFileSizeLow;
            const int64_t written = (static_cast<int64_t>(now.ftLastWriteTime.dwHighDateTime) << 32) |
                                    now.ftLastWriteTime.dwLowDateTime;
            const std::wstring path = win::WithLongPrefix(line.Path);
            const size_t cut = path.find_last_of(L'\\');
            const std::wstring_view name = std::wstring_view(path).substr(cut + 1);
            if (name == L"index.dat" || LeavesFile(name)) break;
            const std::string* open = nullptr;
            for (const auto& [folder, browser] : browsersInUse)
                if (!open && win::IsAtOrUnder(win::BarePath(path), win::BarePath(folder))) open = &browser;
            if (open) {
                if (std::find(OpenBrowsers.begin(), OpenBrowsers.end(), *open) == OpenBrowsers.end())
                    OpenBrowsers.push_back(*open);
                journal.NotRemoved(path, LeftOpenText(*open));
                break;
            }
            if (FKeepList.KeepsFile(path, name)) {
                changed("gardé depuis l'aperçu\xA0: il reste en place");
                break;
            }
            if (size != line.Size || written != line.WriteTime) {
                changed("a changé depuis l'aperçu\xA0: il reste en place");
                break;
            }
            FStepWalked = true;
            RemoveFound(path, now.dwFileAttributes, size);
            if (const std::wstring site = SiteFolderOf(path, siteStores); !site.empty())
                if (std::find(sitesTouched.begin(), sitesTouched.end(), site) == sitesTouched.end())
                    sitesTouched.push_back(site);
            break;
        }
        case TPreviewKind::Folder: {
            if (!there || now.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY) {
                changed("n'est plus là depuis l'aperçu");
                break;
            }
            // Only what the preview listed goes to the bin: a folder that
            // holds a link, something kept or anything else now stays.
            int64_t bytes = 0;
            uint64_t content = 0;
            if (!HoldsNoLink(line.Path, &FKeepList, &bytes, &content) || content != line.Content) {
                changed("son contenu a changé depuis l'aperçu\xA0: il reste en place");
                break;
            }
            Folder(line.Path, bytes, content);
            break;
        }
        case TPreviewKind::Trace:
            if (std::unique_ptr<TStep> clearing = MakeClearingStep(line.Trace, places, line.Path))
                clearing->Clean(*this);
            break;
        }
    }
    EndStep();
    for (const std::wstring& site : sitesTouched) RemoveEmptyFolders(site);
    ShowCounters();
    journal.End(FileCount, FolderCount, TotalSize,
                static_cast<double>(::GetTickCount64() - start) / 1000.0);
    JournalError = journal.Error();
    if (!FStop.QuitRequested()) SetClosingText();
}

bool TCleaningRun::LeavesFile(std::wstring_view name) const {
    return IsQuickAccessList(name) || (!FWindows.JumpLists && IsJumpList(name));
}

void TCleaningRun::ScruteDossier1Fichier(TScruteDossier* Sender, const std::string&) {
    if (FStop.WalksEnded()) return;
    const std::wstring name = Sender->CurrentNameW();
    if (name == L"index.dat" || LeavesFile(name)) return;
    if (FFilter) {
        const TFoundFile found{Sender->CurrentPathW(), name, Sender->CurrentSize(),
                               Sender->CurrentWriteTime(), Sender->CurrentCreationTime()};
        if (!(*FFilter)(found)) return;
    }
    // A file that an earlier step reached (a folder target inside another,
    // the sweep through a folder target) belongs to that step alone: listed
    // once, and a line unticked in a preview is not removed through another.
    if (!FClaimed.insert(Sender->CurrentPathW()).second) return;
    FStepWalked = true;
    if (FPreview) {
        // What a run would remove: the file itself, never what a link leads to.
        if (win::IsEntryItself(Sender->CurrentPathW())) {
            Record(TPreviewKind::File, Sender->CurrentPathW(),
                   win::WithoutLongPrefix(Sender->CurrentPathW()), Sender->CurrentSize());
            TPreviewLine& line = FPreview->Lines.back();
            line.WriteTime = Sender->CurrentWriteTime();
            if (Sender->CurrentPattern() < Sender->Filtres.size())
                line.Pattern = Sender->Filtres[Sender->CurrentPattern()];
        }
        return;
    }
    RemoveFound(Sender->CurrentPathW(), Sender->CurrentAttributes(), Sender->CurrentSize());
}

void TCleaningRun::RemoveFound(const std::wstring& path, DWORD attributes, int64_t size) {
    // Removed as itself (never through a link), read-only, hidden and
    // system files too; only what is really gone is counted.
    DWORD error = 0;
    switch (win::RemoveListedFile(path, attributes, &error)) {
    case win::TRemoval::Removed:
        ++FileCount;
        TotalSize += size;
        ++FStepFiles;
        FStepBytes += size;
        if (FJournal) FJournal->Removed(path, size);
        SetCounters();
        break;
    case win::TRemoval::Failed:
        ++NotRemovedCount;
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) ++InUseCount;
        if (FJournal) FJournal->NotRemoved(path, win::SysErrorMessage(error));
        break;
    case win::TRemoval::NotItself:
        if (FJournal) FJournal->NotRemoved(path, "c'est un lien\xA0: il reste en place");
        break;
    case win::TRemoval::SeveralNames:
        // Its read-only bit is its other names' too: it is not taken off.
        if (FJournal)
            FJournal->NotRemoved(path, "plusieurs noms\xA0: ce fichier protégé a d'autres noms ailleurs, "
                                       "il reste en place");
        break;
    case win::TRemoval::StillThere:
        ++NotRemovedCount;
        if (FJournal)
            FJournal->NotRemoved(path, "le système l'a dit effacé, mais il est toujours là");
        break;
    case win::TRemoval::Gone:
        break;
    }
}
