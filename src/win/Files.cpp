#include "win/Files.h"

#include <winternl.h>

#include <algorithm>
#include <memory>

namespace win {

namespace {

std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
    if (text.empty()) return std::string();
    int n = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                  0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                          nullptr, nullptr);
    return out;
}

constexpr wchar_t kLongPrefix[] = L"\\\\?\\";

bool HasLongPrefix(const std::wstring& p) {
    return p.compare(0, 4, kLongPrefix) == 0;
}

// The path as SamePath compares it: no prefix, components without the dots
// and blanks that end them, no final backslash.
std::wstring Comparable(const std::wstring& path) {
    std::wstring p = WithoutLongPrefix(path);
    std::wstring out;
    out.reserve(p.size());
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(L'\\', start);
        if (end == std::wstring::npos) end = p.size();
        size_t last = end;
        while (last > start && (p[last - 1] == L'.' || p[last - 1] == L' ')) --last;
        if (!out.empty() || start > 0) out += L'\\';
        out.append(p, start, last - start);
        start = end + 1;
    }
    while (!out.empty() && out.back() == L'\\') out.pop_back();
    return out;
}

// The same file, by volume and file index: for the rare paths whose
// spelling the system changes, where the path alone cannot tell.
bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!::GetFileInformationByHandle(a, &ia) || !::GetFileInformationByHandle(b, &ib)) return true;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Whether the handle opened on `path` is the entry that the path names:
// the system spells the handle's own path the same way. A link (which this
// system may follow even when asked not to) spells its target's path. When
// a component ends with dots or blanks, which the system drops when it
// spells a path, the spelling alone could be a look-alike's: then the path
// that the system gives must not lead to the same file.
bool IsItselfAt(HANDLE handle, const std::wstring& path, const std::wstring& final) {
    if (final.empty() || !SamePath(final, path)) return false;
    if (!HasTrimmedComponent(path)) return true;
    UniqueFile other(::CreateFileW(WithLongPrefix(final).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !other || !SameFile(handle, other.get());
}

bool IsItself(HANDLE handle, const std::wstring& path) {
    return IsItselfAt(handle, path, FinalPathOf(handle));
}

// The object's own name when the system gives it in its DOS form
// ("\??\C:\..."), as "\\?\C:\..."; empty otherwise (a device path, which
// only the system's own function knows how to turn into a drive letter).
std::wstring ObjectDosPath(HANDLE handle) {
    std::vector<unsigned char> buf(sizeof(UNICODE_STRING) + 65536 * sizeof(wchar_t));
    ULONG got = 0;
    if (::NtQueryObject(handle, ObjectNameInformation, buf.data(), static_cast<ULONG>(buf.size()),
                        &got) != 0)
        return std::wstring();
    const auto* name = reinterpret_cast<const UNICODE_STRING*>(buf.data());
    if (!name->Buffer) return std::wstring();
    std::wstring path(name->Buffer, name->Length / sizeof(wchar_t));
    if (path.compare(0, 4, L"\\??\\") != 0 || !IsDrivePath(path.substr(4))) return std::wstring();
    path[1] = L'\\';
    path[2] = L'?';
    return path;
}

size_t LongestComponent(const std::wstring& path) {
    size_t longest = 0, start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    }
    return longest;
}

}  // namespace

std::wstring Widen(const std::string& ansi) { return ToWide(CP_ACP, ansi); }
std::string Narrow(std::wstring_view wide) { return FromWide(CP_ACP, wide); }
std::wstring WidenUtf8(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }
std::string NarrowUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

std::wstring WithLongPrefix(const std::wstring& path) {
    return HasLongPrefix(path) ? path : kLongPrefix + path;
}

std::wstring WithoutLongPrefix(const std::wstring& path) {
    return HasLongPrefix(path) ? path.substr(4) : path;
}

