/*
 * Builds and runs the steps for the browsers found on the machine: one step per profile, plus an
 * optional notes step placed before them. AddBrowserSteps lists the profiles of each active
 * browser. TBrowserProfileStep::Run leaves a locked profile untouched. Otherwise it cleans the
 * profile's databases through places_->CleanDatabases, then walks its cache, session and site
 * folders through the context's WalkPath. A busy database stops the profile just as a lock does,
 * so its files are not walked. The free functions supply the texts, the site stores and the
 * folders of profiles in use.
 */
#include "cleaning/steps/TodayBrowsers.h"

#include "cleaning/KeepList.h"

#include "browsers/Lock.h"
#include "cleaning/Journal.h"
#include "win/Files.h"
#include "win/Numbers.h"
#include "win/Win.h"

#include <string>
#include <utility>
#include <vector>

using browsers::TDbCounts;
using browsers::TEngine;
using browsers::TItem;

const char* const kStepBrowsers = "Navigateurs";

// Gives the browser's name alone unless the browser has several profiles, this one has a name, and
// its kind lists profiles. For example, two profiles with this one named Travail give the name
// followed by " (Travail)". A profile without a kind gives an empty label.
std::string BrowserLabel(const browsers::TProfile& profile, size_t profilesOfBrowser) {
    const std::string browser = profile.Kind ? profile.Kind->Name : "";
    if (profilesOfBrowser <= 1 || profile.Name.empty() || !profile.Kind ||
        profile.Kind->Index == browsers::TProfileIndex::Single)
        return browser;
    return browser + " (" + win::Narrow(profile.Name) + ")";
}

std::string LeftOpenText(const std::string& browser) {
    return browser + " est ouvert\xA0: il n'a pas été nettoyé";
}

std::string LeftOpenText(const std::vector<std::string>& browsers) {
    // An empty list gives an empty text, and a single name uses the singular sentence.
    if (browsers.empty()) return std::string();
    if (browsers.size() == 1) return LeftOpenText(browsers.front());
    std::string names;
    for (size_t i = 0; i < browsers.size(); ++i) {
        // Names are joined with commas, with " et " before the last. For three names, i = 1 adds
        // ", " and i = 2, the last, adds " et ".
        if (i > 0) names += i + 1 == browsers.size() ? " et " : ", ";
        names += browsers[i];
    }
    return names + " sont ouverts\xA0: ils n'ont pas été nettoyés";
}

std::string DatabaseCountsText(const std::string& browser, const TDbCounts& c,
                               const browsers::TBrowserChoice& choice) {
    std::vector<std::string> parts;
    // Pages and visits are always shown once history is chosen, even at zero. Downloads and
    // searches appear only when there are some.
    if (choice[TItem::History]) {
        parts.push_back(win::CountText(c.Pages, "page", "pages"));
        parts.push_back(win::CountText(c.Visits, "visite", "visites"));
        if (c.Downloads > 0) parts.push_back(win::CountText(c.Downloads, "téléchargement", "téléchargements"));
        if (c.Searches > 0) parts.push_back(win::CountText(c.Searches, "recherche", "recherches"));
    }
    if (choice[TItem::Cookies]) {
        // Cookies are shown with the number of sites they come from. Kept sites appear only when
        // some were kept.
        parts.push_back(win::CountText(c.Cookies, "cookie", "cookies") + " de " +
                        win::CountText(c.CookieSites, "site", "sites"));
        if (c.KeptSites > 0) parts.push_back(win::CountText(c.KeptSites, "site gardé", "sites gardés"));
    }
    if (choice[TItem::Forms])
        parts.push_back(win::CountText(c.FormEntries, "entrée de formulaire", "entrées de formulaires"));
    if (choice[TItem::Passwords]) parts.push_back(win::CountText(c.Passwords, "mot de passe", "mots de passe"));
    std::string text = browser + "\xA0:";
    // The first part follows the colon after a blank, and the others follow ", ". With nothing
    // chosen, the text is the label and colon alone.
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : " ") + parts[i];
    return text;
}

