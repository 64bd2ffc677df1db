#pragma once
// The preview's list written to a file that the user names
// ("balayo.exe apercu FICHIER", the preview window's "Enregistrer la
// liste..."). It goes to a new file, or over an earlier list; any other file
// is replaced only when the user says so (--remplacer), and one of the
// program's own files never, however its path is spelt. It is written
// through win::WriteOwnFile: never through a link, never over a file with
// other names, a folder or a device.
#include <string>
#include <vector>

// The files that a list never replaces: the options file, and beside it the
// keep-list, the preview window's size, the journal and its older part, the
// browsers' and kept sites' lists; and the program file itself.
std::vector<std::wstring> ProgramOwnFiles(const std::string& optionsPath);

struct TSavedList {
    // Written (SaveListFile), or allowed (CheckListFile).
    bool Ok = false;
    // Refused only because the file there is not an earlier list: the user
    // may ask again to replace it.
    bool NotAList = false;
    // Why not, in French, naming the file.
    std::string Message;
};

// Whether the list may go to `file`, without writing anything: for a check
// before a long preview. `ownFiles` are the program's files (ProgramOwnFiles
// and any other that the caller uses).
TSavedList CheckListFile(const std::wstring& file, const std::vector<std::wstring>& ownFiles,
                         bool replaceAnyFile);

// Writes the list's text to `file` when CheckListFile allows it.
TSavedList SaveListFile(const std::wstring& file, const std::string& text,
                        const std::vector<std::wstring>& ownFiles, bool replaceAnyFile);
