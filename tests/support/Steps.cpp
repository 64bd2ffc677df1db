/*
 * Test helpers that shape a cleaning run's step list, and a recorder that logs the walks and
 * clearings a step asks for. Each helper assigns run.OnStepsMade, so a later call replaces an
 * earlier call's edit. The callback receives the freshly made TStepList and removes or inserts
 * steps before they run. THookStep calls its hook in both Preview and Clean, letting a test act at
 * a fixed point in the run.
 */
#include "support/Steps.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace test {

namespace {

class THookStep : public TStep {
public:
    explicit THookStep(std::function<void()> hook) : hook_(std::move(hook)) {}
    std::string Name() const override { return "(essai)"; }
    void Preview(TStepContext&) override { hook_(); }
    void Clean(TStepContext&) override { hook_(); }

private:
    std::function<void()> hook_;
};

}  // namespace

void DropSteps(TCleaningRun& run, std::function<bool(const TStep&)> drop) {
    // drop is moved into the callback, which keeps every step it does not reject in the original
    // order.
    run.OnStepsMade = [drop = std::move(drop)](TStepList& steps) {
        steps.erase(std::remove_if(steps.begin(), steps.end(),
                                   [&](const std::unique_ptr<TStep>& s) { return drop(*s); }),
                    steps.end());
    };
}

void OnlyWalkSteps(TCleaningRun& run, std::function<void()> hook) {
    run.OnStepsMade = [hook = std::move(hook)](TStepList& steps) {
        steps.erase(std::remove_if(steps.begin(), steps.end(),
                                   [](const std::unique_ptr<TStep>& s) { return !s->WalkStep(); }),
                    steps.end());
        // The hook step goes last, after every walk step; with no hook, only the walk steps
        // remain.
        if (hook) steps.push_back(std::make_unique<THookStep>(hook));
    };
}

void BeforeTraceSteps(TCleaningRun& run, std::function<void()> hook) {
    run.OnStepsMade = [hook = std::move(hook)](TStepList& steps) {
        // The hook step is inserted before the first non-walk step; when every step walks, first
        // is the end and the hook step is appended.
        auto first = std::find_if(steps.begin(), steps.end(),
                                  [](const std::unique_ptr<TStep>& s) { return !s->WalkStep(); });
        steps.insert(first, std::make_unique<THookStep>(hook));
    };
}

TFolderTarget TStepRecorder::Resolve(const std::string& folder) const {
    return ResolveFolderTarget(folder, TProtectedFolders());
}

bool TStepRecorder::Walk(const std::string& folder, const std::string& pattern) {
    // Once the stop token ends walks, nothing is recorded, and false tells the caller to stop.
    if (StopToken.WalksEnded()) return false;
    Walks.emplace_back(folder, pattern);
    return true;
}

bool TStepRecorder::WalkIf(const std::string& folder, const std::string& pattern,
                           const TFileFilter& takes) {
    if (!Walk(folder, pattern)) return false;
    // Found is supplied by the test; each call adds every accepted name again, or every name when
    // takes is empty.
    for (const TFoundFile& f : Found)
        if (!takes || takes(f)) Taken.emplace_back(f.Name);
    return true;
}

void TStepRecorder::WalkWith(const std::wstring&, const std::string& display,
                             const std::vector<std::string>& patterns) {
    // Records one walk per pattern under the display name; the wide folder is not kept and the
    // stop token is not checked.
    for (const std::string& p : patterns) Walks.emplace_back(display, p);
}

bool TStepRecorder::WalkPath(const std::wstring& folder, const std::vector<std::string>& patterns,
                             bool subfolders, const TFileFilter&) {
    if (StopToken.WalksEnded()) return false;
    PathWalks.push_back({folder, patterns, subfolders});
    return true;
}

void TStepRecorder::ClearedAt(const std::wstring& path, TTraceStep trace, int64_t count,
                              const std::wstring& text) {
    ClearedLines.push_back({trace, count, text});
    // ClearedPaths gets entries only from this method, so it lines up with ClearedLines only when
    // Cleared was never called.
    ClearedPaths.push_back(path);
}

void TStepRecorder::Cleared(TTraceStep trace, int64_t count, const std::wstring& text) {
    ClearedLines.push_back({trace, count, text});
}

void TStepRecorder::Folder(const std::wstring& path, int64_t, uint64_t) {
    Folders.push_back(path);
}

}  // namespace test
