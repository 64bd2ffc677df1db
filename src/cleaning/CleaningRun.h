#pragma once
// The cleaning run: reads the options, makes the list of their steps
// (cleaning/steps), runs them in order with the run's stop, journal,
// counters and keep-list, and reports its step, count and size texts to
// whoever shows them. The main window owns one and binds its buttons to it.
#include "cleaning/Journal.h"
#include "cleaning/KeepList.h"
#include "cleaning/Preview.h"
#include "cleaning/Targets.h"
#include "cleaning/steps/Steps.h"
#include "components/IECache.h"
#include "components/Scrute.h"
#include "options/OptionsFile.h"
#include "options/WindowsChoices.h"
#include "win/Errors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class TCleaningRun : private TStepContext {
public:
    TCleaningRun();
    TCleaningRun(const TCleaningRun&) = delete;
    TCleaningRun& operator=(const TCleaningRun&) = delete;

    // Makes one run; returns when it is over. A start while a run is under
    // way does nothing. A keep-list that cannot be read stops the run before
    // anything is removed: EKeepListError, with a French message naming the
    // file.
    void RunCleaning();

    // The preview: the run's steps with the saved options, in a mode that
    // removes, moves and clears nothing. Each file that a real run would
    // remove, each temporary subfolder that it would move and each trace step
    // that would clear something is added to `list` as it is found (the
    // lines of one step together, steps in the run's order); OnPreviewProgress
    // is called at most about thirty times a second while it goes on, and at
    // its end. A stop ends it. Nothing is written to the journal.
    // Raises EKeepListError as a run does.
    void RunPreview(TPreviewList& list);
    // Removes, moves or clears what is ticked in a preview and is still as it
    // was listed (a file: same path, same size), with the safety of a run,
    // and nothing else; written to the journal like a run.
    void CleanSelection(const TPreviewList& list);
    bool Previewing() const override { return FPreview != nullptr; }
    std::function<void()> OnPreviewProgress;

    // Ends the run under way, by whatever route the request comes: the stop
    // button and the preview's "Arrêter" (TStopKind::Walks: the walk under
    // way ends, files found later are neither removed nor counted, the steps
    // that do not walk still take place), or any way of quitting, including
    // the end of the message loop (TStopKind::Everything: nothing more is
    // removed, moved or cleared). Every run starts with no stop.
    void RequestStop(TStopKind kind);
    bool StopRequested() const { return FStop.StopRequested(); }
    bool QuitRequested() const { return FStop.QuitRequested(); }
    bool Running() const { return FRunning; }

    // The keep-list in force during a run (read anew at its start), and
    // where it is read from: garder.txt beside the options file.
    const TKeepList& KeepList() const override { return FKeepList; }
    std::string KeepListPath;
    // The journal's file (balayo.log beside the options file), and how the
    // next run was started, for its header.
    std::string JournalPath;
    std::string StartedBy = TJournal::kByButton;
    // After a run: the files that could not be removed (in use, no
    // access...), and why the journal could not be written (empty when it
    // could).
    int NotRemovedCount = 0;
    // Of those, the files that another program held open (in use).
    int InUseCount = 0;
    // After a selection: the ticked lines left because they changed since
    // the preview (another size or time, a folder that holds something
    // else), are kept now, or are no longer there.
    int ChangedCount = 0;
    std::string JournalError;
    // Lines of the keep-list that were not understood, reported once to the
    // owner at the start of a run (the owner shows them).
    std::function<void(const std::vector<std::string>& lines)> OnKeepListIgnored;

    // The walker that every step's walk goes through, and its per-file
    // handler.
    TScruteDossier ScruteDossier1;
    void ScruteDossier1Fichier(TScruteDossier* Sender, const std::string& Nom);
    // The system's URL cache and URL history store, emptied at the end of
    // every run.
    TIECache IECache1;
    THistoryStore HistoryStore;
    // What the run removed (files), moved to the recycle bin (folders), and
    // the bytes of both; in a preview, what it found.
    int FileCount = 0;
    int FolderCount = 0;
    int64_t TotalSize = 0;

    // The three report texts of the last run or selection (a preview
    // changes none of them), and who is told when one changes.
    const std::string& StepText() const { return FStepText; }
    const std::string& CountText() const { return FCountText; }
    const std::string& SizeText() const { return FSizeText; }
    std::function<void()> OnTextsChanged;
    // The step that the preview under way has reached.
    const std::string& PreviewStepText() const { return FPreviewStepText; }
    // The count and size texts are told at most once in this many
    // milliseconds while a walk goes on, and always at its end.
    unsigned long TextsIntervalMs = 33;

    // Called when a run ends at its confirmation step because the options
    // were never confirmed: the owner shows the options window.
    std::function<void()> OnOptionsNeeded;
    // Called with the steps made for a run or a preview, before the first
    // one: tests take some out or put their own in.
    std::function<void(TStepList& steps)> OnStepsMade;

    // Moves a temporary subfolder to the recycle bin: RemoveFolderW unless
    // told otherwise.
    std::function<bool(const std::wstring& folder)> MoveToRecycleBin;

    // Where the run looks: the options file, and the drive that the pattern
    // sweep walks. Tests point both into folders of their own.
    std::string OptionsPath;
    std::string SweepRoot = "c:\\";
    // The file of the Windows steps' choices ([Windows] of navigateurs.ini
    // beside the options file when empty), read at the start of every run
    // into the run's own copy; and what those steps reach of the system
    // (tests put their own).
    std::string BrowserChoicesPath;
    TShellPlaces Shell;
    const TWindowsChoices& WindowsChoices() const { return FWindows; }
    // Today's browsers: where they are looked for (the shell's folders
    // unless set), the sites whose cookies and data stay (sites-gardes.txt
    // beside navigateurs.ini when empty), and what cleans their databases
    // (tests put their own). Their choices are the browsers' sections of
    // navigateurs.ini. All read at the start of every run.
    std::optional<browsers::TBrowserRoots> BrowserRoots;
    std::string KeptSitesPath;
    TDatabaseCleaner CleanBrowserDatabases = browsers::CleanProfileDatabases;
    // After a run, a preview or a selection: the browsers that were running
    // on a profile, which was left as it was ("Chrome (Travail)").
    std::vector<std::string> OpenBrowsers;
    // The program-wide options: whether they were confirmed, and what the
    // last run read from the file. A run works on its own copy.
    TCleanOptions& Options;

