#pragma once
// Windows' own traces, each a choice of navigateurs.ini's [Windows] section:
// the user's recycle bins, the recent items (their shortcuts; the jump lists
// only when chosen, and Quick Access's never), Explorer's lists of the
// registry, the clipboard, and the user's temporary files by age. All with
// the user's own rights: nothing here needs the administrator (other
// users' bins, the Windows folder's TEMP and Prefetch are not offered).
#include "cleaning/steps/Step.h"
#include "win/RecentDocuments.h"
#include "win/RecycleBin.h"

#include <functional>
#include <string>
#include <vector>

// What the Windows steps reach of the system: the system's own unless a
// test puts its own.
struct TShellPlaces {
    std::function<bool(TRecycleBinContent& content)> QueryRecycleBin = ::QueryRecycleBin;
    std::function<bool()> EmptyRecycleBin = ::EmptyRecycleBin;
    // Clears the shell's own list of recent documents.
    std::function<void()> ClearRecentDocuments = win::ClearRecentDocuments;
    // The user's temporary folder; empty: the system's (GetTempPathW).
    std::wstring UserTemp;
};

// The user's temporary folder as the step walks it: `places.UserTemp`, or
// the system's.
std::wstring UserTempFolder(const TShellPlaces& places);

// Whether an options folder value names the user's temporary folder, or the
// Windows folder's TEMP (what the options window writes for "the temporary
// files", which only an administrator may empty): such a value is the
// user's temporary folder, walked by age (TUserTempStep).
bool MeansUserTemp(const std::string& value, const TShellPlaces& places);

// The current user's recycle bins: counted (items and size), emptied.
class TRecycleBinStep : public TStep {
public:
    explicit TRecycleBinStep(const TShellPlaces& places) : places_(places) {}
    std::string Name() const override;
    std::string Text() const override { return "Vidage de la corbeille"; }
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;

private:
    TShellPlaces places_;
};

// The user's Recent folder, emptied of its files; then the shell's own list
// of recent documents is cleared. The jump lists in it go only when chosen
// (ListesDeSaut), and Quick Access's never: the run itself leaves them.
class TRecentStep : public TStep {
public:
    TRecentStep(std::string folder, const TShellPlaces& places)
        : folder_(std::move(folder)), places_(places) {}
    std::string Name() const override;
    std::string Text() const override { return Name(); }
    bool WalkStep() const override { return true; }
    void Preview(TStepContext& context) override { context.Walk(folder_, "*.*"); }
    void Clean(TStepContext& context) override;

private:
    std::string folder_;
    TShellPlaces places_;
};

// One of Explorer's lists under HKEY_CURRENT_USER: its values go (and those
// of its subkeys, for the lists kept by file type), its keys stay so that
// Explorer keeps working.
struct TExplorerList {
    TTraceStep Trace;
    const char* Key;     // under HKEY_CURRENT_USER
    bool Subkeys;        // the subkeys' values too
    const char* Words;   // what the list holds, for the preview and the journal
};
extern const std::vector<TExplorerList> kExplorerLists;

// How many values a list holds (with its subkeys'), removed unless
// `countOnly`.
int ClearExplorerList(const TExplorerList& list, bool countOnly);

// Explorer's lists; each one preview line and one journal line with its
// count.
class TExplorerListsStep : public TStep {
public:
    // Every list, or only the one of a preview line.
    TExplorerListsStep();
    explicit TExplorerListsStep(TTraceStep only);
    std::string Name() const override;
    std::string Text() const override { return "Effacement des listes de l'Explorateur"; }
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;

private:
    std::vector<TExplorerList> lists_;
};

// The clipboard: emptied, unless it holds something that the program cannot
// name (then a line says so and it stays).
class TClipboardStep : public TStep {
public:
    std::string Name() const override;
    std::string Text() const override { return "Vidage du presse-papiers"; }
    void Preview(TStepContext& context) override;
    void Clean(TStepContext& context) override;
};

// The user's temporary folder, walked whole: a file made or written less
// than `days` days ago stays (an installer may be using it; 0: none stays),
// and so does a file in use. A real run's journal says how many of each
// stayed.
class TUserTempStep : public TStep {
public:
    TUserTempStep(const TShellPlaces& places, int days) : places_(places), days_(days) {}
    std::string Name() const override;
    std::string Text() const override { return Name(); }
    bool WalkStep() const override { return true; }
    void Preview(TStepContext& context) override { Walk(context); }
    void Clean(TStepContext& context) override;

private:
    int Walk(TStepContext& context);  // the files left for their age
    TShellPlaces places_;
    int days_;
};

// Whether a file made or last written at these times (FILETIMEs) is older
// than `days` days at `now`; every file is, for 0 days.
bool OlderThanDays(int64_t writeTime, int64_t creationTime, int64_t now, int days);