namespace {

bool IsGecko(const browsers::TProfile& p) {
    return p.Kind && browsers::EngineOf(*p.Kind) == TEngine::Gecko;
}

std::wstring Under(const std::wstring& folder, const wchar_t* name) {
    // The folder is made bare, given the long prefix, and ended with one backslash before the
    // name. So Under(base, L"") yields the folder with a trailing backslash.
    std::wstring path = win::WithLongPrefix(win::BarePath(folder));
    if (path.back() != L'\\') path += L'\\';
    return path + name;
}

// Sums every field, kept counts included, over the reports of one profile.
void Add(TDbCounts& to, const TDbCounts& c) {
    to.Pages += c.Pages;
    to.Visits += c.Visits;
    to.Downloads += c.Downloads;
    to.Searches += c.Searches;
    to.Cookies += c.Cookies;
    to.CookieSites += c.CookieSites;
    to.KeptCookies += c.KeptCookies;
    to.KeptSites += c.KeptSites;
    to.FormEntries += c.FormEntries;
    to.Passwords += c.Passwords;
    to.KeptPages += c.KeptPages;
}

// Counts only rows that go. Cookie sites and the kept counts are not added.
int64_t RowsRemoved(const TDbCounts& c) {
    return c.Pages + c.Visits + c.Downloads + c.Searches + c.Cookies + c.FormEntries + c.Passwords;
}

// Why a database was left as it was, in French.
std::string LeftWhy(const browsers::TDbReport& r) {
    std::string why;
    switch (r.Result.Kind) {
    case win::TSqliteKind::Damaged: why = "base endommagée"; break;
    case win::TSqliteKind::Unsupported: why = "base d'une version que Balayo ne sait pas lire"; break;
    case win::TSqliteKind::CantOpen: why = "base impossible à ouvrir"; break;
    case win::TSqliteKind::Busy: why = "base tenue par un autre programme"; break;
    case win::TSqliteKind::Refused:
    case win::TSqliteKind::Other:
    // Refused, Other and Ok share the generic text.
    case win::TSqliteKind::Ok: why = "base non nettoyée"; break;
    }
    // A message from the database layer is added in parentheses. The file is shown without its
    // long prefix.
    if (!r.Result.Message.empty()) why += " (" + r.Result.Message + ")";
    return win::Narrow(win::WithoutLongPrefix(r.File)) + "\xA0: " + why + ", laissée telle quelle";
}

// Whether `relative` (one or more names, "\\" between them) under `base`
// is a real folder all the way down: a browser's own folder that is a link
// would lead the walk to whatever it points at.
bool PlainFolderUnder(const std::wstring& base, const wchar_t* relative) {
    // Each name is appended and checked in turn. For storage\default, base\storage is tested
    // first, then base\storage\default. A missing entry, a file or a reparse point at any level
    // gives false.
    std::wstring path = Under(base, L"");
    for (const wchar_t* p = relative; *p;) {
        const wchar_t* end = wcschr(p, L'\\');
        const size_t n = end ? static_cast<size_t>(end - p) : wcslen(p);
        path.append(p, n);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
        if (!end) break;
        path += L'\\';
        p = end + 1;
    }
    return true;
}

// The subfolders of a folder, by name: no link, nothing hidden or of the
// system (which a walk would not enter either).
std::vector<std::wstring> Subfolders(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const std::wstring pattern = Under(folder, L"*");
    // FindExInfoBasic leaves out the short names, which are not needed here.
    HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return names;
    // Leaves out links, hidden folders and system folders, and below, names that IsJoinableName
    // refuses.
    constexpr DWORD kLeft = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (data.dwFileAttributes & kLeft))
            continue;
        const size_t len = wcslen(data.cFileName);
        if (!win::IsJoinableName(data.cFileName, len)) continue;
        names.emplace_back(data.cFileName, len);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

// Removes the folders under the folder that are left empty, then the
// folder when it is; a folder hidden or of the system is not entered, and
// what holds it stays.
void RemoveEmptyFoldersUnder(const std::wstring& folder, int depth) {
    // The recursion stops at 64 levels, and anything deeper stays.
    if (depth > 64) return;
    // Children are handled first, so a folder emptied by removing its empty subfolders can go too.
    // RemoveDirectoryW fails on a folder that still holds anything, which leaves it in place. That
    // includes a folder holding hidden or system subfolders, which are never entered.
    for (const std::wstring& name : Subfolders(folder))
        RemoveEmptyFoldersUnder(Under(folder, name.c_str()), depth + 1);
    ::RemoveDirectoryW(folder.c_str());
}

// Where a profile keeps a folder per site.
const std::vector<const wchar_t*> kGeckoSiteStores = {L"storage\\default", L"storage\\temporary"};
// Used both by SiteFolders, which looks at one folder per site under each store, and by
// BrowserSiteStores.
const std::vector<const wchar_t*> kChromiumSiteStores = {L"IndexedDB"};

// The caches of a profile, under its cache folder.
const wchar_t* const kGeckoCaches[] = {L"cache2", L"startupCache", L"thumbnails", L"shader-cache",
                                       L"jumpListCache"};
const wchar_t* const kChromiumCaches[] = {L"Cache",       L"Code Cache",   L"GPUCache",
                                          L"GrShaderCache", L"ShaderCache", L"DawnCache",
                                          L"DawnGraphiteCache", L"DawnWebGPUCache",
                                          L"GraphiteDawnCache"};
// Those that the Chromium family keeps beside its profiles, for all of them.
const wchar_t* const kChromiumRootCaches[] = {L"GrShaderCache",     L"ShaderCache",
                                              L"GraphiteDawnCache", L"DawnCache",
                                              L"DawnGraphiteCache", L"DawnWebGPUCache"};

// A single pattern that takes every file. It is used with subfolders for whole cache and site
// folders.
const std::vector<std::string> kAll = {"*"};

}  // namespace

