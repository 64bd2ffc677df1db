#include "browsers/Lock.h"

#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"
#include "win/Win.h"

namespace browsers {

TLockState LockStateOf(const std::wstring& lockFile) {
    // Reading rights, not only the attributes': an opening for attributes
    // alone is not checked against the holder's sharing.
    win::UniqueFile f(::CreateFileW(win::OpenablePath(lockFile).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (f) return TLockState::Free;
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return TLockState::Free;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return TLockState::Held;
    default: return TLockState::Unknown;
    }
}

}  // namespace browsers
