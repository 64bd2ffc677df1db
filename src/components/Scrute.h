#pragma once
// TScruteDossier walks a folder tree: from one folder, depth first, it reports
// every file whose name matches a wildcard pattern and every subfolder that it
// finds, down to a depth limit, and lets the window messages through between
// entries so that the program stays responsive. Setting Stop ends a walk.
#include <cstdint>
#include <functional>
#include <string>

class TScruteDossier;

// Sender, Nom: the walker and the full path of the file or folder reported.
using TScruteEvent = std::function<void(TScruteDossier* Sender, const std::string& Nom)>;
using TNotifyEvent = std::function<void(TScruteDossier* Sender)>;

// Whether a file name matches a wildcard pattern ("*" any run of characters,
// "?" one character), without regard to case, the way the system's directory
// search matches long names. Trailing dots and stars of the pattern match
// nothing, so "*.*" takes every name.
bool WildcardMatch(const char* name, const char* pattern);

class TScruteDossier {
public:
    TScruteDossier();
    TScruteDossier(const TScruteDossier&) = delete;
    TScruteDossier& operator=(const TScruteDossier&) = delete;

    // Makes one walk with the current settings; returns when it has ended.
    void Execute();

    const std::string& CurrentPath() const { return FCurrentPath; }
    std::string CurrentName() const;
    // The whole size of the last file reported (files of 4 GiB and more too).
    int64_t CurrentSize() const { return FCurrentSize; }

    std::string Dossier = "c:\\";
    std::string Filtre = "*.*";
    bool SousDossier = true;
    int32_t MaxPenetration = 10000;
    TScruteEvent OnFichier;
    TScruteEvent OnDossier;
    TNotifyEvent OnExecute;
    TNotifyEvent OnFinExecute;
    // Set to true to end the walk under way; cleared by the next Execute.
    bool Stop = false;

    // How the walker lets the window messages through. The default asks the
    // application to handle what is waiting, at most once every few
    // milliseconds: under Wine each look at the queue costs about ten times
    // the listing of one entry.
    std::function<void()> ProcessMessages;
    unsigned PumpIntervalMs = 5;

private:
    void WalkFolder(int32_t Level, std::string Folder, bool Recurse, const std::string& Pattern);
    void LetMessagesThrough();

    std::string FCurrentPath;
    int64_t FCurrentSize = 0;
    unsigned long FLastPump = 0;
};