TBrowserProfileStep::TBrowserProfileStep(browsers::TProfile profile, std::wstring root,
                                         std::string label, browsers::TBrowserChoice choice,
                                         std::shared_ptr<const TBrowserPlaces> places, TScope scope)
    : profile_(std::move(profile)),
      root_(std::move(root)),
      label_(std::move(label)),
      choice_(choice),
      places_(std::move(places)),
      scope_(scope) {}

std::string TBrowserProfileStep::Name() const {
    return win::Narrow(profile_.DisplayName());
}

std::string TBrowserProfileStep::Text() const {
    return "Nettoyage de " + Name();
}

void TBrowserProfileStep::Run(TStepContext& context) {
    // Checks stop first, then the lock. A profile in use is reported by its label through
    // LeftOpen, and nothing more of it is done.
    if (context.Stop().QuitRequested()) return;
    // A running browser writes its files and databases as it goes: nothing
    // of its profile is touched, not even its caches.
    if (browsers::InUse(browsers::LockStateOf(profile_.LockFile))) {
        context.LeftOpen(label_);
        return;
    }
    // Databases returns false when it met a busy database. The profile is then reported as left
    // open, and its files are skipped too.
    if (scope_.Databases && !Databases(context)) {
        context.LeftOpen(label_);
        return;
    }
    // Files are walked only after the databases. A step made with Files off
    // (MakeBrowserDatabasesStep) does not walk them at all.
    if (scope_.Files) Files(context);
}

