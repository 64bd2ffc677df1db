#include "cleaning/Journal.h"

#include "win/Errors.h"
#include "win/Files.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <cstdio>

namespace {

std::string Now() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return buf;
}

}  // namespace

std::string TJournal::PathBeside(const std::string& optionsPath) {
    return win::ExtractFilePath(optionsPath) + "balayo.log";
}

TJournal::TJournal(std::string path) : path_(std::move(path)) {}

TJournal::~TJournal() {
    if (file_) ::CloseHandle(static_cast<HANDLE>(file_));
}

void TJournal::Begin(const std::string& startedBy) {
    if (file_) return;
    // Appended to, never written through a link put in its place: a link
    // is opened as itself and refused.
    const std::wstring path = win::Widen(path_);
    HANDLE h = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                             nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER size = {};
        ::GetFileSizeEx(h, &size);
        if (size.QuadPart >= kRotateBytes) {
            // balayo.1.log takes its place, replacing the older one.
            ::CloseHandle(h);
            const std::wstring older = win::Widen(win::ChangeFileExt(path_, ".1.log"));
            if (!::MoveFileExW(path.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING)) {
                const DWORD e = ::GetLastError();
                error_ = "Le journal " + path_ + " n'a pas pu être renouvelé : " + win::SysErrorMessage(e);
            }
            h = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                              nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            size.QuadPart = 0;
            if (h != INVALID_HANDLE_VALUE) ::GetFileSizeEx(h, &size);
        }
        size_ = size.QuadPart;
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        if (error_.empty())
            error_ = "Le journal " + path_ + " n'a pas pu être écrit : " + win::SysErrorMessage(e);
        return;
    }
    // A journal that is a link, or not where its path says, is not written.
    if (!win::IsHandleItself(h, win::WithLongPrefix(win::Widen(win::ExpandFileName(path_))))) {
        ::CloseHandle(h);
        error_ = "Le journal " + path_ + " n'a pas pu être écrit : ce n'est pas un fichier ordinaire.";
        return;
    }
    file_ = h;
    Write(win::Widen(Now() + "\tdébut\t" + startedBy));
}

void TJournal::Removed(const std::wstring& path, int64_t size) {
    Write(win::Widen(Now() + "\teffacé\t") + win::WithoutLongPrefix(path) + L"\t" +
          std::to_wstring(size));
}

void TJournal::NotRemoved(const std::wstring& path, const std::string& reason) {
    Write(win::Widen(Now() + "\tnon effacé\t") + win::WithoutLongPrefix(path) + L"\t" +
          win::Widen(reason));
}

void TJournal::Moved(const std::wstring& folder, int64_t size) {
    Write(win::Widen(Now() + "\tà la corbeille\t") + win::WithoutLongPrefix(folder) + L"\t" +
          std::to_wstring(size));
}

void TJournal::Step(const std::string& step, int files, int64_t bytes) {
    Write(win::Widen(Now() + "\tétape\t" + step + "\t" + std::to_string(files) + "\t" +
                     std::to_string(bytes)));
}

void TJournal::End(int files, int64_t bytes, double seconds) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1f", seconds);
    Write(win::Widen(Now() + "\tfin\t" + std::to_string(files) + "\t" + std::to_string(bytes) +
                     "\t" + duration));
    if (file_) ::CloseHandle(static_cast<HANDLE>(file_));
    file_ = nullptr;
}

void TJournal::Write(const std::wstring& line) {
    if (!file_) return;
    // A journal that passes its size begins anew, between two lines.
    if (size_ >= kRotateBytes) {
        ::CloseHandle(static_cast<HANDLE>(file_));
        file_ = nullptr;
        Begin("suite");
        if (!file_) return;
    }
    const std::string text = win::NarrowUtf8(line) + "\r\n";
    DWORD written = 0;
    if (!::WriteFile(static_cast<HANDLE>(file_), text.data(), static_cast<DWORD>(text.size()),
                     &written, nullptr) ||
        written != text.size()) {
        const DWORD e = ::GetLastError();
        if (error_.empty())
            error_ = "Le journal " + path_ + " n'a pas pu être écrit : " + win::SysErrorMessage(e);
        ::CloseHandle(static_cast<HANDLE>(file_));
        file_ = nullptr;
        return;
    }
    size_ += written;
}
