/*
 * Decides whether the preview's list may go to a file the user names, and writes it there.
 * CheckListFile refuses in turn: a path that win::SameFileOrPlace matches to one of the program's
 * own files, a path that win::CheckOwnFile finds not writable, and an existing plain file that
 * does not read back as an earlier list, unless replaceAnyFile is set. SaveListFile runs the same
 * check again right before win::WriteOwnFile, so a file that appeared during a long preview is
 * looked at too.
 */
#include "app/SavedList.h"

#include "cleaning/Preview.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"
#include "win/Strings.h"
#include "win/Win.h"

namespace {

// An earlier list of a hundred thousand lines is a few megabytes; a file
// past this is something else, and is not read whole to find that out.
constexpr int64_t kLargestList = 256 * 1024 * 1024;

// The path loses its long-path prefix, and a non-breaking space comes before the colon, as in the
// other French messages.
std::string Prefix(const std::wstring& file) {
    return "Impossible d'enregistrer la liste dans " + win::Narrow(win::WithoutLongPrefix(file)) + "\xA0: ";
}

// Whether the plain file at `path` holds an earlier list. Read through a
// handle that is checked again to be a file on disk.
bool HoldsAList(const std::wstring& path) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than what it points to; the wide
    // sharing lets a file that another program holds open still be read.
    win::UniqueFile f(::CreateFileW(win::OpenablePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // A pipe, console or other non-disk handle is never taken for a list.
    if (!f || ::GetFileType(f.get()) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER size = {};
    // A size that cannot be read, or one past the cap, counts as not a list, so the caller refuses
    // unless told to replace any file.
    if (!::GetFileSizeEx(f.get(), &size) || size.QuadPart > kLargestList) return false;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(f.get(), &bytes[got], static_cast<DWORD>(bytes.size() - got), &n, nullptr))
            return false;
        // A read of zero bytes means the file ended early (it shrank since its size was read); the
        // bytes read so far are what is tested.
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return IsPreviewListText(bytes);
}

}  // namespace

// The options path itself is protected even when its name is not options.ini; the other names are
// appended to its folder as it comes back.
std::vector<std::wstring> ProgramOwnFiles(const std::string& optionsPath) {
    const std::string folder = win::ExtractFilePath(optionsPath);
    std::vector<std::wstring> own = {win::Widen(optionsPath)};
    for (const char* name : {"options.ini", "garder.txt", "apercu.ini", "balayo.log", "balayo.1.log",
                             "navigateurs.ini", "sites-gardes.txt"})
        own.push_back(win::Widen(folder + name));
    const std::wstring program = win::ProgramFilePath();
    if (!program.empty()) own.push_back(program);
    return own;
}

TSavedList CheckListFile(const std::wstring& file, const std::vector<std::wstring>& ownFiles,
                         bool replaceAnyFile) {
    TSavedList r;
    for (const std::wstring& own : ownFiles) {
        // Empty entries are skipped, and paths are compared as places on disk rather than as
        // strings.
        if (!own.empty() && win::SameFileOrPlace(file, own)) {
            r.Message = Prefix(file) + "c'est un fichier de Balayo lui-même (" +
                        win::Narrow(win::WithoutLongPrefix(own)) + ").";
            return r;
        }
    }
    const win::TOwnFileCheck check = win::CheckOwnFile(file);
    if (!check.Writable()) {
        r.Message = Prefix(file) + win::OwnFileRefusal(check) + ".";
        return r;
    }
    // Only a plain file is read; any other kind that passed Writable goes through without reading.
    if (check.Kind == win::TOwnFileKind::Plain && !replaceAnyFile && !HoldsAList(file)) {
        r.NotAList = true;
        r.Message = Prefix(file) +
                    "ce fichier existe et n'est pas une liste enregistrée par Balayo\xA0; il n'a pas "
                    "été remplacé.";
        return r;
    }
    r.Ok = true;
    return r;
}

TSavedList SaveListFile(const std::wstring& file, const std::string& text,
                        const std::vector<std::wstring>& ownFiles, bool replaceAnyFile) {
    TSavedList r = CheckListFile(file, ownFiles, replaceAnyFile);
    if (!r.Ok) return r;
    const win::TOwnFileResult written = win::WriteOwnFile(file, text);
    if (!written.Ok()) {
        // NotAList stays false here: the check already passed, so a write failure is never offered
        // --remplacer.
        r.Ok = false;
        r.Message = Prefix(file) + written.Reason + ".";
    }
    return r;
}