bool TBrowserProfileStep::Databases(TStepContext& context) {
    // With no database function there is nothing to clean in databases, and the files are still
    // walked.
    if (!places_->CleanDatabases) return true;
    browsers::TDbMode mode;
    mode.Preview = context.Previewing();
    mode.Compact = choice_[TItem::Compact];
    // A database that the user keeps is left as it is, as a kept file is.
    const TKeepList& keepList = context.KeepList();
    // The file's name is whatever follows its last backslash, or the whole path when there is
    // none. For example, C:\P\Cookies is checked with the name Cookies.
    mode.Kept = [&keepList](const std::wstring& file) {
        const size_t cut = file.find_last_of(L'\\');
        const size_t name = cut == std::wstring::npos ? 0 : cut + 1;
        return keepList.KeepsFile(file, std::wstring_view(file).substr(name));
    };
    const TEngine engine = browsers::EngineOf(*profile_.Kind);
    TDbCounts counts;
    bool cleaned = false;
    // Items are taken in a fixed order. A stop breaks out of the loop, and what was cleaned before
    // it is still reported below.
    for (TItem item : {TItem::History, TItem::Cookies, TItem::Forms, TItem::Passwords}) {
        if (!choice_[item]) continue;
        // Without the list of kept sites, no cookie goes.
        if (item == TItem::Cookies && !places_->KeptRead) continue;
        if (context.Stop().QuitRequested()) break;
        for (const browsers::TDbReport& r :
             places_->CleanDatabases(engine, profile_.Folder, item, places_->Kept, mode)) {
            // A missing database is not a fault and gets no line.
            if (r.Missing) continue;
            // Busy returns false at once. The caller then reports the profile as left open.
            if (r.Result.Kind == win::TSqliteKind::Busy) return false;
            // Any other failure is noted with its reason, and reading moves on to the next report.
            if (!r.Result.Ok()) {
                context.Note(win::Widen(LeftWhy(r)));
                continue;
            }
            cleaned = true;
            Add(counts, r.Counts);
        }
        // The pages that the browser records for all its profiles, beside
        // them, go with its first profile's history.
        if (item == TItem::History && engine == TEngine::Chromium && scope_.RootCaches && !root_.empty() &&
            !win::SamePath(root_, profile_.Folder)) {
            const browsers::TDbReport r =
                browsers::CleanChromiumPageRecord(Under(root_, L"segmentation_platform\\ukm_db"), mode);
            if (r.Result.Kind == win::TSqliteKind::Busy) return false;
            if (!r.Missing && !r.Result.Ok()) context.Note(win::Widen(LeftWhy(r)));
        }
    }
    // If nothing was cleaned, no counts line is written, though notes may already have been given.
    if (!cleaned) return true;
    const std::string text = DatabaseCountsText(label_, counts, choice_);
    if (context.Previewing()) {
        // The profile folder travels with the preview line, so a selection can rebuild this step
        // through MakeBrowserDatabasesStep.
        context.ClearedAt(profile_.Folder, TTraceStep::BrowserDatabases, RowsRemoved(counts),
                          win::Widen(text));
    } else if (TJournal* journal = context.Journal()) {
        // In a run, the line goes to the journal under the step's name, when there is a journal.
        journal->Cleared(Name(), RowsRemoved(counts), text);
    }
    return true;
}

