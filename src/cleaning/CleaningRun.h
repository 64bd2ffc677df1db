#pragma once
// The cleaning run: reads the options, empties the chosen folders, sweeps
// drive C: once per pattern slot, removes the registry backup cabinets, then
// the trace steps, and reports its step, count and size texts to whoever
// shows them. The main window owns one and binds its buttons to it.
#include "cleaning/Journal.h"
#include "cleaning/KeepList.h"
#include "cleaning/Preview.h"
#include "cleaning/Targets.h"
#include "components/IECache.h"
#include "components/Scrute.h"
#include "options/OptionsFile.h"
#include "win/Com.h"
#include "win/Errors.h"

#include <urlhist.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class TCleaningRun {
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
    // its end. The stop command ends it. Nothing is written to the journal.
    // Raises EKeepListError as a run does.
    void RunPreview(TPreviewList& list);
    // Removes, moves or clears what is ticked in a preview and is still as it
    // was listed (a file: same path, same size), with the safety of a run,
    // and nothing else; written to the journal like a run.
    void CleanSelection(const TPreviewList& list);
    bool Previewing() const { return FPreview != nullptr; }
    std::function<void()> OnPreviewProgress;

    // The keep-list in force during a run (read anew at its start), and
    // where it is read from: garder.txt beside the options file.
    const TKeepList& KeepList() const { return FKeepList; }
    std::string KeepListPath;
    // The journal's file (balayo.log beside the options file), and how the
    // next run was started, for its header.
    std::string JournalPath;
    std::string StartedBy = TJournal::kByButton;
    // After a run: the files that could not be removed (in use, no
    // access...), and why the journal could not be written (empty when it
    // could).
    int NotRemovedCount = 0;
    // After a selection: the ticked lines left because they changed since
    // the preview (another size or time, a folder that holds something
    // else), are kept now, or are no longer there.
    int ChangedCount = 0;
    std::string JournalError;
    // Lines of the keep-list that were not understood, reported once to the
    // owner at the start of a run (the owner shows them).
    std::function<void(const std::vector<std::string>& lines)> OnKeepListIgnored;

    // For the trace steps. The step that what is found now belongs to (in a
    // preview's list and in the journal); a step that clears something says
    // what it cleared, or in a preview what it would clear (a count of
    // values or entries, -1 when unknown, and the text of the line); a
    // temporary subfolder that goes, or would go, to the recycle bin.
    void BeginStep(const std::string& name);
    void TraceStep(const std::string& step, TTraceStep trace, int64_t count, const std::wstring& text);
    void FolderStep(const std::wstring& path, int64_t bytes, uint64_t content = 0);
    // How many addresses the history store holds (-1 when it cannot say).
    int64_t CountHistoryStore();
    // The stop command: ends the walk under way and the pattern sweep; files
    // found later in the run are neither removed nor counted.
    void StopCommand();
    // What the quit command does to a run, by whatever route it comes (the
    // quit cross, "Quitter", a close or end-of-session message, the end of
    // the message loop): the walk under way ends, no further walk starts,
    // nothing more is removed or moved.
    void QuitCommand();
    bool QuitRequested() const { return FQuitRequested; }
    bool Running() const { return FRunning; }

    // The walker's per-file handler.
    void ScruteDossier1Fichier(TScruteDossier* Sender, const std::string& Nom);

    TScruteDossier ScruteDossier1;
    // The system's URL cache, emptied at the end of every run.
    TIECache IECache1;
    int FileCount = 0;
    int64_t TotalSize = 0;
    int PatternIndex = 1;
    bool StopRequested = false;

    static const std::array<const char*, 5> StepCaptions;

    // The three report texts, and who is told when one changes.
    const std::string& StepText() const { return FStepText; }
    const std::string& CountText() const { return FCountText; }
    const std::string& SizeText() const { return FSizeText; }
    std::function<void()> OnTextsChanged;
    // The count and size texts are told at most once in this many
    // milliseconds while a walk goes on, and always at its end.
    unsigned long TextsIntervalMs = 33;

    // Called when a run ends at its confirmation step because the options
    // were never confirmed: the owner shows the options window.
    std::function<void()> OnOptionsNeeded;
    // The steps that follow the registry-backup walk (typed addresses, other
    // browsers, temporary subfolders, history store, URL cache): by default
    // RunTraceSteps.
    std::function<void(TCleaningRun&)> OnTraceSteps;

    // Empties the system's URL history store. The store's interface is kept
    // until the run object goes away, and replaced by the next run's. COM
    // must be initialised on this thread; a store that cannot be had raises
    // win::EOleSysError.
    void ClearHistoryStore();
    win::ComPtr<IUrlHistoryStg2> HistoryStore;
    // Moves a temporary subfolder to the recycle bin: RemoveFolderW unless
    // told otherwise.
    std::function<bool(const std::wstring& folder)> MoveToRecycleBin;
    // Makes the history store's object: the system's by default.
    std::function<HRESULT(IUrlHistoryStg2** store)> CreateHistoryStore;

    // Where the run looks: the options file, and the drive that the pattern
    // sweep walks. Tests point both into folders of their own.
    std::string OptionsPath;
    std::string SweepRoot = "c:\\";
    TCleanOptions& Options;

    // Sets the step text and tells the owner.
    void SetStepText(const std::string& text);

    // Runs one walk of the walker over a folder value with a pattern. The
    // value is resolved first (ResolveFolderTarget): a value that is refused,
    // a protected folder or no folder at all is not walked; after a quit
    // nothing is walked. True when the walk took place.
    bool Walk(const std::string& folder, const std::string& pattern);
    // Resolves a folder value against the protected folders of the run.
    TFolderTarget Resolve(const std::string& folder) const;

    // Whether no further walk is made in this run: after a stop a walk could
    // remove nothing, after a quit nothing more is done.
    bool WalksEnded() const;
    // Tells the owner the count and size texts if they changed since it was
    // last told.
    void ShowCounters();

private:
    void SetCounters();
    void ReadOptions();
    void LoadKeepList();
    void JournalIgnoredLines(TJournal& journal) const;
    void Perform();
    void EndStep();
    // Removes a file found by a walk or ticked in a preview, as itself;
    // counts and writes down what became of it.
    void RemoveFound(const std::wstring& path, DWORD attributes, int64_t size);
    void ClearTrace(TTraceStep trace);
    void Record(TPreviewKind kind, const std::string& step, const std::wstring& path,
                const std::wstring& text, int64_t size, TTraceStep trace = TTraceStep::None);
    void PreviewProgress(bool force);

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
    bool FQuitRequested = false;
    TProtectedFolders FProtected;
    std::string FStepText = "Choisir d'abord les options...";
    std::string FCountText = "0";
    std::string FSizeText = "0 ko";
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

// The size text for a number of bytes: whole kilobytes and " ko".
std::string SizeTextOf(int64_t bytes);

// The step text of the pattern sweep: "Recherche des fichiers " and the
// patterns joined by ";", cut with "..." beyond what the step label shows.
constexpr size_t kStepTextLength = 41;
std::string SweepStepText(const std::vector<std::string>& patterns);
