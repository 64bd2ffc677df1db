#include "cleaning/Targets.h"

#include "win/Files.h"
#include "win/Handle.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <userenv.h>

namespace {

std::wstring ShellFolder(int csidl) {
    wchar_t buf[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, 0, buf))) return buf;
    return std::wstring();
}

std::wstring Environment(const wchar_t* name) {
    wchar_t buf[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableW(name, buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

using win::BarePath;
using win::IsAtOrUnder;

}  // namespace

TProtectedFolders::TProtectedFolders() {
    wchar_t buf[MAX_PATH];
    if (UINT n = ::GetWindowsDirectoryW(buf, MAX_PATH); n && n < MAX_PATH) Add(buf);
    if (UINT n = ::GetSystemDirectoryW(buf, MAX_PATH); n && n < MAX_PATH) Add(buf);
    if (UINT n = ::GetSystemWow64DirectoryW(buf, MAX_PATH); n && n < MAX_PATH) Add(buf);
    for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                      CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE, CSIDL_WINDOWS, CSIDL_SYSTEM})
        Add(ShellFolder(csidl));
    // A 32-bit program on a 64-bit system is told of "Program Files (x86)"
    // only: the other one is in the environment.
    Add(Environment(L"ProgramW6432"));
    Add(Environment(L"CommonProgramW6432"));
    Add(win::Widen(win::ProgramFolder()));
    DWORD size = MAX_PATH;
    if (::GetProfilesDirectoryW(buf, &size)) {
        Add(buf);
        std::wstring c = CanonicalFolder(win::FullPathOf(buf));
        profiles_ = c.empty() ? win::FullPathOf(buf) : BarePath(c);
    }
}

void TProtectedFolders::Add(const std::wstring& folder) {
    if (folder.empty()) return;
    std::wstring full = win::FullPathOf(folder);
    if (full.empty()) return;
    std::wstring canonical = CanonicalFolder(full);
    // A folder that does not exist now is still kept out under its name.
    folders_.push_back(canonical.empty() ? BarePath(full) : BarePath(canonical));
}

bool TProtectedFolders::Covers(const std::wstring& resolved) const {
    const std::wstring p = BarePath(resolved);
    // A drive root: "C:\".
    if (p.size() <= 3) return true;
    for (const std::wstring& f : folders_)
        if (IsAtOrUnder(f, p)) return true;
    if (!profiles_.empty()) {
        // A folder right under the profiles folder is a user's profile root.
        size_t cut = p.find_last_of(L'\\');
        if (cut != std::wstring::npos && win::EqualNoCase(std::wstring_view(p).substr(0, cut), profiles_))
            return true;
    }
    return false;
}

namespace {

// A full local path, "\\?\" taken off, resolved and checked.
TFolderTarget ResolveDrivePath(const std::wstring& w, std::string display,
                               const TProtectedFolders& protectedFolders) {
    TFolderTarget t;
    t.Display = std::move(display);
    std::wstring full = win::FullPathOf(w);
    if (!win::IsDrivePath(full)) {
        t.State = TTargetState::Refused;
        return t;
    }
    full = win::LongPathOf(full);
    t.Display = win::Narrow(full);
    std::wstring canonical = CanonicalFolder(full);
    if (canonical.empty()) {
        t.State = TTargetState::Missing;
        return t;
    }
    t.Display = win::Narrow(win::WithoutLongPrefix(canonical));
    // A link may lead off the drives (a network share, a volume without a
    // letter): such a place is not walked.
    if (!win::IsDrivePath(win::WithoutLongPrefix(canonical)) || protectedFolders.Covers(canonical)) {
        t.State = TTargetState::Refused;
        return t;
    }
    t.State = TTargetState::Ready;
    t.Path = canonical;
    return t;
}

}  // namespace

TFolderTarget ResolveFolderTarget(const std::string& value, const TProtectedFolders& protectedFolders) {
    std::wstring w = win::Widen(value);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    // "C:\..." and nothing else: "C:", "C:x", ".", "\\?\...", "\??\...",
    // "\\.\..." and "\\server\share" are all refused.
    if (!win::IsDrivePath(w) || w.compare(0, 4, L"\\\\?\\") == 0) {
        TFolderTarget t;
        t.Display = value;
        t.State = TTargetState::Refused;
        return t;
    }
    return ResolveDrivePath(w, value, protectedFolders);
}

TFolderTarget ResolveFolderPath(const std::wstring& path, const TProtectedFolders& protectedFolders) {
    // Only "\\?\" before a drive path is taken off: "\\?\UNC\..." and
    // "\\?\Volume{...}" stay refused.
    const std::wstring w = path.compare(0, 4, L"\\\\?\\") == 0 ? path.substr(4) : path;
    if (!win::IsDrivePath(w)) {
        TFolderTarget t;
        t.Display = win::Narrow(path);
        t.State = TTargetState::Refused;
        return t;
    }
    return ResolveDrivePath(w, win::Narrow(w), protectedFolders);
}

bool IsProtectedFolder(const std::string& folder) {
    static const TProtectedFolders protectedFolders;
    TFolderTarget t = ResolveFolderTarget(folder, protectedFolders);
    if (t.State == TTargetState::Refused) return true;
    if (t.State == TTargetState::Ready) return false;
    // A folder that is not there: judged by its name alone.
    std::wstring w = win::Widen(folder);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    std::wstring full = win::FullPathOf(w);
    return full.empty() || protectedFolders.Covers(win::WithLongPrefix(full));
}
