#pragma once
// Today's browsers in a run: one step per profile of each browser found and
// not left alone (Actif=0), after Windows' own traces. Each step cleans the
// items chosen for its browser in navigateurs.ini:
// - as files, walked like any folder of the run (protected folders, the
//   keep-list and the files already reached count): the caches, the
//   session files, the sites' data (but the folders of the kept sites, and
//   those of no web site: an extension's own storage stays) and Firefox's
//   saved passwords (logins.json);
// - as rows, in the databases (history, cookies, form entries, Chromium's
//   saved passwords), through browsers::CleanProfileDatabases; Firefox's
//   old webappsstore.sqlite is left as it is (the browser no longer writes
//   it; its rows would need a site's address taken apart).
// A profile whose browser runs (its lock held, or a database busy) is left
// as it is, every item of it: the journal, the preview and the run's
// closing text say so ("Chrome (Travail) est ouvert : il n'a pas été
// nettoyé"). A list of kept sites that cannot be read stops the cookies and
// the sites' data of every profile, the rest goes on.
#include "browsers/BrowserTable.h"
#include "browsers/Choices.h"
#include "browsers/Databases.h"
#include "browsers/KeptSites.h"
#include "browsers/Profiles.h"
#include "cleaning/steps/Step.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Cleans the databases of one item of a profile (CleanProfileDatabases, or a
// test's own).
using TDatabaseCleaner = std::function<std::vector<browsers::TDbReport>(
    browsers::TEngine engine, const std::wstring& profile, browsers::TItem item,
    const browsers::TKeptSites& kept, const browsers::TDbMode& mode)>;

// What the browser steps of one run read at its start.
struct TBrowserPlaces {
    browsers::TBrowserRoots Roots;       // where the browsers are looked for
    browsers::TBrowserChoices Choices;   // navigateurs.ini
    std::string ChoicesError;            // why it could not be read (French), or empty
    browsers::TKeptSites Kept;           // sites-gardes.txt
    bool KeptRead = true;                // false: no cookie and no site data is removed
    std::string KeptError;               // why (French, naming the file)
    std::string KeptFile;                // its name, for the journal
    TDatabaseCleaner CleanDatabases = browsers::CleanProfileDatabases;
};

// The browser as the user is told of it: "Chrome (Travail)", "Firefox
// (default-release)"; the browser's name alone when it has that one profile
// ("Opera", a Firefox of one profile).
std::string BrowserLabel(const browsers::TProfile& profile, size_t profilesOfBrowser);

// "Chrome (Travail) est ouvert : il n'a pas été nettoyé".
std::string LeftOpenText(const std::string& browser);
// The closing text of a run that left some: one browser as above; several
// "Chrome (Travail) et Firefox sont ouverts : ils n'ont pas été nettoyés".
std::string LeftOpenText(const std::vector<std::string>& browsers);

// The numbers of a profile's databases, as the preview and the journal
// write them: "Firefox (default-release) : 1 243 pages, 3 980 visites,
// 212 cookies de 41 sites, 7 sites gardés" (the parts of the items chosen).
std::string DatabaseCountsText(const std::string& browser, const browsers::TDbCounts& counts,
                               const browsers::TBrowserChoice& choice);

// The name of the step of the notes that concern every browser (a list
// that could not be read, lines not understood).
extern const char* const kStepBrowsers;

// One profile of one browser.
class TBrowserProfileStep : public TStep {
public:
    struct TScope {
        bool Files = true;      // the items kept as files
        bool Databases = true;  // the items kept as rows
        bool RootCaches = false;  // the caches that the browser keeps beside
                                  // its profiles (Chromium's shader caches)
    };
    TBrowserProfileStep(browsers::TProfile profile, std::wstring root, std::string label,
                        browsers::TBrowserChoice choice,
                        std::shared_ptr<const TBrowserPlaces> places, TScope scope);
    std::string Name() const override;
    std::string Text() const override;
    void Preview(TStepContext& context) override { Run(context); }
    void Clean(TStepContext& context) override { Run(context); }

private:
    void Run(TStepContext& context);
    // False when a database answered that it is held: the browser runs.
    bool Databases(TStepContext& context);
    void Files(TStepContext& context);
    void SiteFolders(TStepContext& context, const std::wstring& profile, const wchar_t* relative,
                     bool firefox);

    browsers::TProfile profile_;
    std::wstring root_;  // the browser's folder
    std::string label_;
    browsers::TBrowserChoice choice_;
    std::shared_ptr<const TBrowserPlaces> places_;
    TScope scope_;
};

// The browser steps of a run, in the table's order, after a step of notes
// when there is something to say of the lists read.
void AddBrowserSteps(TStepList& steps, const std::shared_ptr<const TBrowserPlaces>& places);

// The step that cleans the databases of the profile in `folder`, for a
// preview's line; null when no such profile is found now.
std::unique_ptr<TStep> MakeBrowserDatabasesStep(const std::wstring& folder,
                                                const std::shared_ptr<const TBrowserPlaces>& places);

// The folders of the profiles whose browser is running now, with the
// browser's label: a selection leaves every file in them.
std::vector<std::pair<std::wstring, std::string>> BrowserFoldersInUse(const TBrowserPlaces& places);

// A folder where a profile keeps one folder per site (storage\\default,
// IndexedDB...), each named after its site.
struct TSiteStore {
    std::wstring Folder;
    bool Firefox = false;  // Firefox's names, or the Chromium family's
};
// Those of the profiles found.
std::vector<TSiteStore> BrowserSiteStores(const TBrowserPlaces& places);
// The folder of one site's data that holds `path`, under one of those
// stores; empty when it lies in none, or not in a web site's folder.
std::wstring SiteFolderOf(const std::wstring& path, const std::vector<TSiteStore>& stores);
// Removes the folder and the folders under it that are left empty, never
// entering a link (nor the folder itself when it is one); a folder that
// still holds anything stays.
void RemoveEmptyFolders(const std::wstring& folder);
