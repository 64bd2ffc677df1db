#include "win/OwnFile.h"

#include "win/Errors.h"
#include "win/Files.h"

#include <vector>

namespace win {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Opened as itself where the system allows it; a folder opens too, so that
// it can be told and refused.
constexpr DWORD kAsItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

bool StartsWith(const std::wstring& s, const wchar_t* prefix) {
    return s.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// The last component and what goes before it ("\\?\C:\" keeps its
// backslash: without it, it would name the volume).
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) {
        folder.clear();
        name = path;
        return;
    }
    name = path.substr(cut + 1);
    folder = path.substr(0, cut);
    if (folder.size() == 6 && folder[5] == L':') folder += L'\\';
}

// Whether an openable path names a place on a drive or a share
// ("\\?\C:\...", "\\?\UNC\..."): anything else ("\\.\COM1",
// "\\?\GLOBALROOT\...") is a device, which is never opened, let alone made.
bool IsDiskPath(const std::wstring& p) {
    if (!StartsWith(p, L"\\\\?\\")) return false;
    if (StartsWith(p, L"\\\\?\\UNC\\")) return true;
    return p.size() >= 7 && IsDrivePath(p.substr(4));
}

bool HasWildcard(const std::wstring& name) {
    return name.find_first_of(L"*?") != std::wstring::npos;
}

// The path that the system would give for the entry itself: its folder as
// the system spells it (links followed, long names), then the entry's own
// long name as its folder lists it. A link at the entry's own place spells
// another path when opened, which is how it is told.
std::wstring PlaceOf(const std::wstring& openable) {
    std::wstring folder, name;
    SplitPath(openable, folder, name);
    if (folder.empty() || name.empty()) return openable;
    std::wstring spelt = folder;
    UniqueFile dir(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (dir) {
        const std::wstring final = FinalPathOf(dir.get());
        if (!final.empty()) spelt = final;
    }
    if (!HasWildcard(name)) {
        WIN32_FIND_DATAW found;
        UniqueFind find(::FindFirstFileW(openable.c_str(), &found));
        if (find) name = found.cFileName;
    }
    if (spelt.back() != L'\\') spelt += L'\\';
    return spelt + name;
}

// What an open handle is, for the entry at `openable`.
TOwnFileCheck CheckHandle(HANDLE h, const std::wstring& openable) {
    TOwnFileCheck c;
    // First, for a device or a pipe answers nothing else.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        c.Kind = TOwnFileKind::Device;
        return c;
    }
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    if (!::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
        c.Error = ::GetLastError();
        return c;
    }
    if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        c.Kind = TOwnFileKind::Link;
        return c;
    }
    // A Unix link is opened as its target, with no reparse flag (even a
    // link to a folder, which a listing shows with one): only the path that
    // the system gives for the handle tells it.
    const std::wstring final = FinalPathOf(h);
    if (final.empty() || !SamePath(final, PlaceOf(openable))) {
        c.Kind = TOwnFileKind::Link;
        return c;
    }
    if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        c.Kind = TOwnFileKind::Folder;
        return c;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(h, &info)) {
        c.Error = ::GetLastError();
        return c;
    }
    c.Kind = info.nNumberOfLinks > 1 ? TOwnFileKind::HardLink : TOwnFileKind::Plain;
    return c;
}

bool IsNotFound(DWORD e) { return e == ERROR_FILE_NOT_FOUND; }
bool IsExists(DWORD e) { return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS; }

TOwnFileCheck Check(const std::wstring& openable) {
    TOwnFileCheck c;
    if (openable.empty()) {
        c.Error = ERROR_INVALID_NAME;
        return c;
    }
    if (!IsDiskPath(openable)) {
        c.Kind = TOwnFileKind::Device;
        return c;
    }
    std::wstring folder, name;
    SplitPath(openable, folder, name);
    if (HasWildcard(name)) {
        c.Error = ERROR_INVALID_NAME;
        return c;
    }
    UniqueFile h(::CreateFileW(openable.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                               OPEN_EXISTING, kAsItself, nullptr));
    if (h) return CheckHandle(h.get(), openable);
    const DWORD e = ::GetLastError();
    if (e == ERROR_PATH_NOT_FOUND) {
        c.Kind = TOwnFileKind::Missing;  // no folder to hold it: writing says so
        return c;
    }
    if (!IsNotFound(e)) {
        c.Error = e;
        return c;
    }
    // Not found: no entry, or a link to nothing (which no listing shows and
    // no open finds, but which a creation meets).
    UniqueFile probe(::CreateFileW(openable.c_str(), DELETE, kShareAll, nullptr, CREATE_NEW,
                                   FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!probe && IsExists(::GetLastError())) {
        c.Kind = TOwnFileKind::DanglingLink;
        return c;
    }
    c.Kind = TOwnFileKind::Missing;
    return c;
}

std::string DisplayName(const std::wstring& path) {
    return Narrow(WithoutLongPrefix(path));
}

TOwnFileResult Refused(const std::wstring& path, const TOwnFileCheck& check, const char* verb) {
    TOwnFileResult r;
    r.Kind = check.Kind;
    r.Error = check.Kind == TOwnFileKind::Unknown && check.Error ? check.Error : ERROR_CANT_ACCESS_FILE;
    r.Reason = OwnFileRefusal(check);
    r.Message = std::string(verb) + DisplayName(path) + "\xA0: " + r.Reason;
    return r;
}

TOwnFileResult Failed(const std::wstring& path, TOwnFileKind kind, DWORD error, const char* verb) {
    TOwnFileResult r;
    r.Kind = kind;
    r.Error = error ? error : ERROR_WRITE_FAULT;
    r.Reason = SysErrorMessage(r.Error);
    r.Message = std::string(verb) + DisplayName(path) + "\xA0: " + r.Reason;
    return r;
}

const char kSaveVerb[] = "Impossible d'enregistrer ";
const char kAppendVerb[] = "Impossible d'écrire dans ";

}  // namespace