void TBrowserProfileStep::Files(TStepContext& context) {
    const bool gecko = IsGecko(profile_);
    const std::wstring& folder = profile_.Folder;
    // walkAll walks a named folder under base, taking every file and its subfolders. It does so
    // only when base is set and every level of the name is a real folder.
    auto walkAll = [&](const std::wstring& base, const wchar_t* name) {
        if (!base.empty() && PlainFolderUnder(base, name))
            context.WalkPath(Under(base, name), kAll, true, TFileFilter());
    };
    // walkOwn takes the profile folder's own files by exact name, without going into subfolders.
    auto walkOwn = [&](const std::vector<std::string>& names) {
        context.WalkPath(folder, names, false, TFileFilter());
    };

    if (choice_[TItem::Cache]) {
        // The caches are in the cache folder; the Chromium family's may
        // also be in the profile when that is apart (Opera).
        std::vector<std::wstring> bases = {profile_.CacheFolder};
        // For the Chromium family, the profile folder is walked as well when the cache folder
        // differs. For Gecko, only the cache folder is walked.
        if (!gecko && !win::SamePath(profile_.CacheFolder, folder)) bases.push_back(folder);
        for (const std::wstring& base : bases) {
            if (gecko)
                for (const wchar_t* c : kGeckoCaches) walkAll(base, c);
            else
                for (const wchar_t* c : kChromiumCaches) walkAll(base, c);
        }
        // Only the first profile's step walks the shared caches beside the profiles, and not when
        // the root is the profile folder itself.
        if (!gecko && scope_.RootCaches && !root_.empty() && !win::SamePath(root_, folder))
            for (const wchar_t* c : kChromiumRootCaches) walkAll(root_, c);
    }
    if (choice_[TItem::Session]) {
        if (gecko) {
            walkOwn({"sessionstore.jsonlz4", "sessionstore.js"});
            walkAll(folder, L"sessionstore-backups");
        } else {
            walkOwn({"Current Session", "Last Session", "Current Tabs", "Last Tabs"});
            walkAll(folder, L"Sessions");
            walkAll(folder, L"Sessions_Encrypted");
        }
    }
    // Without the list of kept sites, no site's data goes.
    if (choice_[TItem::SiteData] && places_->KeptRead) {
        if (gecko) {
            // Gecko's site data goes only through the per-site stores. The Chromium family's
            // storage folders are also walked whole, without the kept-site test that SiteFolders
            // applies.
            for (const wchar_t* store : kGeckoSiteStores) SiteFolders(context, folder, store, true);
        } else {
            walkAll(folder, L"Local Storage");
            walkAll(folder, L"Session Storage");
            for (const wchar_t* store : kChromiumSiteStores) SiteFolders(context, folder, store, false);
            walkAll(folder, L"Service Worker\\CacheStorage");
            walkAll(folder, L"Service Worker\\ScriptCache");
        }
    }
    // The Chromium family's saved passwords are rows of "Login Data".
    if (choice_[TItem::Passwords] && gecko) walkOwn({"logins.json", "logins-backup.json"});
    // The older versions of the Chromium family keep the links visited in a
    // file of their own (the later ones in History).
    if (choice_[TItem::History] && !gecko) walkOwn({"Visited Links"});
}

void TBrowserProfileStep::SiteFolders(TStepContext& context, const std::wstring& profile,
                                      const wchar_t* relative, bool firefox) {
    // A store folder that is missing, or a link at any level, is skipped.
    if (!PlainFolderUnder(profile, relative)) return;
    const std::wstring folder = Under(profile, relative);
    const browsers::TKeptSites& kept = places_->Kept;
    for (const std::wstring& name : Subfolders(folder)) {
        // Only a web site's folder goes, and not a kept site's: an
        // extension's storage is its settings.
        const std::string host =
            firefox ? browsers::FirefoxStorageHost(name) : browsers::ChromiumIndexedDbHost(name);
        // An empty host means the name is not a web site's folder.
        if (host.empty()) continue;
        if (firefox ? kept.KeepsFirefoxStorage(name) : kept.KeepsChromiumIndexedDb(name)) continue;
        // The folder's name is the site's: once emptied, it goes too.
        const std::wstring site = Under(folder, name.c_str());
        // The site folder is removed once empty, but only in a real run where the walk took place
        // and walks have not ended. RemoveEmptyFolders leaves the folder if anything stays in it.
        if (context.WalkPath(site, kAll, true, TFileFilter()) && !context.Previewing() &&
            !context.Stop().WalksEnded())
            RemoveEmptyFolders(site);
    }
}

