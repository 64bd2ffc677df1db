#include "cleaning/Journal.h"

#include "win/Errors.h"
#include "win/Files.h"
#include "win/Numbers.h"
#include "win/OwnFile.h"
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

TJournal::~TJournal() { Close(); }

void TJournal::Fail(const std::string& what, const std::string& reason) {
    // The first failure is the one told.
    if (error_.empty()) error_ = "Le journal " + path_ + " " + what + "\xA0: " + reason + ".";
}

bool TJournal::Open() {
    win::TOwnFileResult result;
    int64_t size = 0;
    win::UniqueFile h = win::OpenOwnFileForAppend(win::Widen(path_), result, &size);
    if (!h) {
        Fail("n'a pas pu être écrit", result.Reason);
        return false;
    }
    file_ = std::move(h);
    size_ = size;
    // A new file (the first one, or the one a renewal begins) starts with
    // the UTF-8 byte order mark, before any line: without it Notepad may
    // take the accents for another code page.
    if (size_ == 0) AppendBytes("\xEF\xBB\xBF");
    return static_cast<bool>(file_);
}

void TJournal::Close() {
    file_.reset();
}

bool TJournal::Renew() {
    // balayo.1.log takes its place, replacing the older one. The move
    // replaces the entry balayo.1.log itself, whatever it is; a folder there,
    // or a journal held open by a program that does not share its deletion
    // (a viewer), makes it fail: the journal then goes on in the same file
    // for the rest of this run.
    Close();
    const std::wstring path = win::OpenablePath(win::Widen(path_));
    const std::wstring older = win::OpenablePath(win::Widen(win::ChangeFileExt(path_, ".1.log")));
    if (!::MoveFileExW(path.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Fail("n'a pas pu être renouvelé", win::SysErrorMessage(::GetLastError()) +
                                               "\xA0; il continue dans le même fichier");
        renewFailed_ = true;
        Open();
        return false;
    }
    return Open();
}

void TJournal::Begin(const std::string& startedBy) {
    if (file_) return;
    moved_ = 0;
    if (!Open()) return;
    // Past its size between two runs: this run begins the new one.
    if (size_ >= kRotateBytes) Renew();
    Append(win::Widen(Now() + "\tdébut\t" + startedBy));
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
    ++moved_;
    Write(win::Widen(Now() + "\tà la corbeille\t") + win::WithoutLongPrefix(folder) + L"\t" +
          std::to_wstring(size));
}

void TJournal::Ignored(const std::string& file, const std::string& utf8Line) {
    Write(win::Widen(Now() + "\tligne ignorée\t" + file + "\t") + win::WidenUtf8(utf8Line));
}

void TJournal::Step(const std::string& step, int files, int64_t bytes) {
    Write(win::Widen(Now() + "\tétape\t" + step + "\t" + std::to_string(files) + "\t" +
                     std::to_string(bytes)));
}

void TJournal::Cleared(const std::string& step, int64_t count, const std::string& what) {
    Write(win::Widen(Now() + "\tvidé\t" + step + "\t" + std::to_string(count) + "\t" + what));
}

void TJournal::Left(const std::string& step, int64_t count, const std::string& why) {
    Write(win::Widen(Now() + "\tlaissé\t" + step + "\t" + std::to_string(count) + "\t" + why));
}

void TJournal::End(int files, int folders, int64_t bytes, double seconds) {
    Write(win::Widen(Now() + "\tfin\xA0: " +
                     win::CountText(files, "fichier effacé", "fichiers effacés") + ", " +
                     win::CountText(folders, "dossier à la corbeille", "dossiers à la corbeille") +
                     ", " + win::SizeText(bytes) + ", " + win::SecondsText(seconds)));
    Close();
}

void TJournal::End(int files, int64_t bytes, double seconds) {
    End(files, moved_, bytes, seconds);
}

void TJournal::Write(const std::wstring& line) {
    if (!file_) return;
    // A journal that passes its size begins anew, between two lines, with a
    // line that says it goes on; when it cannot, the line goes on in the
    // same file, and no renewal is tried again in this run.
    if (size_ >= kRotateBytes && !renewFailed_ && Renew())
        Append(win::Widen(Now() + "\tdébut\tsuite"));
    Append(line);
}

void TJournal::Append(const std::wstring& line) {
    AppendBytes(win::NarrowUtf8(line) + "\r\n");
}

void TJournal::AppendBytes(const std::string& bytes) {
    if (!file_) return;
    DWORD written = 0;
    if (!::WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                     &written, nullptr) ||
        written != bytes.size()) {
        const DWORD e = ::GetLastError();
        Fail("n'a pas pu être écrit", win::SysErrorMessage(e ? e : ERROR_WRITE_FAULT));
        Close();
        return;
    }
    size_ += written;
}
