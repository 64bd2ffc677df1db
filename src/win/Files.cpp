#include "win/Files.h"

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
bool IsItself(HANDLE handle, const std::wstring& path) {
    const std::wstring final = FinalPathOf(handle);
    if (final.empty() || !SamePath(final, path)) return false;
    if (!HasTrimmedComponent(path)) return true;
    UniqueFile other(::CreateFileW(WithLongPrefix(final).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !other || !SameFile(handle, other.get());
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

std::wstring FullPathOf(const std::wstring& path) {
    std::wstring full(32768, L'\0');
    DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (n == 0 || n >= full.size()) return std::wstring();
    full.resize(n);
    return full;
}

DWORD ReplaceFileContent(const std::wstring& path, const std::string& bytes) {
    std::wstring temp;
    UniqueFile file;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        temp = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(::GetTickCount() + attempt) + L".new";
        file.reset(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file) return ::GetLastError();
    DWORD error = ERROR_SUCCESS, written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !::FlushFileBuffers(file.get())) {
        error = ::GetLastError();
        if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
    }
    file.reset();
    if (error == ERROR_SUCCESS &&
        !::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != ERROR_SUCCESS) ::DeleteFileW(temp.c_str());
    return error;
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
        if (n == 0) return std::wstring();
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
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened: only a
    // file is removed here. FILE_FLAG_OPEN_REPARSE_POINT: a link is opened
    // as itself where the system allows it.
    UniqueFile file(::CreateFileW(WithLongPrefix(path).c_str(),
                                  DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? TRemoval::Gone
                                                                           : TRemoval::Failed;
    }
    // Deleting through a handle that a link led to would delete what the
    // link points to: such an entry stays where it is.
    if (!IsItself(file.get(), path)) return TRemoval::NotItself;

    FILE_BASIC_INFO basic = {};  // zero times: left as they are
    DWORD attrs = listedAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
    bool cleared = false;
    auto clear = [&] {
        basic.FileAttributes = attrs & ~0x7u;
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        cleared = ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
    };
    if (attrs & 0x7) clear();

    FILE_DISPOSITION_INFO disposition = {TRUE};
    BOOL ok = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                           sizeof disposition);
    if (!ok && !cleared && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // Made read-only since it was listed: look again.
        FILE_BASIC_INFO now = {};
        if (::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &now, sizeof now) &&
            (now.FileAttributes & 0x7)) {
            attrs = now.FileAttributes;
            clear();
            if (cleared)
                ok = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                                  sizeof disposition);
        }
    }
    if (!ok) {
        err = ::GetLastError();
        if (cleared) {
            basic.FileAttributes = attrs;
            ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
        }
        return TRemoval::Failed;
    }
    return TRemoval::Removed;
}

}  // namespace win
