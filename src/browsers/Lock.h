#pragma once
// Whether a browser is running on a profile: the browser holds a file open
// without sharing for as long as it runs (Firefox "parent.lock" in the
// profile, the Chromium family "lockfile" in its root). Another program's
// opening of that file, asking to share nothing, then fails with a sharing
// violation; after a crash the file stays, but nothing holds it.
#include <string>

namespace browsers {

enum class TLockState {
    Free,     // no such file, or nobody holds it
    Held,     // a program holds it: the browser is running
    Unknown,  // it could not be opened for another reason (no access, a
              // folder in its place...): to be taken as held
};

// Looks at the lock file; the look itself holds it for an instant only.
TLockState LockStateOf(const std::wstring& lockFile);

// Whether the profile whose lock this is must be left alone.
inline bool InUse(TLockState state) { return state != TLockState::Free; }

}  // namespace browsers
