#pragma once
// A step of a cleaning run: one folder to empty, the pattern sweep, one list
// of the registry, one store of the system... Each step knows what it cleans
// and how; the run (TCleaningRun) makes the list of steps for its options,
// runs them in order, and gives each the context below, which is all that
// a step sees of the run.
#include "cleaning/Preview.h"
#include "cleaning/Targets.h"
#include "components/StopToken.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKeepList;
class TJournal;

// A file that a walk found, as a walk's filter sees it.
struct TFoundFile {
    std::wstring_view Path;  // its exact "\\?\" path
    std::wstring_view Name;
    int64_t Size = 0;
    int64_t WriteTime = 0;     // last written (a FILETIME)
    int64_t CreationTime = 0;  // made at this place (a FILETIME)
};
using TFileFilter = std::function<bool(const TFoundFile& file)>;

class TStepContext {
public:
    virtual ~TStepContext() = default;

    // Whether this is a preview: nothing is removed, moved or cleared, what
    // would be is reported instead.
    virtual bool Previewing() const = 0;
    virtual const TStopToken& Stop() const = 0;
    // What the user keeps, read at the start of the run.
    virtual const TKeepList& KeepList() const = 0;
    // Resolves a folder value against the folders that are never touched
    // (ResolveFolderTarget).
    virtual TFolderTarget Resolve(const std::string& folder) const = 0;

    // Walks a folder value with a pattern: the value is resolved first (a
    // refused, protected, kept or missing folder is not walked), and each
    // file found that no earlier step reached is removed, or listed in a
    // preview, under the step. Nothing is walked once walks have ended.
    // True when the walk took place.
    virtual bool Walk(const std::string& folder, const std::string& pattern) = 0;
    // The same walk, taking only the files that `takes` accepts: the others
    // are left as they are, neither listed nor removed, and a later step may
    // still reach them.
    virtual bool WalkIf(const std::string& folder, const std::string& pattern,
                        const TFileFilter& takes) = 0;
    // How many files the run's walks found in use (another program holds
    // them open) and left, so far.
    virtual int InUse() const = 0;
    // Walks a folder already resolved with several patterns at once: a file
    // that matches two of them is reached once.
    virtual void WalkWith(const std::wstring& resolved, const std::string& display,
                          const std::vector<std::string>& patterns) = 0;

    // Walks a folder that the program found itself, by its full path
    // ("X:\..." or "\\?\X:\...": a browser's profile), as Walk does: resolved
    // first, and not walked when refused, protected, kept or missing. Every
    // file that matches one of the patterns is taken (`takes` may narrow
    // that); without `subfolders`, only the folder's own files. True when
    // the walk took place.
    virtual bool WalkPath(const std::wstring& folder, const std::vector<std::string>& patterns,
                          bool subfolders, const TFileFilter& takes) = 0;

    // What the step cleared, or in a preview would clear: a count of
    // values or entries (-1 when unknown), and for the preview the text of
    // its line. One journal line in a run, one preview line in a preview.
    virtual void Cleared(TTraceStep trace, int64_t count, const std::wstring& text) = 0;
    // The same for a line that names a place of its own (a browser
    // profile's folder), which a selection hands back to the step.
    virtual void ClearedAt(const std::wstring& path, TTraceStep trace, int64_t count,
                           const std::wstring& text) = 0;
    // Something the user must know of the step, that removes nothing (a
    // database left as it was, a list that could not be read): a journal
    // line of a run, a preview line that clears nothing.
    virtual void Note(const std::wstring& text) = 0;
    // A browser that is running on a profile ("Chrome (Travail)"): nothing of
    // it was cleaned. The run remembers it for its closing text and its
    // exit code, and writes it in the journal; a preview shows it.
    virtual void LeftOpen(const std::string& browser) = 0;
    // A folder that goes (or would go) to the recycle bin whole: its exact
    // path, the size of all it holds and a digest of its content
    // (HoldsNoLink).
    virtual void Folder(const std::wstring& path, int64_t bytes, uint64_t content) = 0;
    // A line for the journal of a run (not written in a preview).
    virtual TJournal* Journal() = 0;
};

class TStep {
public:
    virtual ~TStep() = default;

    // The step's name: its group in a preview and its journal line.
    virtual std::string Name() const = 0;
    // What the main window shows while the step runs; empty: the text of
    // the step before stays.
    virtual std::string Text() const { return std::string(); }
    // Whether the step walks folders for files to remove: such a step is not
    // made once walks have ended. The steps that do not walk (and those
    // that walk only browsers' folders after the registry) follow them.
    virtual bool WalkStep() const { return false; }

    // Reports what Clean would do, changing nothing.
    virtual void Preview(TStepContext& context) = 0;
    virtual void Clean(TStepContext& context) = 0;
};

using TStepList = std::vector<std::unique_ptr<TStep>>;