std::wstring OpenablePath(const std::wstring& path) {
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
    const std::wstring full = FullPathOf(path);
    if (full.empty()) return std::wstring();
    if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\")) return full;
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return WithLongPrefix(full);
}

TOwnFileCheck CheckOwnFile(const std::wstring& path) {
    return Check(OpenablePath(path));
}

std::string OwnFileRefusal(const TOwnFileCheck& check) {
    switch (check.Kind) {
    case TOwnFileKind::Missing:
    case TOwnFileKind::Plain:
        return std::string();
    case TOwnFileKind::Link:
        return "c'est un lien vers un autre emplacement";
    case TOwnFileKind::DanglingLink:
        return "c'est un lien vers un fichier qui n'existe pas";
    case TOwnFileKind::HardLink:
        return "ce fichier porte aussi d'autres noms (lien physique)";
    case TOwnFileKind::Device:
        return "ce n'est pas un fichier sur disque (périphérique ou tube)";
    case TOwnFileKind::Folder:
        return "c'est un dossier";
    case TOwnFileKind::Unknown:
        break;
    }
    return check.Error ? SysErrorMessage(check.Error)
                       : std::string("ce qui s'y trouve n'a pas pu être examiné");
}

namespace {

// Puts the new file in place of the entry at the path: the entry itself is
// replaced, whatever took its place since the check, and nothing is ever
// written through it.
// Where a new file goes beside the file at `target` (the folder, ended by
// "\\"), and the file's own name; and a number that no earlier new file of
// this program took.
std::wstring FolderBeside(const std::wstring& target, std::wstring& name) {
    std::wstring folder;
    SplitPath(target, folder, name);
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring NextNumber() {
    static unsigned counter = 0;
    return std::to_wstring(::GetCurrentProcessId() & 0xFFFF) + L"-" + std::to_wstring(::GetTickCount()) +
           L"-" + std::to_wstring(++counter);
}

DWORD MoveOver(const std::wstring& temp, const std::wstring& target) {
    if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    return ::GetLastError();
}

}  // namespace

TOwnFileResult SaveOwnFileBeside(const std::wstring& path, const std::wstring& suffix,
                                 const std::function<DWORD(const std::wstring& temp)>& save) {
    const std::wstring target = OpenablePath(path);
    const TOwnFileCheck check = Check(target);
    if (!check.Writable()) return Refused(path, check, kSaveVerb);
    // A short name: the component that saves may not take long paths.
    std::wstring name;
    const std::wstring folder = FolderBeside(target, name);
    std::wstring temp;
    for (unsigned attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
        const std::wstring candidate = folder + L"~bal" + NextNumber() + suffix;
        if (Check(candidate).Kind == TOwnFileKind::Missing) temp = candidate;
    }
    if (temp.empty()) return Failed(path, check.Kind, ERROR_FILE_EXISTS, kSaveVerb);
    DWORD error = save(temp);
    if (error == ERROR_SUCCESS) error = MoveOver(temp, target);
    if (error != ERROR_SUCCESS) {
        ::DeleteFileW(temp.c_str());
        return Failed(path, check.Kind, error, kSaveVerb);
    }
    TOwnFileResult done;
    done.Kind = check.Kind;
    return done;
}

TOwnFileResult WriteOwnFile(const std::wstring& path, const std::string& bytes) {
    const std::wstring target = OpenablePath(path);
    const TOwnFileCheck check = Check(target);
    if (!check.Writable()) return Refused(path, check, kSaveVerb);

    // A new file beside it, under a name that nothing has: CREATE_NEW never
    // opens what is there already (a link put there would lead elsewhere).
    // It stays open until the end, so that a failure deletes this very file
    // through its handle and nothing that took its name since.
    // Its name begins with the file's (cut short: a long name must still
    // leave room for the rest).
    std::wstring name;
    const std::wstring folder = FolderBeside(target, name);
    std::wstring temp;
    UniqueFile file;
    DWORD error = ERROR_SUCCESS;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        temp = folder + name.substr(0, 64) + L"." + NextNumber() + L".new";
        file.reset(::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                 nullptr));
        if (!file) {
            error = ::GetLastError();
            if (!IsExists(error)) break;
        }
    }
    if (!file) return Failed(path, check.Kind, error, kSaveVerb);

    DWORD written = 0;
    error = ERROR_SUCCESS;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !::FlushFileBuffers(file.get())) {
        error = ::GetLastError();
        if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
    }
    // The move replaces the entry at the path, whatever took its place since
    // the check: nothing is ever written through it.
    if (error == ERROR_SUCCESS) error = MoveOver(temp, target);
    if (error != ERROR_SUCCESS) {
        FILE_DISPOSITION_INFO gone = {TRUE};
        ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof gone);
        return Failed(path, check.Kind, error, kSaveVerb);
    }
    TOwnFileResult done;
    done.Kind = check.Kind;
    return done;
}

