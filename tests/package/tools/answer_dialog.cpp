// Answers a window of the installer or the uninstaller as a user would:
//   answer_dialog.exe TITLE BUTTON [SECONDS]
// Waits (60 s unless told) for a visible top-level window whose title holds
// TITLE and that has a visible, enabled button whose text, without its "&",
// is BUTTON, or one of its alternatives separated by "|" (the system's own
// boxes speak the language of Wine's locale: "Non|No"); prints the window's texts (its static controls, one a line, in
// UTF-8), then presses the button as a click would, through the command
// that the button sends to its dialog. Exit code 0 once pressed, 1 when no
// such window came.
#include "win/Win.h"

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring TextOf(HWND w) {
    std::wstring text(::GetWindowTextLengthW(w) + 1, L'\0');
    text.resize(::GetWindowTextW(w, &text[0], static_cast<int>(text.size())));
    return text;
}

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = L"";
    ::GetClassNameW(w, name, 64);
    return name;
}

std::wstring WithoutAccelerator(std::wstring text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

void PrintUtf8(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], n, nullptr, nullptr);
    std::printf("%s\n", bytes.c_str());
}

bool Matches(const std::wstring& text, const std::wstring& alternatives) {
    size_t begin = 0;
    for (;;) {
        const size_t end = alternatives.find(L'|', begin);
        if (alternatives.compare(begin, end == std::wstring::npos ? end : end - begin, text) == 0)
            return true;
        if (end == std::wstring::npos) return false;
        begin = end + 1;
    }
}

struct Search {
    std::wstring title, button;
    HWND window = nullptr, pressed = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (ClassOf(child) == L"Button" && ::IsWindowVisible(child) && ::IsWindowEnabled(child) &&
        Matches(WithoutAccelerator(TextOf(child)), s->button)) {
        s->pressed = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindDialog(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (!::IsWindowVisible(w) || TextOf(w).find(s->title) == std::wstring::npos) return TRUE;
    ::EnumChildWindows(w, FindButton, lp);
    if (!s->pressed) return TRUE;
    s->window = w;
    return FALSE;
}

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
    if (ClassOf(child) == L"Static" && ::IsWindowVisible(child)) {
        const std::wstring text = TextOf(child);
        if (!text.empty()) PrintUtf8(text);
    }
    return TRUE;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 3) {
        std::fprintf(stderr, "usage: answer_dialog TITLE BUTTON [SECONDS]\n");
        return 2;
    }
    Search s;
    s.title = argv[1];
    s.button = argv[2];
    const DWORD seconds = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 60;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < seconds * 1000) {
        s.window = s.pressed = nullptr;
        ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        if (s.pressed) {
            ::EnumChildWindows(s.window, PrintStatic, 0);
            std::fflush(stdout);
            ::PostMessageW(::GetParent(s.pressed), WM_COMMAND,
                           MAKEWPARAM(::GetDlgCtrlID(s.pressed), BN_CLICKED),
                           reinterpret_cast<LPARAM>(s.pressed));
            return 0;
        }
        ::Sleep(100);
    }
    std::fprintf(stderr, "answer_dialog: no window \"%ls\" with a button \"%ls\"\n", s.title.c_str(),
                 s.button.c_str());
    return 1;
}
