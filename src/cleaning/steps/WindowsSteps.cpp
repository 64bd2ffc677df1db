/*
 * Windows' own traces in a run: the recycle bin, the recent items, Explorer's registry lists, the
 * clipboard and the user's temporary files, each a step with Preview and Clean. Preview only
 * reports through context.Cleared; Clean acts, then writes to the journal, when the context has
 * one, what was removed or left. Explorer's lists are counted and cleared by one registry walk, so
 * the preview's numbers and the cleaning's match. Helpers find the temporary folders and tell
 * whether a folder value of the options names one of them.
 */
#include "cleaning/steps/WindowsSteps.h"

#include "cleaning/Journal.h"
#include "cleaning/steps/FolderSteps.h"
#include "win/Clipboard.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Numbers.h"
#include "win/RecentDocuments.h"
#include "win/Win.h"

#include <string>
#include <utility>
#include <vector>

// The places' own folder wins. GetTempPathW returns the length without the final null, or the size
// it needs when the buffer is too small, so any n above MAX_PATH gives an empty result.
std::wstring UserTempFolder(const TShellPlaces& places) {
    if (!places.UserTemp.empty()) return places.UserTemp;
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, path);
    return n > 0 && n <= MAX_PATH ? std::wstring(path, n) : std::wstring();
}