std::wstring BarePath(const std::wstring& path) {
    std::wstring p = WithoutLongPrefix(path);
    while (p.size() > 3 && p.back() == L'\\') p.pop_back();
    return p;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsAtOrUnder(std::wstring_view inner, std::wstring_view outer) {
    if (outer.empty() || inner.size() < outer.size() || !EqualNoCase(inner.substr(0, outer.size()), outer))
        return false;
    return inner.size() == outer.size() || inner[outer.size()] == L'\\' || outer.back() == L'\\';
}

bool ReadWholeFile(HANDLE file, std::string& bytes, size_t limit, DWORD* error) {
    bytes.clear();
    // One allocation of the file's size where it tells it: a file too big
    // for the memory fails at once, not after half of it is read.
    LARGE_INTEGER size = {};
    if (::GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        if (static_cast<unsigned long long>(size.QuadPart) > limit) {
            if (error) *error = ERROR_FILE_TOO_LARGE;
            return false;
        }
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    }
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, buf, sizeof buf, &n, nullptr)) {
            if (error) *error = ::GetLastError();
            return false;
        }
        if (n == 0) return true;
        if (bytes.size() + n > limit) {
            if (error) *error = ERROR_FILE_TOO_LARGE;
            return false;
        }
        bytes.append(buf, n);
    }
}

std::wstring CanonicalFolder(const std::wstring& path) {
    UniqueFile h(::CreateFileW(WithLongPrefix(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return std::wstring();
    FILE_BASIC_INFO info = {};
    if (!::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &info, sizeof info) ||
        !(info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::wstring();
    return FinalPathOf(h.get());
}

std::wstring FullPathOf(const std::wstring& path) {
    // Most paths fit the first buffer; a longer one says how much it needs.
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (n == 0) return std::wstring();
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.assign(n + 1, L'\0');
    }
    return std::wstring();
}

std::wstring LongPathOf(const std::wstring& path) {
    std::wstring buf(32768, L'\0');
    DWORD n = ::GetLongPathNameW(path.c_str(), &buf[0], static_cast<DWORD>(buf.size()));
    if (n > 0 && n < buf.size()) {
        buf.resize(n);
        return buf;
    }
    // The last component is not there (a file kept before it exists): its
    // folder's names are made long all the same.
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= path.size() || cut < 3) return path;
    const std::wstring folder = LongPathOf(path.substr(0, cut + 1));
    if (folder.empty()) return path;
    return folder + (folder.back() == L'\\' ? L"" : L"\\") + path.substr(cut + 1);
}

namespace {

// Upper case of every UTF-16 unit, as the system has it, made once.
const wchar_t* UpperTable() {
    static const std::unique_ptr<wchar_t[]> table = [] {
        std::unique_ptr<wchar_t[]> t(new wchar_t[65536]);
        for (unsigned i = 0; i < 65536; ++i) t[i] = static_cast<wchar_t>(i);
        ::CharUpperBuffW(t.get() + 1, 65535);
        return t;
    }();
    return table.get();
}

// Composed form and upper case, in place; text that is all ASCII is already
// composed (most names: no call to the system for them).
void FoldName(std::wstring& text) {
    bool ascii = true;
    for (wchar_t c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        int n = ::NormalizeString(NormalizationC, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (n > 0) {
            std::wstring composed(static_cast<size_t>(n), L'\0');
            n = ::NormalizeString(NormalizationC, text.data(), static_cast<int>(text.size()),
                                  &composed[0], n);
            if (n > 0) {
                composed.resize(static_cast<size_t>(n));
                text.swap(composed);
            }
        }
    }
    for (wchar_t& c : text) c = UpperChar(c);
}

}  // namespace

wchar_t UpperChar(wchar_t c) {
    static const wchar_t* table = UpperTable();
    return table[static_cast<unsigned short>(c)];
}

std::wstring PathKey(std::wstring_view path) {
    if (path.compare(0, 4, L"\\\\?\\") == 0 || path.compare(0, 4, L"\\??\\") == 0) path.remove_prefix(4);
    std::wstring out;
    out.reserve(path.size());
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && path[end] != L'\\' && path[end] != L'/') ++end;
        size_t last = end;
        while (last > start && (path[last - 1] == L'.' || path[last - 1] == L' ')) --last;
        if (last > start) {
            if (!out.empty() || start > 0) out += L'\\';
            out.append(path.substr(start, last - start));
        }
        start = end + 1;
    }
    FoldName(out);
    return out;
}

std::wstring NameKey(std::wstring_view name) {
    std::wstring out(name);
    FoldName(out);
    return out;
}

bool IsDrivePath(const std::wstring& path) {
    return path.size() >= 3 &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
           path[1] == L':' && path[2] == L'\\';
}

std::wstring FinalPathOf(HANDLE handle) {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = ::GetFinalPathNameByHandleW(handle, &buf[0], static_cast<DWORD>(buf.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            // Wine asks for the object's name into a buffer of about
            // MAX_PATH characters and gives up on longer paths (a name of
            // 255 characters, a deep folder): then the name is asked for
            // directly.
            buf = ObjectDosPath(handle);
            if (buf.empty()) return std::wstring();
            break;
        }
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(n + 1);
    }
    if (!HasLongPrefix(buf)) buf = WithLongPrefix(buf);
    // "\\?\C:\" keeps its backslash: without it, it names the volume.
    if (buf.size() > 7 && buf.back() == L'\\') buf.pop_back();
    return buf;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    const std::wstring ca = Comparable(a), cb = Comparable(b);
    return ::CompareStringOrdinal(ca.data(), static_cast<int>(ca.size()), cb.data(),
                                  static_cast<int>(cb.size()), TRUE) == CSTR_EQUAL;
}

bool HasTrimmedComponent(const std::wstring& path) {
    const std::wstring p = WithoutLongPrefix(path);
    for (size_t i = 0; i < p.size(); ++i) {
        if ((p[i] == L'.' || p[i] == L' ') && (i + 1 == p.size() || p[i + 1] == L'\\')) {
            // "C:\." is not written; a lone "." or ".." never reaches here.
            return true;
        }
    }
    return false;
}

bool IsJoinableName(const wchar_t* name, size_t length) {
    if (length == 0) return false;
    bool onlyDots = true;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = name[i];
        if (c < 0x20) return false;
        switch (c) {
        case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>':
        case L'|':
            return false;
        case L'.': case L' ':
            break;
        default:
            onlyDots = false;
        }
    }
    return !onlyDots;
}

