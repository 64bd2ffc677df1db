/*
 * Shows the system's save, open and folder dialogs. Both file dialogs go through one helper that
 * differs only in its flags and in which system call it makes.
 */
#include "win/Dialogs.h"

#include "win/Handle.h"

#include <commdlg.h>

namespace win {

namespace {

// Long enough for a "\\?\" path.
constexpr size_t kPathRoom = 32768;

bool AskFileName(HWND owner, const TFileDialogTexts& texts, DWORD flags, bool save,
                 std::wstring& file) {
    // The offered name is padded with nulls to kPathRoom characters so the dialog can write back a
    // longer path; nMaxFile passes that size.
    std::wstring buffer = file;
    buffer.resize(kPathRoom, L'\0');
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = texts.Filter;
    ofn.lpstrFile = &buffer[0];
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = texts.Title;
    ofn.lpstrDefExt = texts.DefaultExtension;
    ofn.lpstrInitialDir = texts.InitialFolder;
    ofn.Flags = flags;
    if (!(save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn))) return false;
    // Reading through c_str() stops at the first null, which drops the padding.
    file = buffer.c_str();
    return true;
}

using UniqueItemList = UniqueNull<LPITEMIDLIST, ::CoTaskMemFree>;

}  // namespace

bool AskSaveFileName(HWND owner, const TFileDialogTexts& texts, std::wstring& file) {
    return AskFileName(owner, texts,
                       OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                           OFN_NOCHANGEDIR,
                       true, file);
}

bool AskOpenFileName(HWND owner, const TFileDialogTexts& texts, std::wstring& file) {
    return AskFileName(owner, texts,
                       OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                           OFN_NOCHANGEDIR | OFN_NODEREFERENCELINKS,
                       false, file);
}

bool AskFolderName(HWND owner, const wchar_t* title, std::wstring& folder) {
    BROWSEINFOW bi = {};
    bi.hwndOwner = owner;
    bi.lpszTitle = title;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    // The item list is freed with CoTaskMemFree on every return.
    UniqueItemList item(::SHBrowseForFolderW(&bi));
    if (!item) return false;
    wchar_t path[MAX_PATH] = {};
    // A choice with no file system path, or an empty one, counts as a cancel.
    if (!::SHGetPathFromIDListW(item.get(), path) || !path[0]) return false;
    folder = path;
    return true;
}

}  // namespace win
