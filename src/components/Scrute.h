#pragma once
// TScruteDossier walks a folder tree: from one folder, depth first, it reports
// every file whose name matches a wildcard pattern and every subfolder that it
// finds, down to a depth limit, and lets the window messages through between
// entries so that the program stays responsive. Setting Stop ends a walk.
//
// The walk lists and opens entries by their wide names under "\\?\" paths:
// the name reported is exactly the name listed. It never enters a link, a
// hidden or a system folder, and never builds a path from a name that a
// path would read otherwise (one holding "\", "/" or ":", or made only of
// dots and blanks).
#include "components/StopToken.h"
#include "win/Files.h"
#include "win/Wildcard.h"
#include "win/Win.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TScruteDossier;

// Sender, Nom: the walker and the full path of the file or folder reported.
using TScruteEvent = std::function<void(TScruteDossier* Sender, const std::string& Nom)>;
using TNotifyEvent = std::function<void(TScruteDossier* Sender)>;

class TScruteDossier {
public:
    TScruteDossier();
    TScruteDossier(const TScruteDossier&) = delete;
    TScruteDossier& operator=(const TScruteDossier&) = delete;

    // Makes one walk of Dossier with the current settings; returns when it
    // has ended.
    void Execute();
    // The same walk from a folder already resolved by the caller (a "\\?\"
    // path, links resolved): the walk starts only if the folder is still
    // exactly there. Dossier is not used; the paths reported begin with the
    // folder's own spelling.
    void ExecuteIn(const std::wstring& folder);

    // The file being reported: its path as shown (ANSI), its exact path
    // ("\\?\" and wide), its name, size and attributes as listed.
    const std::string& CurrentPath() const { return FCurrentPath; }
    const std::wstring& CurrentPathW() const { return FCurrentPathW; }
    std::string CurrentName() const;
    std::wstring CurrentNameW() const;
    // The whole size of the last file reported (files of 4 GiB and more too).
    int64_t CurrentSize() const { return FCurrentSize; }
    DWORD CurrentAttributes() const { return FCurrentAttributes; }
    // When it was last written, as listed (a FILETIME).
    int64_t CurrentWriteTime() const { return FCurrentWriteTime; }
    // When it was made at this place (a FILETIME).
    int64_t CurrentCreationTime() const { return FCurrentCreationTime; }
    // The pattern that the last file reported matched (its index in the
    // list of patterns, 0 for Filtre alone).
    size_t CurrentPattern() const { return FCurrentPattern; }

    std::string Dossier = "c:\\";
    std::string Filtre = "*.*";
    // When not empty, the walk takes these patterns instead of Filtre: a
    // file is reported once when it matches any of them.
    std::vector<std::string> Filtres;
    bool SousDossier = true;
    int32_t MaxPenetration = 10000;
    TScruteEvent OnFichier;
    TScruteEvent OnDossier;
    TNotifyEvent OnExecute;
    TNotifyEvent OnFinExecute;
    // Set to true to end the walk under way; cleared by the next Execute.
    bool Stop = false;
    // A run's stop token: once it says that walks end, the walk under way
    // ends as through Stop, and later walks report nothing. The walker
    // never changes it.
    const TStopToken* Token = nullptr;

    // What the user keeps: a file for which KeepsFile answers yes (its exact
    // "\\?\" path and its name) is reported to nobody, and a folder for which
    // KeepsFolder answers yes is neither reported nor entered.
    std::function<bool(const std::wstring& path, std::wstring_view name)> KeepsFile;
    std::function<bool(const std::wstring& folder)> KeepsFolder;

    // How the walker lets the window messages through. The default asks the
    // application to handle what is waiting, at most once every 30 ms: under
    // Wine each look at the queue costs about ten times the listing of one
    // entry (and asking whether something waits costs as much as looking),
    // while reading the tick count costs nothing.
    std::function<void()> ProcessMessages;
    unsigned PumpIntervalMs = 30;

private:
    void Walk(const std::wstring& root, const std::string& display);
    void WalkFolder(int32_t Level, const std::wstring& Folder, const std::string& Display,
                    bool Recurse);
    int Match(std::wstring_view name) const;
    void LetMessagesThrough();
    bool Stopped() const { return Stop || (Token && Token->WalksEnded()); }

    std::string FCurrentPath;
    std::wstring FCurrentPathW;
    int64_t FCurrentSize = 0;
    DWORD FCurrentAttributes = 0;
    int64_t FCurrentWriteTime = 0;
    int64_t FCurrentCreationTime = 0;
    size_t FCurrentPattern = 0;
    unsigned long FLastPump = 0;
    bool FWalking = false;
    // The walk's patterns, taken at its start, with their places in the list:
    // plain extensions ("*.tmp": "TMP") and the others.
    std::vector<std::pair<std::wstring, size_t>> FExtensions;
    std::vector<std::pair<std::wstring, size_t>> FGeneric;
    // What each folder is listed into, one folder at a time: a folder's
    // listing ends before its subfolders are walked.
    std::unique_ptr<char[]> FBuffer;
    std::vector<win::TDirEntry> FBatch;
};
