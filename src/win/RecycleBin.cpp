#include "win/RecycleBin.h"

#include "win/Files.h"
#include "win/Win.h"

#include <shellapi.h>

namespace {

// Answers "No" to every question that the shell asks on this thread while
// it works: the only one that it can ask here is whether to delete for good
// what the recycle bin cannot take.
class TRefuseQuestions {
public:
    TRefuseQuestions() {
        refused_ = false;
        hook_ = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~TRefuseQuestions() {
        if (hook_) ::UnhookWindowsHookEx(hook_);
    }
    TRefuseQuestions(const TRefuseQuestions&) = delete;
    TRefuseQuestions& operator=(const TRefuseQuestions&) = delete;
    static bool Refused() { return refused_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_ACTIVATE) {
            HWND box = reinterpret_cast<HWND>(wp);
            char cls[16] = {};
            ::GetClassNameA(box, cls, sizeof cls);
            if (std::string(cls) == "#32770") {
                refused_ = true;
                const int answer = ::GetDlgItem(box, IDNO) ? IDNO : IDCANCEL;
                ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_ = nullptr;
    static bool refused_;
};
bool TRefuseQuestions::refused_ = false;

}  // namespace

bool RemoveFolder(const std::string& path) {
    return RemoveFolderW(win::Widen(path));
}

bool RemoveFolderW(const std::wstring& path) {
    std::wstring from = win::WithoutLongPrefix(path);
    from.push_back(L'\0');  // a list of one name, ended by two NULs
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.pTo = nullptr;
    // To the recycle bin without a question (0x1D0), but warned when the bin
    // cannot take it (FOF_WANTNUKEWARNING): that warning is answered "No",
    // so nothing is ever deleted for good in its place.
    op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_FILESONLY | FOF_SIMPLEPROGRESS |
                FOF_WANTNUKEWARNING;
    TRefuseQuestions refuse;
    const int result = ::SHFileOperationW(&op);
    return result == 0 && !op.fAnyOperationsAborted && !TRefuseQuestions::Refused();
}


bool QueryRecycleBin(TRecycleBinContent& content) {
    SHQUERYRBINFO info = {};
    info.cbSize = sizeof info;
    if (FAILED(::SHQueryRecycleBinW(nullptr, &info))) return false;
    content.Items = info.i64NumItems;
    content.Bytes = info.i64Size;
    return true;
}

bool EmptyRecycleBin() {
    return SUCCEEDED(::SHEmptyRecycleBinW(nullptr, nullptr,
                                          SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND));
}
