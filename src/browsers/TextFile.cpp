/*
 * Opens a path only for reading, reads it whole within a limit, and sorts the outcome into read,
 * missing or unreadable with a French reason; a second function tests bytes for UTF-8.
 */
#include "browsers/TextFile.h"

#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Numbers.h"
#include "win/OwnFile.h"
#include "win/Win.h"

namespace browsers {

TTextRead ReadTextFile(const std::wstring& path, size_t limit, std::string& bytes, std::string* why) {
    bytes.clear();
    // Each failure empties `bytes`, so a caller never holds part of a file.
    auto cannot = [&](const std::string& reason) {
        if (why) *why = reason;
        bytes.clear();
        return TTextRead::CannotRead;
    };
    const std::wstring openable = win::OpenablePath(path);
    if (openable.empty()) return cannot("son chemin n'est pas valable");
    win::UniqueFile f(::CreateFileW(openable.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        const DWORD e = ::GetLastError();
        // When nothing is found, a link whose target is gone still counts as unreadable rather
        // than missing.
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
            if (win::CheckOwnFile(openable).Kind == win::TOwnFileKind::DanglingLink)
                return cannot("c'est un lien qui ne mène nulle part");
            return TTextRead::Missing;
        }
        // Other open failures are checked for a folder, which gets a plainer reason than the
        // system message.
        const DWORD a = ::GetFileAttributesW(openable.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
            return cannot("c'est un dossier");
        return cannot(win::SysErrorMessage(e));
    }
    if (::GetFileType(f.get()) != FILE_TYPE_DISK) return cannot("ce n'est pas un fichier");
    DWORD error = 0;
    // Past `limit`, the reason names that limit instead of the system error.
    if (!win::ReadWholeFile(f.get(), bytes, limit, &error))
        return cannot(error == ERROR_FILE_TOO_LARGE ? "il dépasse " + win::SizeText(static_cast<int64_t>(limit))
                                                   : win::SysErrorMessage(error));
    return TTextRead::Read;
}

bool IsUtf8Text(std::string_view text) {
    // Conversion returns zero for empty input, so emptiness is tested first; invalid bytes also
    // return zero.
    return text.empty() ||
           ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0) > 0;
}

}  // namespace browsers
