#pragma once
// The choices of the Windows steps: the [Windows] section of navigateurs.ini
// beside the options file (the file of the browsers' choices, whose other
// sections are the browsers'). Each key is 1 or 0, but TempAge, a number of
// days. A missing file, section or key, or a value that is not one of
// those, gives the default below.
#include <string>

struct TWindowsChoices {
    bool RecycleBin = false;     // Corbeille: the user's recycle bins emptied
    bool JumpLists = false;      // ListesDeSaut: the programs' jump lists removed
                                 // with the recent items (their pinned items too)
    bool ExplorerLists = true;   // Explorateur: Explorer's lists of the registry
    bool Clipboard = false;      // PressePapiers: the clipboard emptied
    int TempAge = 1;             // TempAge: the user's temporary files younger
                                 // than this many days stay; 0: none stays
    static constexpr int kMaxTempAge = 36500;
};

// navigateurs.ini beside the options file at `optionsPath`.
std::string BrowserChoicesPathBeside(const std::string& optionsPath);

// The [Windows] section of the file at `path`. Never fails: what cannot be
// read reads as the defaults.
TWindowsChoices ReadWindowsChoices(const std::string& path);

// Writes the five keys of the [Windows] section of the file at `path` (a
// missing file is made): every other section, line, comment and line end
// stays as it is, and so does a UTF-8 mark in front. A file that is there
// but cannot be read whole (or holds no text) is not written over. False,
// with why in French in `error`, when nothing was written.
bool WriteWindowsChoices(const std::string& path, const TWindowsChoices& choices,
                         std::string* error = nullptr);
