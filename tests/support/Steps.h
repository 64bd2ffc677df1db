#pragma once
// Tests that are about one part of a run take the other steps out of it.
#include "cleaning/CleaningRun.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test {

// Takes out of every run of `run` the steps for which `drop` answers yes.
void DropSteps(TCleaningRun& run, std::function<bool(const TStep&)> drop);

// Leaves only the steps that walk for files (the five folders, the sweep,
// the cabinets): the registry, the browsers' folders, the temporary
// subfolders and the system's stores are tested on their own. `hook`, when
// given, runs where those steps would have been (not after a quit).
void OnlyWalkSteps(TCleaningRun& run, std::function<void()> hook = nullptr);

// Runs `hook` where the steps that follow the walks for files begin, and
// keeps every step.
void BeforeTraceSteps(TCleaningRun& run, std::function<void()> hook);

// A context for one step alone: it records what the step asks for and
// walks, moves and removes nothing.
class TStepRecorder : public TStepContext {
public:
    bool Preview = false;
    TStopToken StopToken;
    TKeepList Keep;
    std::vector<std::pair<std::string, std::string>> Walks;  // folder, pattern
    // The files that walks with a filter would find: each is put to the
    // filter, and those it takes are listed in Taken.
    std::vector<TFoundFile> Found;
    std::vector<std::wstring> Taken;
    int InUseFiles = 0;
    struct TCleared {
        TTraceStep Trace;
        int64_t Count;
        std::wstring Text;
    };
    std::vector<TCleared> ClearedLines;
    std::vector<std::wstring> Folders;
    // Walks by full path: the folder, its patterns, and whether its
    // subfolders too.
    struct TPathWalk {
        std::wstring Folder;
        std::vector<std::string> Patterns;
        bool Subfolders;
    };
    std::vector<TPathWalk> PathWalks;
    std::vector<std::wstring> Notes;
    std::vector<std::string> LeftOpenBrowsers;
    std::vector<std::wstring> ClearedPaths;  // of ClearedAt, beside ClearedLines

    bool Previewing() const override { return Preview; }
    const TStopToken& Stop() const override { return StopToken; }
    const TKeepList& KeepList() const override { return Keep; }
    TFolderTarget Resolve(const std::string& folder) const override;
    bool Walk(const std::string& folder, const std::string& pattern) override;
    bool WalkIf(const std::string& folder, const std::string& pattern,
                const TFileFilter& takes) override;
    int InUse() const override { return InUseFiles; }
    void WalkWith(const std::wstring& resolved, const std::string& display,
                  const std::vector<std::string>& patterns) override;
    bool WalkPath(const std::wstring& folder, const std::vector<std::string>& patterns,
                  bool subfolders, const TFileFilter& takes) override;
    void Cleared(TTraceStep trace, int64_t count, const std::wstring& text) override;
    void ClearedAt(const std::wstring& path, TTraceStep trace, int64_t count,
                   const std::wstring& text) override;
    void Note(const std::wstring& text) override { Notes.push_back(text); }
    void LeftOpen(const std::string& browser) override { LeftOpenBrowsers.push_back(browser); }
    void Folder(const std::wstring& path, int64_t bytes, uint64_t content) override;
    TJournal* Journal() override { return nullptr; }
};

}  // namespace test