private:
    // What the steps see of the run.
    const TStopToken& Stop() const override { return FStop; }
    TFolderTarget Resolve(const std::string& folder) const override;
    bool Walk(const std::string& folder, const std::string& pattern) override;
    bool WalkIf(const std::string& folder, const std::string& pattern,
                const TFileFilter& takes) override;
    int InUse() const override { return InUseCount; }
    // Whether the run leaves this file whatever step reaches it: Quick
    // Access's list always, the other jump lists unless chosen.
    bool LeavesFile(std::wstring_view name) const;
    void WalkWith(const std::wstring& resolved, const std::string& display,
                  const std::vector<std::string>& patterns) override;
    bool WalkPath(const std::wstring& folder, const std::vector<std::string>& patterns,
                  bool subfolders, const TFileFilter& takes) override;
    void Cleared(TTraceStep trace, int64_t count, const std::wstring& text) override;
    void ClearedAt(const std::wstring& path, TTraceStep trace, int64_t count,
                   const std::wstring& text) override;
    void Note(const std::wstring& text) override;
    void LeftOpen(const std::string& browser) override;
    void Folder(const std::wstring& path, int64_t bytes, uint64_t content) override;
    TJournal* Journal() override { return FJournal; }

    TStepPlaces Places();
    void Start();
    void SetStepText(const std::string& text);
    void SetCounters();
    void ShowCounters();
    void ReadOptions();
    void ReadBrowserPlaces(const std::string& choicesPath);
    // The text that ends a run or a selection.
    void SetClosingText();
    void LoadKeepList();
    void JournalIgnoredLines(TJournal& journal) const;
    void Perform();
    void BeginStep(const std::string& name);
    void EndStep();
    // Removes a file found by a walk or ticked in a preview, as itself;
    // counts and writes down what became of it.
    void RemoveFound(const std::wstring& path, DWORD attributes, int64_t size);
    void Record(TPreviewKind kind, const std::wstring& path, const std::wstring& text,
                int64_t size, TTraceStep trace = TTraceStep::None);
    void PreviewProgress(bool force);

    TStopToken FStop;
    TCleanOptions FOptions;  // what this run read from the options file
    TWindowsChoices FWindows;  // and from the Windows steps' choices
    std::shared_ptr<const TBrowserPlaces> FBrowsers;  // and for today's browsers
    const TFileFilter* FFilter = nullptr;  // the filter of the walk under way
    TPreviewList* FPreview = nullptr;
    std::string FStepName;  // the step that the lines found now belong to
    unsigned long FLastPreviewTick = 0;
    TKeepList FKeepList;
    // The files that a step of this run has reached, by exact path.
    std::unordered_set<std::wstring> FClaimed;
    std::string FIgnoredReported;  // the keep-list file whose ignored lines were reported
    TJournal* FJournal = nullptr;
    int FStepFiles = 0;
    int64_t FStepBytes = 0;
    bool FStepWalked = false;
    bool FCountersShown = true;
    unsigned long FLastShown = 0;
    bool FRunning = false;
    TProtectedFolders FProtected;
    std::string FStepText = "Choisir d'abord les options...";
    std::string FCountText = "0";
    std::string FSizeText = "0 ko";
    std::string FPreviewStepText;
};

// A run that cannot start as its user set it up: nothing has been removed.
class ERunNotStarted : public win::Exception {
public:
    using win::Exception::Exception;
};
// A keep-list that cannot be read: no run goes on without the user's
// exclusions.
class EKeepListError : public ERunNotStarted {
public:
    using ERunNotStarted::ERunNotStarted;
};
// Options that are there and cannot be read: a run on no options would
// clean nothing and say it is done.
class EOptionsError : public ERunNotStarted {
public:
    using ERunNotStarted::ERunNotStarted;
};

// A preview or a run asked for before any options were saved.
class ENoOptions : public ERunNotStarted {
public:
    ENoOptions();
};

// The size text of the main window for a number of bytes: kilobytes,
// rounded as every size of the program, with thousands set apart, and
// " ko" ("12 345 ko").
std::string SizeTextOf(int64_t bytes);
// The count text of the main window ("20 001").
std::string CountTextOf(int64_t count);