UniqueFile OpenOwnFileForAppend(const std::wstring& path, TOwnFileResult& result, int64_t* size,
                                DWORD share) {
    result = TOwnFileResult();
    if (size) *size = 0;
    const std::wstring target = OpenablePath(path);
    TOwnFileCheck check;
    if (target.empty()) {
        check.Error = ERROR_INVALID_NAME;
        result = Refused(path, check, kAppendVerb);
        return UniqueFile();
    }
    if (!IsDiskPath(target)) {
        check.Kind = TOwnFileKind::Device;
        result = Refused(path, check, kAppendVerb);
        return UniqueFile();
    }
    std::wstring folder, name;
    SplitPath(target, folder, name);
    if (HasWildcard(name)) {
        check.Error = ERROR_INVALID_NAME;
        result = Refused(path, check, kAppendVerb);
        return UniqueFile();
    }
    const DWORD access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    UniqueFile h(::CreateFileW(target.c_str(), access, share, nullptr, OPEN_EXISTING, kAsItself, nullptr));
    bool made = false;
    if (!h && IsNotFound(::GetLastError())) {
        // Never OPEN_ALWAYS: on a link to nothing, it would make the file
        // that the link points to. CREATE_NEW refuses such a link.
        h.reset(::CreateFileW(target.c_str(), access, share, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        made = static_cast<bool>(h);
        if (!h && IsExists(::GetLastError())) {
            // Made by someone else meanwhile, or a link to nothing: only a
            // second look can tell.
            h.reset(::CreateFileW(target.c_str(), access, share, nullptr, OPEN_EXISTING, kAsItself,
                                  nullptr));
            if (!h && IsNotFound(::GetLastError())) {
                check.Kind = TOwnFileKind::DanglingLink;
                result = Refused(path, check, kAppendVerb);
                return UniqueFile();
            }
        }
    }
    if (!h) {
        result = Failed(path, TOwnFileKind::Unknown, ::GetLastError(), kAppendVerb);
        return UniqueFile();
    }
    check = CheckHandle(h.get(), target);
    if (check.Kind != TOwnFileKind::Plain) {
        result = Refused(path, check, kAppendVerb);
        return UniqueFile();
    }
    result.Kind = made ? TOwnFileKind::Missing : TOwnFileKind::Plain;
    LARGE_INTEGER s = {};
    if (size && ::GetFileSizeEx(h.get(), &s)) *size = s.QuadPart;
    return h;
}

bool SameFileOrPlace(const std::wstring& a, const std::wstring& b) {
    const std::wstring pa = OpenablePath(a), pb = OpenablePath(b);
    if (pa.empty() || pb.empty()) return false;
    // A device is only ever compared by its name: it is not opened.
    if (!IsDiskPath(pa) || !IsDiskPath(pb)) return SamePath(pa, pb);
    if (SamePath(PlaceOf(pa), PlaceOf(pb))) return true;
    // Links followed: the file that each leads to, by volume and index,
    // which also tells one file under two names.
    auto open = [](const std::wstring& p) {
        return UniqueFile(::CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    };
    UniqueFile ha = open(pa), hb = open(pb);
    if (!ha || !hb || ::GetFileType(ha.get()) != FILE_TYPE_DISK ||
        ::GetFileType(hb.get()) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION ia = {}, ib = {};
    if (!::GetFileInformationByHandle(ha.get(), &ia) || !::GetFileInformationByHandle(hb.get(), &ib))
        return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::wstring ProgramFilePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, &buf[0], static_cast<DWORD>(buf.size()));
        if (n == 0) return std::wstring();
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

}  // namespace win