namespace {

// What concerns every browser, said once.
class TBrowserNotesStep : public TStep {
public:
    TBrowserNotesStep(std::shared_ptr<const TBrowserPlaces> places, bool sites,
                      std::vector<std::string> indexNotes)
        : places_(std::move(places)), sites_(sites), indexNotes_(std::move(indexNotes)) {}
    std::string Name() const override { return kStepBrowsers; }
    void Preview(TStepContext& context) override { Run(context); }
    void Clean(TStepContext& context) override { Run(context); }

private:
    void Run(TStepContext& context) {
        const TBrowserPlaces& p = *places_;
        // Notes come in this order: the choices error, each index note, then, when cookies or site
        // data are chosen, the state of the kept-sites list.
        if (!p.ChoicesError.empty()) context.Note(win::Widen(p.ChoicesError));
        // A browser's list of profiles that could not be read: its profiles
        // were looked for in its folders instead.
        for (const std::string& note : indexNotes_) context.Note(win::Widen(note));
        if (!sites_) return;
        // If the kept-sites list could not be read, one note is given and its lines are not looked
        // at.
        if (!p.KeptRead) {
            context.Note(win::Widen(p.KeptError + "\xA0: aucun cookie et aucune donnée de site "
                                                   "ne sont effacés"));
            return;
        }
        // In a run, each line that was not understood goes to the journal. In a preview, where
        // there is no journal, it becomes a note quoting the line.
        for (const std::string& line : p.Kept.NotUnderstood()) {
            if (TJournal* journal = context.Journal())
                journal->Ignored(p.KeptFile, line);
            else if (context.Previewing())
                context.Note(win::Widen(p.KeptFile + "\xA0: ligne non comprise, ignorée\xA0: \xAB\xA0") +
                             win::WidenUtf8(line) + win::Widen("\xA0\xBB"));
        }
    }
    std::shared_ptr<const TBrowserPlaces> places_;
    bool sites_;
    std::vector<std::string> indexNotes_;
};

}  // namespace

void RemoveEmptyFolders(const std::wstring& folder) {
    // The starting folder must exist, be a folder and not be a link. Links below it are kept out
    // by Subfolders.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return;
    RemoveEmptyFoldersUnder(folder, 0);
}

std::vector<TSiteStore> BrowserSiteStores(const TBrowserPlaces& places) {
    std::vector<TSiteStore> stores;
    // Covers every profile of every browser found, whatever the choices. Only stores that are
    // plain folders all the way down are listed.
    for (const browsers::TBrowserFound& b : browsers::FindBrowsers(places.Roots))
        for (const browsers::TProfile& p : b.Profiles) {
            const bool gecko = IsGecko(p);
            for (const wchar_t* relative : gecko ? kGeckoSiteStores : kChromiumSiteStores)
                if (PlainFolderUnder(p.Folder, relative))
                    stores.push_back({Under(p.Folder, relative), gecko});
        }
    return stores;
}

std::wstring SiteFolderOf(const std::wstring& path, const std::vector<TSiteStore>& stores) {
    const std::wstring bare = win::BarePath(path);
    for (const TSiteStore& store : stores) {
        const std::wstring base = win::BarePath(store.Folder);
        // The path must lie strictly inside the store, at least one name past the separator.
        if (!win::IsAtOrUnder(bare, base) || bare.size() <= base.size() + 1) continue;
        // Example: with store S, the path S\siteA\x gives the name siteA and returns S\siteA with
        // the long prefix from Under. The path S\file gives an empty result, because it is a file
        // of the store itself.
        const size_t start = base.size() + 1, end = bare.find(L'\\', start);
        if (end == std::wstring::npos) return std::wstring();  // a file of the store itself
        const std::wstring name = bare.substr(start, end - start);
        const std::string host =
            store.Firefox ? browsers::FirefoxStorageHost(name) : browsers::ChromiumIndexedDbHost(name);
        // The first store that holds the path decides. A name that is not a site's gives an empty
        // result, and the other stores are not tried.
        return host.empty() ? std::wstring() : Under(store.Folder, name.c_str());
    }
    return std::wstring();
}