namespace {

// Windows' TEMP folder, or empty when the Windows folder cannot be read or would not fit.
std::wstring WindowsTemp() {
    wchar_t windows[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
    return n > 0 && n < MAX_PATH ? win::BarePath(windows) + L"\\TEMP" : std::wstring();
}

// The folder as a folder value of the options: ANSI, which a folder
// value is; a path that the code page cannot spell is given by its short
// name, or not at all.
std::string FolderValue(const std::wstring& folder) {
    if (folder.empty()) return std::string();
    const std::string ansi = win::Narrow(folder);
    // The ANSI spelling is kept only if widening it gives back the same path; otherwise a
    // character was lost in the code page.
    if (win::Widen(ansi) == folder) return ansi;
    wchar_t shortPath[MAX_PATH] = {};
    // Volumes without short names, or a short name too long for the buffer, give an empty value.
    const DWORD n = ::GetShortPathNameW(folder.c_str(), shortPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::string();
    const std::string shortAnsi = win::Narrow(shortPath);
    // A short name can still hold characters the code page cannot spell, so it is checked the same
    // way.
    return win::Widen(shortAnsi) == shortPath ? shortAnsi : std::string();
}

}  // namespace

// A value that FullPathOf cannot resolve, or that IsDrivePath rejects, names neither folder. Both
// temporary folders are first compared by their bare paths, ignoring case.
bool MeansUserTemp(const std::string& value, const TShellPlaces& places) {
    if (value.empty()) return false;
    const std::wstring full = win::FullPathOf(win::Widen(value));
    if (full.empty() || !win::IsDrivePath(full)) return false;
    const std::wstring userTemp = UserTempFolder(places);
    for (const std::wstring& temp : {WindowsTemp(), userTemp}) {
        if (temp.empty()) continue;
        if (win::EqualNoCase(win::BarePath(full), win::BarePath(temp))) return true;
    }
    // The user's folder by another spelling (a short name, a link to it).
    const std::wstring here = win::CanonicalFolder(full), there = win::CanonicalFolder(userTemp);
    return !here.empty() && win::SamePath(here, there);
}

// The recycle bin.

namespace {

// For example "3 éléments, " followed by the size as SizeText writes it.
std::string BinText(const TRecycleBinContent& c) {
    return win::CountText(c.Items, "élément", "éléments") + ", " + win::SizeText(c.Bytes);
}

}  // namespace

std::string TRecycleBinStep::Name() const {
    return kStepRecycleBin;
}

// When the bin cannot be queried, the preview still lists it, with a count of -1 and a text for
// its whole content. An empty bin is not listed.
void TRecycleBinStep::Preview(TStepContext& context) {
    TRecycleBinContent c;
    if (!places_.QueryRecycleBin(c)) {
        context.Cleared(TTraceStep::RecycleBin, -1, L"tout ce que contient la corbeille");
        return;
    }
    if (c.Items == 0) return;
    context.Cleared(TTraceStep::RecycleBin, c.Items, win::Widen(BinText(c)));
}

// An unknown content is emptied all the same, and journaled with a count of -1. The bin is emptied
// even when there is no journal.
void TRecycleBinStep::Clean(TStepContext& context) {
    TRecycleBinContent c;
    const bool known = places_.QueryRecycleBin(c);
    if (known && c.Items == 0) return;
    const bool emptied = places_.EmptyRecycleBin();
    TJournal* journal = context.Journal();
    if (!journal) return;
    if (emptied)
        journal->Cleared(Name(), known ? c.Items : -1, known ? BinText(c) : "contenu inconnu");
    else
        journal->Left(Name(), known ? c.Items : -1, "la corbeille n'a pas pu être vidée");
}

// The recent items.

std::string TRecentStep::Name() const {
    // The step takes its name from the folder steps' texts.
    return kFolderStepTexts[2];
}

// Nothing more is done when the walk fails, and a quit asked during the walk keeps the shell's
// recent list as it is.
void TRecentStep::Clean(TStepContext& context) {
    if (!context.Walk(folder_, "*.*")) return;
    if (context.Stop().QuitRequested()) return;
    if (places_.ClearRecentDocuments) places_.ClearRecentDocuments();
}

// Explorer's lists.

const std::vector<TExplorerList> kExplorerLists = {
    {TTraceStep::RunMru, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU", false,
     "commandes de la fenêtre Exécuter"},
    {TTraceStep::TypedPaths, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths",
     false, "adresses tapées dans l'Explorateur"},
    {TTraceStep::WordWheelQuery,
     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\WordWheelQuery", true,
     "recherches de l'Explorateur"},
    {TTraceStep::OpenSaveMru,
     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSavePidlMRU", true,
     "fichiers des fenêtres Ouvrir et Enregistrer"},
    {TTraceStep::LastVisitedMru,
     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedPidlMRU", false,
     "dossiers des fenêtres Ouvrir et Enregistrer"},
    {TTraceStep::RecentDocs, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs",
     true, "documents récents de l'Explorateur"},
};

namespace {

// The values of an open key (and of its subkeys, down a few levels, when
// `subkeys`): counted, and removed unless `countOnly`. Every name is read
// before any is removed: removing while enumerating would skip values.
int ClearValues(HKEY key, bool subkeys, bool countOnly, int depth) {
    // The buffer holds 16384 characters, enough for the longest name a registry value may have.
    std::vector<std::wstring> names;
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size());
        const LONG r = ::RegEnumValueW(key, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr);
        // A value whose name does not fit is skipped: neither counted nor removed.
        if (r == ERROR_MORE_DATA) continue;
        if (r != ERROR_SUCCESS) break;
        names.emplace_back(name.data(), len);
    }
    int n = 0;
    for (const std::wstring& v : names)
        if (countOnly || ::RegDeleteValueW(key, v.c_str()) == ERROR_SUCCESS) ++n;
    // The list's key is depth 0, so values are reached down to four levels of subkeys below it.
    if (!subkeys || depth >= 4) return n;
    std::vector<std::wstring> keys;
    // Any error, the end of the subkeys included, ends the enumeration.
    for (DWORD i = 0;; ++i) {
        DWORD len = static_cast<DWORD>(name.size());
        const LONG r = ::RegEnumKeyExW(key, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS) break;
        keys.emplace_back(name.data(), len);
    }
    // Subkeys are never deleted, only their values; one that cannot be opened is skipped.
    for (const std::wstring& k : keys) {
        win::UniqueKey sub;
        const REGSAM access = countOnly ? KEY_READ : KEY_READ | KEY_SET_VALUE;
        if (::RegOpenKeyExW(key, k.c_str(), 0, access, sub.put()) == ERROR_SUCCESS)
            n += ClearValues(sub.get(), true, countOnly, depth + 1);
    }
    return n;
}

// The non-breaking space before the colon follows French typography: the count's text, then the
// list's words.
std::string ListText(const TExplorerList& list, int n) {
    return win::CountText(n, "valeur", "valeurs") + "\xA0: " + list.Words;
}

}  // namespace

// A missing key, or one that cannot be opened with this access, gives 0, as an empty list does.
int ClearExplorerList(const TExplorerList& list, bool countOnly) {
    win::UniqueKey key;
    const REGSAM access = countOnly ? KEY_READ : KEY_READ | KEY_SET_VALUE;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, list.Key, 0, access, key.put()) != ERROR_SUCCESS) return 0;
    return ClearValues(key.get(), list.Subkeys, countOnly, 0);
}

TExplorerListsStep::TExplorerListsStep() : lists_(kExplorerLists) {}

// Only the list of that trace; none when no list has it.
TExplorerListsStep::TExplorerListsStep(TTraceStep only) {
    for (const TExplorerList& l : kExplorerLists)
        if (l.Trace == only) lists_.push_back(l);
}

std::string TExplorerListsStep::Name() const {
    return kStepExplorerLists;
}