TDirListing::TDirListing(char* buffer) : buffer_(buffer) {
    if (!buffer_) {
        own_.reset(new char[kBufferSize]);
        buffer_ = own_.get();
    }
}

bool TDirListing::Open(const std::wstring& path, bool listed) {
    std::wstring open = WithLongPrefix(path);
    // "\\?\C:" names the volume; its root folder is "\\?\C:\".
    if (open.size() == 6 && open[5] == L':') open += L'\\';
    handle_.reset(::CreateFileW(open.c_str(),
                                FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle_) {
        error_ = ::GetLastError();
        return false;
    }
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    const bool folder =
        ::GetFileInformationByHandleEx(handle_.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!folder || (!listed && !IsItself(handle_.get(), path))) {
        handle_.reset();
        error_ = ERROR_CANT_ACCESS_FILE;
        return false;
    }
    error_ = 0;
    return true;
}

bool TDirListing::OpenFollowing(const std::wstring& path, std::wstring& final) {
    final.clear();
    handle_.reset(::CreateFileW(WithLongPrefix(path).c_str(),
                                FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle_) {
        error_ = ::GetLastError();
        return false;
    }
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    if (!::GetFileInformationByHandleEx(handle_.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        !(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (final = FinalPathOf(handle_.get())).empty()) {
        handle_.reset();
        error_ = ERROR_DIRECTORY;
        return false;
    }
    error_ = 0;
    return true;
}

bool TDirListing::Next(std::vector<TDirEntry>& entries) {
    entries.clear();
    if (!handle_) return false;
    if (!::GetFileInformationByHandleEx(handle_.get(), FileFullDirectoryInfo, buffer_,
                                        static_cast<DWORD>(kBufferSize))) {
        error_ = ::GetLastError();
        if (error_ == ERROR_NO_MORE_FILES) error_ = 0;
        handle_.reset();
        return false;
    }
    const char* p = buffer_;
    for (;;) {
        const auto* e = reinterpret_cast<const FILE_FULL_DIR_INFO*>(p);
        TDirEntry entry;
        entry.Name = std::wstring_view(e->FileName, e->FileNameLength / sizeof(wchar_t));
        entry.Attributes = e->FileAttributes;
        entry.Size = e->EndOfFile.QuadPart;
        entry.WriteTime = e->LastWriteTime.QuadPart;
        entry.CreationTime = e->CreationTime.QuadPart;
        entries.push_back(entry);
        if (e->NextEntryOffset == 0) break;
        p += e->NextEntryOffset;
    }
    return true;
}

bool IsHandleItself(HANDLE handle, const std::wstring& path) {
    return IsItself(handle, path);
}

bool IsEntryItself(const std::wstring& path) {
    UniqueFile h(::CreateFileW(WithLongPrefix(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return h && IsItself(h.get(), path);
}

TRemoval RemoveListedFile(const std::wstring& path, DWORD listedAttributes, DWORD* error) {
    DWORD dummy = 0;
    DWORD& err = error ? *error : dummy;
    err = 0;
    const std::wstring exact = WithLongPrefix(path);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened: only a
    // file is removed here. FILE_FLAG_OPEN_REPARSE_POINT: a link is opened
    // as itself where the system allows it.
    UniqueFile file(::CreateFileW(exact.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? TRemoval::Gone
                                                                           : TRemoval::Failed;
    }
    // Deleting through a handle that a link led to would delete what the
    // link points to: such an entry stays where it is. A path that the
    // system cannot spell at all is no link, but cannot be checked either.
    const std::wstring final = FinalPathOf(file.get());
    if (final.empty()) {
        err = ::GetLastError() ? ::GetLastError() : ERROR_CANT_ACCESS_FILE;
        return TRemoval::Failed;
    }
    if (!IsItselfAt(file.get(), path, final)) return TRemoval::NotItself;

    // The attributes belong to the file, not to this name: a file that has
    // other names (a hard link kept elsewhere) keeps them, and a read-only
    // one then stays.
    auto oneName = [&] {
        FILE_STANDARD_INFO standard = {};
        return ::GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard,
                                              sizeof standard) &&
               standard.NumberOfLinks == 1;
    };
    FILE_BASIC_INFO basic = {};  // zero times: left as they are
    DWORD attrs = listedAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
    bool cleared = false;
    auto clear = [&] {
        basic.FileAttributes = attrs & ~0x7u;
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        cleared = ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
    };
    // Hidden and system do not stand in the way of a removal; read-only does.
    if (attrs & 0x7) {
        if (oneName())
            clear();
        else if (attrs & FILE_ATTRIBUTE_READONLY)
            return TRemoval::SeveralNames;
    }

    FILE_DISPOSITION_INFO disposition = {TRUE};
    BOOL ok = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                           sizeof disposition);
    if (!ok && !cleared && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // Made read-only since it was listed: look again.
        FILE_BASIC_INFO now = {};
        if (::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &now, sizeof now) &&
            (now.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
            if (!oneName()) return TRemoval::SeveralNames;
            attrs = now.FileAttributes;
            clear();
            if (cleared)
                ok = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                                  sizeof disposition);
        }
    }
    if (!ok) {
        err = ::GetLastError();
        if (!err) err = ERROR_ACCESS_DENIED;
        if (cleared) {
            basic.FileAttributes = attrs;
            ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
        }
        return TRemoval::Failed;
    }
    // The file goes when its last handle closes.
    file.reset();
    // A name that the system spells otherwise than it is listed (final dots
    // or blanks, a very long name or path) is looked for once more: it
    // counts as removed only if it is really gone.
    if (HasTrimmedComponent(path) || WithoutLongPrefix(path).size() >= MAX_PATH - 12 ||
        LongestComponent(path) >= 200) {
        if (::GetFileAttributesW(exact.c_str()) != INVALID_FILE_ATTRIBUTES) {
            err = ERROR_CANT_ACCESS_FILE;
            return TRemoval::StillThere;
        }
    }
    return TRemoval::Removed;
}

}  // namespace win
