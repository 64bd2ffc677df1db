/*
 * Turns the options and the places into the run's ordered step list, and maps a preview line's
 * kind back to the step that clears it. MakeSteps appends in a fixed order: folder targets, the
 * sweep, backup cabinets, registry lists, older browsers, temporary subfolders, the two stores,
 * the Windows steps, and last the browser steps from AddBrowserSteps. A Temp value that
 * MeansUserTemp accepts is kept out of the folder walk and the subfolder move. Only TUserTempStep,
 * near the end, handles it.
 */
#include "cleaning/steps/Steps.h"

#include <vector>

TStepList MakeSteps(const TCleanOptions& o, const TStepPlaces& places) {
    TStepList steps;
    const bool userTemp = MeansUserTemp(o.Temp, places.Shell);
    // Pointers rather than copies, so each entry can be told apart by address. Index i also picks
    // kFolderStepTexts[i], so the two orders must match.
    const std::string* folders[5] = {&o.Cache, &o.History, &o.Recent, &o.Cookies, &o.Temp};
    for (size_t i = 0; i < 5; ++i) {
        // An empty option value means that folder is not chosen.
        if (folders[i]->empty()) continue;
        // Recent gets its own step. Temp is left out here when it means the user's temporary
        // folder.
        if (folders[i] == &o.Recent)
            steps.push_back(std::make_unique<TRecentStep>(o.Recent, places.Shell));
        else if (folders[i] != &o.Temp || !userTemp)
            steps.push_back(std::make_unique<TFolderTargetStep>(kFolderStepTexts[i], *folders[i]));
    }

    std::vector<std::string> patterns;
    // Slots are numbered from 1 to kPatternSlots. A pattern that IsSafePattern refuses is dropped,
    // and with none left there is no sweep step.
    for (int n = 1; n <= kPatternSlots; ++n)
        if (IsSafePattern(o.Patterns[n])) patterns.push_back(o.Patterns[n]);
    if (!patterns.empty()) steps.push_back(std::make_unique<TSweepStep>(patterns, places.SweepRoot));

    if (!o.Sbdr.empty()) steps.push_back(std::make_unique<TRegistryBackupStep>(o.Sbdr));

    // Always made, so that its Clean keeps the key in existence. The option only decides whether
    // the step clears anything.
    steps.push_back(std::make_unique<TTypedUrlsStep>(!o.TypedURL.empty()));
    if (!o.DocFind.empty()) steps.push_back(std::make_unique<TFindHistoryStep>());
    if (!o.Netscape.empty()) steps.push_back(std::make_unique<TNetscapeStep>(o.Netscape));
    if (!o.Opera.empty()) steps.push_back(std::make_unique<TOperaStep>(o.Opera));
    // Same test as in the folder loop: a Temp value that means the user's temporary folder gets no
    // subfolder move here.
    if (!o.Temp.empty() && !userTemp) steps.push_back(std::make_unique<TTempFoldersStep>(o.Temp));
    // Both stores are cleaned at every run, whatever the options say.
    steps.push_back(std::make_unique<THistoryStoreStep>(places.HistoryStore));
    steps.push_back(std::make_unique<TUrlCacheStep>(places.UrlCache));

    const TWindowsChoices& w = places.Windows;
    if (w.RecycleBin) steps.push_back(std::make_unique<TRecycleBinStep>(places.Shell));
    if (w.ExplorerLists) steps.push_back(std::make_unique<TExplorerListsStep>());
    if (w.Clipboard) steps.push_back(std::make_unique<TClipboardStep>());
    // Takes the place of the Temp walk and move that were left out above.
    if (userTemp) steps.push_back(std::make_unique<TUserTempStep>(places.Shell, w.TempAge));

    // Browser steps come last. There are none when places.Browsers is null.
    AddBrowserSteps(steps, places.Browsers);
    return steps;
}

std::unique_ptr<TStep> MakeClearingStep(TTraceStep trace, const TStepPlaces& places,
                                        const std::wstring& path) {
    // Each kind a preview line can carry maps to one step. The six Explorer list kinds share one
    // step class, which is given the kind. TypedUrls is always chosen here, and BrowserDatabases
    // needs the line's profile path.
    switch (trace) {
    case TTraceStep::TypedUrls:
        return std::make_unique<TTypedUrlsStep>(true);
    case TTraceStep::FindHistory:
        return std::make_unique<TFindHistoryStep>();
    case TTraceStep::HistoryStore:
        return std::make_unique<THistoryStoreStep>(places.HistoryStore);
    case TTraceStep::UrlCache:
        return std::make_unique<TUrlCacheStep>(places.UrlCache);
    case TTraceStep::RecycleBin:
        return std::make_unique<TRecycleBinStep>(places.Shell);
    case TTraceStep::RunMru:
    case TTraceStep::TypedPaths:
    case TTraceStep::WordWheelQuery:
    case TTraceStep::OpenSaveMru:
    case TTraceStep::LastVisitedMru:
    case TTraceStep::RecentDocs:
        return std::make_unique<TExplorerListsStep>(trace);
    case TTraceStep::Clipboard:
        return std::make_unique<TClipboardStep>();
    case TTraceStep::BrowserDatabases:
        return MakeBrowserDatabasesStep(path, places.Browsers);
    case TTraceStep::None:
        break;
    }
    // None, and any value not listed above, give no step.
    return nullptr;
}