// Only lists holding values are reported.
void TExplorerListsStep::Preview(TStepContext& context) {
    for (const TExplorerList& l : lists_) {
        const int n = ClearExplorerList(l, true);
        if (n > 0) context.Cleared(l.Trace, n, win::Widen(ListText(l, n)));
    }
}

// A quit is honoured between lists, never in the middle of one.
void TExplorerListsStep::Clean(TStepContext& context) {
    for (const TExplorerList& l : lists_) {
        if (context.Stop().QuitRequested()) return;
        const int n = ClearExplorerList(l, false);
        if (n > 0 && context.Journal()) context.Journal()->Cleared(Name(), n, l.Words);
    }
}

// The clipboard.

namespace {

constexpr const char* kUnnamedText =
    "des données que Balayo ne sait pas nommer\xA0: le presse-papiers reste tel quel";
constexpr const char* kClosedText = "un autre programme l'a ouvert\xA0: le presse-papiers reste tel quel";

}  // namespace

std::string TClipboardStep::Name() const {
    return kStepClipboard;
}

// An unnamed content is reported with a count of 0, a clipboard held by another program with -1.
void TClipboardStep::Preview(TStepContext& context) {
    const win::TClipboardContent c = win::ReadClipboard();
    switch (c.Kind) {
    case win::TClipboardKind::Empty:
        return;
    case win::TClipboardKind::Named:
        context.Cleared(TTraceStep::Clipboard, 1,
                        win::Widen("contenu du presse-papiers\xA0: " +
                                   (c.Description.empty() ? std::string("données") : c.Description)));
        return;
    case win::TClipboardKind::Unnamed:
        context.Cleared(TTraceStep::Clipboard, 0, win::Widen(kUnnamedText));
        return;
    case win::TClipboardKind::Closed:
        context.Cleared(TTraceStep::Clipboard, -1, win::Widen(kClosedText));
        return;
    }
}

// The clipboard is read again at cleaning; only a named content is emptied, and an emptying that
// fails is journaled as held by another program.
void TClipboardStep::Clean(TStepContext& context) {
    const win::TClipboardContent c = win::ReadClipboard();
    TJournal* journal = context.Journal();
    switch (c.Kind) {
    case win::TClipboardKind::Empty:
        return;
    case win::TClipboardKind::Named:
        if (!win::EmptyClipboardNow()) {
            if (journal) journal->Left(Name(), 1, kClosedText);
            return;
        }
        if (journal) journal->Cleared(Name(), 1, c.Description.empty() ? "données" : c.Description);
        return;
    case win::TClipboardKind::Unnamed:
        if (journal) journal->Left(Name(), 1, kUnnamedText);
        return;
    case win::TClipboardKind::Closed:
        if (journal) journal->Left(Name(), 1, kClosedText);
        return;
    }
}

// The user's temporary files.

bool OlderThanDays(int64_t writeTime, int64_t creationTime, int64_t now, int days) {
    // A limit of zero days or fewer makes every file old enough.
    if (days <= 0) return true;
    // One day is 864 000 000 000 units.
    constexpr int64_t kDay = 24LL * 60 * 60 * 10000000;  // in FILETIME units of 100 ns
    // The later of the two times counts, so a file copied in with an old write time but a new
    // creation time stays young. With days = 7, a file created 3 days ago is left.
    const int64_t newest = writeTime > creationTime ? writeTime : creationTime;
    return now - newest >= days * kDay;
}

std::string TUserTempStep::Name() const {
    return kFolderStepTexts[4];
}

// The folder goes to the walk as an ANSI value; when FolderValue cannot spell it, nothing is
// walked and 0 is returned. The count returned is the files passed over because they are too
// young.
int TUserTempStep::Walk(TStepContext& context) {
    const std::string folder = FolderValue(UserTempFolder(places_));
    if (folder.empty()) return 0;
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    const int64_t now = (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    int young = 0;
    context.WalkIf(folder, "*.*", [&](const TFoundFile& f) {
        if (OlderThanDays(f.WriteTime, f.CreationTime, now, days_)) return true;
        ++young;
        return false;
    });
    return young;
}

void TUserTempStep::Clean(TStepContext& context) {
    // The context's in-use count is read before and after the walk, so that only this step's files
    // in use are journaled.
    const int inUse = context.InUse();
    const int young = Walk(context);
    TJournal* journal = context.Journal();
    if (!journal) return;
    if (young > 0)
        journal->Left(Name(), young,
                      "fichiers récents laissés en place (moins de " +
                          win::CountText(days_, "jour", "jours") + ")");
    if (context.InUse() > inUse)
        journal->Left(Name(), context.InUse() - inUse, "fichiers en cours d'utilisation laissés en place");
}
