#include "win/Errors.h"

#include <cstdio>

namespace win {

const char kOutOfMemoryText[] = "Mémoire insuffisante";

namespace {

// The errors a user of this program meets, said in the program's language
// whatever the language of the system; the system's own text serves for the
// rest.
struct FrenchText {
    DWORD code;
    const char* text;
};
const FrenchText kFrenchTexts[] = {
    {ERROR_FILE_NOT_FOUND, "Fichier introuvable"},
    {ERROR_PATH_NOT_FOUND, "Chemin d'accès introuvable"},
    {ERROR_ACCESS_DENIED, "Accès refusé"},
    {ERROR_NOT_ENOUGH_MEMORY, kOutOfMemoryText},
    {ERROR_OUTOFMEMORY, kOutOfMemoryText},
    {ERROR_WRITE_PROTECT, "Le disque est protégé en écriture"},
    {ERROR_SHARING_VIOLATION, "Le fichier est utilisé par un autre programme"},
    {ERROR_LOCK_VIOLATION, "Le fichier est utilisé par un autre programme"},
    {ERROR_HANDLE_DISK_FULL, "Le disque est plein"},
    {ERROR_DISK_FULL, "Le disque est plein"},
};

}  // namespace

const char* FrenchErrorText(DWORD code) {
    // A COM result that wraps a system error code says the same thing.
    if (HRESULT_FACILITY(code) == FACILITY_WIN32 && (code & 0x80000000u)) code = HRESULT_CODE(code);
    for (const FrenchText& t : kFrenchTexts)
        if (t.code == code) return t.text;
    return nullptr;
}

std::string SysErrorMessage(DWORD code) {
    if (const char* french = FrenchErrorText(code)) return french;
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
