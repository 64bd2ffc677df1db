#include "win/Errors.h"

#include <cstdio>

namespace win {

std::string SysErrorMessage(DWORD code) {
    char* buf = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                               nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
    std::string text;
    if (n && buf) text.assign(buf, n);
    if (buf) ::LocalFree(buf);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    if (text.empty()) {
        char tmp[64];
        std::snprintf(tmp, sizeof tmp, "Erreur système %lu", static_cast<unsigned long>(code));
        text = tmp;
    }
    return text;
}

void RaiseOSError(DWORD code) {
    throw EOSError(code, SysErrorMessage(code));
}

void RaiseLastOSError() {
    RaiseOSError(::GetLastError());
}

void OleCheck(HRESULT hr) {
    if (FAILED(hr)) throw EOleSysError(hr, SysErrorMessage(static_cast<DWORD>(hr)));
}

}  // namespace win
