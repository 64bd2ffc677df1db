#pragma once
// The list of a run's steps, in the order in which they take place: the
// five folders of the options, the pattern sweep, the registry backup
// cabinets, the typed addresses, the find-files history, Netscape, Opera,
// the temporary subfolders, the URL history store and the URL cache; then
// Windows' own traces: the recycle bin, Explorer's lists, the clipboard and
// the user's temporary files; last, today's browsers, a step per profile.
#include "cleaning/steps/BrowserSteps.h"
#include "cleaning/steps/FolderSteps.h"
#include "cleaning/steps/RegistrySteps.h"
#include "cleaning/steps/Step.h"
#include "cleaning/steps/StoreSteps.h"
#include "cleaning/steps/TempFolders.h"
#include "cleaning/steps/TodayBrowsers.h"
#include "cleaning/steps/WindowsSteps.h"
#include "options/OptionsFile.h"
#include "options/WindowsChoices.h"

#include <array>
#include <memory>
#include <string>

class TIECache;

// What the steps reach besides the options: the drive that the sweep
// walks, the system's stores, the choices of the Windows steps and what
// those reach of the system.
struct TStepPlaces {
    std::string SweepRoot;
    TIECache& UrlCache;
    THistoryStore& HistoryStore;
    TWindowsChoices Windows = TWindowsChoices();
    TShellPlaces Shell = TShellPlaces();
    // Today's browsers, their choices and the sites kept, as the run read
    // them; none: no browser step.
    std::shared_ptr<const TBrowserPlaces> Browsers = nullptr;
};

// The steps for these options. A folder value that is not a full local
// path, or that leads to a drive root or a folder of the system, is never
// emptied, whatever the file says (the context refuses it); a hand-edited
// pattern with a folder part, or one that matches every file, is not
// searched.
// The Recent folder is emptied of its shortcuts (TRecentStep). The Temp
// folder, when it names the user's temporary folder or the Windows folder's
// TEMP (MeansUserTemp), stands for the user's temporary files by age
// (TUserTempStep), which take the place of its walk and of its subfolders'
// move; any other Temp folder is emptied as before.
TStepList MakeSteps(const TCleanOptions& options, const TStepPlaces& places);

// The step that clears what a preview's line of this kind shows; `path` is
// the line's own (a browser profile's folder).
std::unique_ptr<TStep> MakeClearingStep(TTraceStep trace, const TStepPlaces& places,
                                        const std::wstring& path = std::wstring());

