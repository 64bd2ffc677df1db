#pragma once
// The system's common dialogs for choosing a file or a folder. Each fills in
// the path chosen and answers false when the user cancelled (or the dialog
// could not open). Their words are the caller's, in the program's language.
#include "win/Win.h"

#include <string>

namespace win {

struct TFileDialogTexts {
    const wchar_t* Title = nullptr;
    // Pairs of "name\0pattern\0", ended by one more "\0".
    const wchar_t* Filter = nullptr;
    // Added to a name typed without an extension; none when null.
    const wchar_t* DefaultExtension = nullptr;
    // The folder that the dialog shows first when the name offered has
    // none; the system's choice when null.
    const wchar_t* InitialFolder = nullptr;
};

// For both file dialogs, `file` comes in as the name offered (none when
// empty), and neither changes the program's current folder.
//
// "Save as": asks before it replaces a file, and takes only folders that
// exist.
bool AskSaveFileName(HWND owner, const TFileDialogTexts& texts, std::wstring& file);

// "Open": a file that exists; a shortcut is taken as itself, not as what it
// leads to.
bool AskOpenFileName(HWND owner, const TFileDialogTexts& texts, std::wstring& file);

// A folder of the file system (not a virtual place of the shell).
bool AskFolderName(HWND owner, const wchar_t* title, std::wstring& folder);

}  // namespace win