void AddBrowserSteps(TStepList& steps, const std::shared_ptr<const TBrowserPlaces>& places) {
    // No places means no browser step at all.
    if (!places) return;
    TStepList made;
    bool sites = false;
    std::vector<std::string> indexNotes;
    for (const browsers::TBrowserFound& b : browsers::FindBrowsers(places->Roots)) {
        const browsers::TBrowserChoice choice = places->Choices.For(b.Kind->Section);
        if (!choice.Active) continue;
        // sites records whether any active browser asked for cookies or site data, which decides
        // the kept-list notes.
        sites = sites || choice[TItem::Cookies] || choice[TItem::SiteData];
        // An index note is kept only for a browser whose profiles were still found another way.
        if (!b.IndexNote.empty() && !b.Profiles.empty()) indexNotes.push_back(b.IndexNote);
        bool first = true;
        for (const browsers::TProfile& p : b.Profiles) {
            TBrowserProfileStep::TScope scope;
            // Only the first profile of each browser takes the caches and page record kept beside
            // the profiles.
            scope.RootCaches = first;
            first = false;
            made.push_back(std::make_unique<TBrowserProfileStep>(
                p, b.Root, BrowserLabel(p, b.Profiles.size()), choice, places, scope));
        }
    }
    if (made.empty()) return;
    // The notes step comes before the profile steps, by the same tests its Run uses, and only when
    // it has something to say. With no profile step, there is no notes step either.
    if (!places->ChoicesError.empty() || !indexNotes.empty() ||
        (sites && (!places->KeptRead || !places->Kept.NotUnderstood().empty())))
        steps.push_back(std::make_unique<TBrowserNotesStep>(places, sites, std::move(indexNotes)));
    for (std::unique_ptr<TStep>& s : made) steps.push_back(std::move(s));
}

std::unique_ptr<TStep> MakeBrowserDatabasesStep(const std::wstring& folder,
                                                const std::shared_ptr<const TBrowserPlaces>& places) {
    // Looks for the profile by path among active browsers only. No match gives no step.
    if (!places || folder.empty()) return nullptr;
    for (const browsers::TBrowserFound& b : browsers::FindBrowsers(places->Roots)) {
        const browsers::TBrowserChoice choice = places->Choices.For(b.Kind->Section);
        if (!choice.Active) continue;
        for (const browsers::TProfile& p : b.Profiles) {
            if (!win::SamePath(p.Folder, folder)) continue;
            TBrowserProfileStep::TScope scope;
            // Databases only: the profile's files are not walked when clearing one preview line.
            scope.Files = false;
            return std::make_unique<TBrowserProfileStep>(p, b.Root, BrowserLabel(p, b.Profiles.size()),
                                                         choice, places, scope);
        }
    }
    return nullptr;
}

std::vector<std::pair<std::wstring, std::string>> BrowserFoldersInUse(const TBrowserPlaces& places) {
    std::vector<std::pair<std::wstring, std::string>> inUse;
    std::vector<std::pair<std::wstring, std::string>> roots;
    for (const browsers::TBrowserFound& b : browsers::FindBrowsers(places.Roots)) {
        for (const browsers::TProfile& p : b.Profiles) {
            // Takes only profiles whose lock file says they are in use.
            if (!browsers::InUse(browsers::LockStateOf(p.LockFile))) continue;
            const std::string label = BrowserLabel(p, b.Profiles.size());
            inUse.emplace_back(p.Folder, label);
            // A profile's separate cache folder is listed under the same label.
            if (!p.CacheFolder.empty()) inUse.emplace_back(p.CacheFolder, label);
            // The caches beside the profiles go with the first profile's
            // step, and stay with it.
            if (b.Kind->LockInRoot && roots.empty()) roots.emplace_back(b.Root, label);
        }
        // The root goes after this browser's profile folders, at most once per browser. The list
        // is then emptied for the next browser.
        inUse.insert(inUse.end(), roots.begin(), roots.end());
        roots.clear();
    }
    // A profile's own folders come before the browser's: the first that
    // holds a file names the browser left open.
    return inUse;
}
