#include "cleaning/KeepList.h"

#include "cleaning/Targets.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"
#include "win/Strings.h"
#include "win/Wildcard.h"
#include "win/Win.h"

#include <algorithm>

namespace {

using win::BarePath;
using win::EqualNoCase;

// Whether the key `inner` is `outer` or lies under it.
bool KeyAtOrUnder(std::wstring_view inner, std::wstring_view outer) {
    if (inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

bool IsUtf8(const std::string& text) {
    return text.empty() ||
           ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0) > 0;
}

// A line's path as the walker will see it: "/" as "\", without the "\\?\"
// that a path may be written with. Empty when the line is no full local
// path ("X:\...").
std::wstring LocalPath(const std::wstring& line) {
    std::wstring w = line;
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    if (w.compare(0, 4, L"\\\\?\\") == 0) w.erase(0, 4);
    return win::IsDrivePath(w) ? w : std::wstring();
}

bool HasWildcard(std::wstring_view s) {
    return s.find_first_of(L"*?") != std::wstring_view::npos;
}

std::string CannotRead(const std::string& path, const std::string& why) {
    return "La liste des fichiers à garder " + path + " ne peut pas être lue (" + why +
           ")\xA0: aucun fichier n'a été effacé. Corrigez-la ou retirez-la.";
}

}  // namespace

// A file's place: its folder resolved as a run resolves folders (links
// followed), then its name.
std::wstring TKeepList::ResolveFile(const std::wstring& full) {
    const size_t cut = full.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::wstring();
    const std::wstring folder = CanonicalFolder(full.substr(0, cut + 1));
    if (folder.empty()) return win::WithLongPrefix(full);
    return BarePath(folder) + (folder.size() > 7 ? L"\\" : L"") + full.substr(cut + 1);
}

std::string TKeepList::PathBeside(const std::string& optionsPath) {
    return win::ExtractFilePath(optionsPath) + "garder.txt";
}

bool TKeepList::Load(const std::string& path, std::string* error) {
    entries_.clear();
    ignored_.clear();
    lines_.clear();
    Index();
    auto done = win::MakeScopeExit([this] { views_.clear(); });
    auto fail = [&](const std::string& why) {
        if (error) *error = CannotRead(path, why);
        entries_.clear();
        ignored_.clear();
        lines_.clear();
        Index();
        return false;
    };
    const std::wstring wpath = win::Widen(path);
    win::UniqueFile f(::CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        const DWORD e = ::GetLastError();
        if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return fail(win::SysErrorMessage(e));
        // Not there: nothing is kept. Unless something stands at its name
        // that cannot be opened, such as a link that leads nowhere (which
        // the system reports as missing, and lists nowhere): the user's
        // exclusions are then unknown, and nothing may go on without them.
        if (win::CheckOwnFile(wpath).Kind == win::TOwnFileKind::DanglingLink)
            return fail("c'est un lien qui ne mène nulle part");
        return true;
    }
    if (::GetFileType(f.get()) != FILE_TYPE_DISK) return fail("ce n'est pas un fichier");
    std::string text;
    DWORD readError = 0;
    if (!win::ReadWholeFile(f.get(), text, static_cast<size_t>(kMaxBytes), &readError))
        return fail(readError == ERROR_FILE_TOO_LARGE ? "elle dépasse 4 Mo"
                                                     : win::SysErrorMessage(readError));
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (text.find('\0') != std::string::npos) return fail("elle contient un caractère nul");
    if (!IsUtf8(text)) return fail("ce n'est pas du texte UTF-8");
    // Lines end with CR LF, LF or CR alike.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines_.push_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    for (const std::string& raw : lines_) {
        std::string line = raw;
        // Blanks around an entry are not part of it.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        const std::wstring w = win::WidenUtf8(line);
        const std::wstring local = LocalPath(w);
        bool added = false;
        if (!local.empty()) {
            const TAdded a = AddLine(local, line);
            added = a != TAdded::NotUnderstood;
        } else if (line.find_first_of("\\/:") == std::string::npos) {
            entries_.push_back({TKind::Pattern, line, w, w});
            IndexEntry(entries_.back());
            added = true;
        }
        if (!added) {
            // Said once, not once for each spelling of the same line.
            if (std::find(ignored_.begin(), ignored_.end(), line) == ignored_.end())
                ignored_.push_back(line);
        }
    }
    return true;
}

bool TKeepList::Save(const std::string& path, std::string* error) const {
    // Comments and lines not understood stay as they were; the entries are
    // written after them, one per line.
    std::string text;
    for (const std::string& line : lines_) {
        std::string t = line;
        size_t first = t.find_first_not_of(" \t");
        if (first == std::string::npos || t[first] == '#' ||
            std::find(ignored_.begin(), ignored_.end(), t.substr(first)) != ignored_.end() ||
            std::find(ignored_.begin(), ignored_.end(),
                      t.substr(first, t.find_last_not_of(" \t") - first + 1)) != ignored_.end()) {
            text += line + "\r\n";
        }
    }
    for (const TEntry& e : entries_) text += e.Text + "\r\n";
    // Written as itself only: never through a link or another name planted
    // in its place.
    const win::TOwnFileResult r = win::WriteOwnFile(win::Widen(path), text);
    if (!r.Ok()) {
        if (error) *error = r.Message;
        return false;
    }
    return true;
}

// A path line of the file, placed through its folder's listing: each folder
// named is resolved and listed once for all the lines under it. Reading a
// long list then costs a few calls for each folder, not for each line (and
// looking up a name that is not there costs a scan of its folder here).
TKeepList::TAdded TKeepList::AddLine(const std::wstring& local, const std::string& text) {
    const std::wstring full = win::FullPathOf(local);
    if (full.empty() || !win::IsDrivePath(full)) return TAdded::NotUnderstood;
    const bool trailing = local.back() == L'\\';
    const std::wstring bare = BarePath(LongSpelling(full));
    const size_t cut = bare.find_last_of(L'\\');
    if (bare.size() <= 3 || cut == std::wstring::npos || cut + 1 >= bare.size()) {
        // A drive root.
        if (!AddFolder(local)) return TAdded::Duplicate;
        entries_.back().Text = text;
        return TAdded::Added;
    }
    const std::wstring name = bare.substr(cut + 1);
    const TFolderView& parent = ViewOf(cut == 2 ? bare.substr(0, 3) : bare.substr(0, cut));
    std::wstring resolved = parent.Resolved.empty() ? bare : BarePath(parent.Resolved);
    if (!parent.Resolved.empty()) resolved += (resolved.back() == L'\\' ? L"" : L"\\") + name;
    bool folder = trailing;
    const auto found = parent.Names.find(win::PathKey(name));
    if (found != parent.Names.end() && (found->second & FILE_ATTRIBUTE_DIRECTORY)) {
        folder = true;
        // A link to a folder keeps the folder it leads to.
        if (found->second & FILE_ATTRIBUTE_REPARSE_POINT) {
            const std::wstring canonical = CanonicalFolder(full);
            if (!canonical.empty()) resolved = BarePath(canonical);
        }
    }
    TEntry e{folder ? TKind::Folder : TKind::File, text, win::WithLongPrefix(resolved),
             win::WithLongPrefix(bare)};
    if ((folder ? folders_ : files_).count(win::PathKey(e.Resolved))) return TAdded::Duplicate;
    entries_.push_back(std::move(e));
    IndexEntry(entries_.back());
    return TAdded::Added;
}

const TKeepList::TFolderView& TKeepList::ViewOf(const std::wstring& folder) {
    const std::wstring key = win::PathKey(folder);
    const auto found = views_.find(key);
    if (found != views_.end()) return found->second;
    TFolderView view;
    win::TDirListing listing;
    std::vector<win::TDirEntry> batch;
    if (listing.OpenFollowing(folder, view.Resolved))
        while (listing.Next(batch))
            for (const win::TDirEntry& e : batch) view.Names.emplace(win::PathKey(e.Name), e.Attributes);
    return views_.emplace(key, std::move(view)).first->second;
}

bool TKeepList::AddFolder(const std::wstring& folder) {
    const std::wstring local = LocalPath(folder);
    if (local.empty()) return false;
    const std::wstring full = win::FullPathOf(local);
    if (full.empty() || !win::IsDrivePath(full)) return false;
    const std::wstring spelled = win::WithLongPrefix(BarePath(LongSpelling(full)));
    const std::wstring canonical = CanonicalFolder(full);
    // A folder that is not there now is still kept under its name.
    const std::wstring resolved = canonical.empty() ? spelled : canonical;
    if (folders_.count(win::PathKey(resolved))) return false;
    std::wstring text = BarePath(full);
    if (text.back() != L'\\') text += L'\\';
    entries_.push_back({TKind::Folder, win::NarrowUtf8(text), resolved, spelled});
    IndexEntry(entries_.back());
    return true;
}

bool TKeepList::AddFile(const std::wstring& file) {
    const std::wstring local = LocalPath(file);
    if (local.empty() || local.back() == L'\\') return false;
    const std::wstring full = win::FullPathOf(local);
    if (full.empty() || !win::IsDrivePath(full)) return false;
    const std::wstring longFull = LongSpelling(full);
    const std::wstring spelled = win::WithLongPrefix(BarePath(longFull));
    const std::wstring resolved = win::WithLongPrefix(BarePath(ResolveFile(longFull)));
    if (files_.count(win::PathKey(resolved))) return false;
    entries_.push_back({TKind::File, win::NarrowUtf8(full), resolved, spelled});
    IndexEntry(entries_.back());
    return true;
}

bool TKeepList::AddPattern(const std::string& pattern) {
    std::string p = pattern;
    while (!p.empty() && (p.back() == ' ' || p.back() == '\t')) p.pop_back();
    size_t first = p.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    p.erase(0, first);
    if (p[0] == '#' || p.find_first_of("\\/:") != std::string::npos) return false;
    const std::wstring w = win::Widen(p);
    for (const TEntry& e : entries_)
        if (e.Kind == TKind::Pattern && EqualNoCase(e.Resolved, w)) return false;
    entries_.push_back({TKind::Pattern, win::NarrowUtf8(w), w, w});
    IndexEntry(entries_.back());
    return true;
}

void TKeepList::Remove(size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<long>(index));
    Index();
}

// Every entry under the keys that the walker's paths are compared by: a
// folder or a file both as resolved (links followed) and as written (long
// names), so that either spelling of its place is kept.
void TKeepList::Index() {
    files_.clear();
    folders_.clear();
    names_.clear();
    wildcards_.clear();
    for (const TEntry& e : entries_) IndexEntry(e);
}

void TKeepList::IndexEntry(const TEntry& e) {
    switch (e.Kind) {
    case TKind::Folder:
        folders_.insert(win::PathKey(e.Resolved));
        folders_.insert(win::PathKey(e.Spelled));
        break;
    case TKind::File:
        files_.insert(win::PathKey(e.Resolved));
        files_.insert(win::PathKey(e.Spelled));
        break;
    case TKind::Pattern:
        if (HasWildcard(e.Resolved)) {
            const std::wstring w = win::NameKey(e.Resolved);
            if (std::find(wildcards_.begin(), wildcards_.end(), w) == wildcards_.end())
                wildcards_.push_back(w);
        } else {
            names_.insert(win::PathKey(e.Resolved));
        }
        break;
    }
}

// The long spelling of a path written with short (8.3) names. Only a name
// with a "~" can be a short one: the others are not looked up.
std::wstring TKeepList::LongSpelling(const std::wstring& full) {
    return full.find(L'~') == std::wstring::npos ? full : win::LongPathOf(full);
}

bool TKeepList::UnderKeptFolder(const std::wstring& key) const {
    if (folders_.empty()) return false;
    if (folders_.count(key)) return true;
    // Each folder above, shortest last, in one buffer.
    std::wstring& probe = probe_;
    for (size_t cut = key.find_last_of(L'\\'); cut != std::wstring::npos && cut > 0;
         cut = key.find_last_of(L'\\', cut - 1)) {
        probe.assign(key, 0, cut);
        if (folders_.count(probe)) return true;
    }
    return false;
}

bool TKeepList::KeepsFile(const std::wstring& path, std::wstring_view name) const {
    if (entries_.empty()) return false;
    if (!names_.empty() || !wildcards_.empty()) {
        // The name as the walker lists it, compared as written: dots and
        // blanks that end it do not count, nor composition or case.
        const std::wstring nameKey = win::PathKey(name);
        if (names_.count(nameKey)) return true;
        if (!wildcards_.empty()) {
            // The name as it is, and without the dots and blanks that end
            // it when it has some.
            const std::wstring folded = win::NameKey(name);
            const bool trimmed = folded.size() != nameKey.size();
            for (const std::wstring& w : wildcards_) {
                if (WildcardMatch(folded.c_str(), w.c_str()) ||
                    (trimmed && WildcardMatch(nameKey.c_str(), w.c_str())))
                    return true;
            }
        }
    }
    if (files_.empty() && folders_.empty()) return false;
    const std::wstring key = win::PathKey(path);
    return files_.count(key) || UnderKeptFolder(key);
}

bool TKeepList::KeepsFolder(const std::wstring& folder) const {
    if (folders_.empty()) return false;
    return UnderKeptFolder(win::PathKey(folder));
}

bool TKeepList::KeepsSomethingUnder(const std::wstring& folder) const {
    const std::wstring key = win::PathKey(folder);
    if (UnderKeptFolder(key)) return true;
    for (const std::wstring& f : files_)
        if (KeyAtOrUnder(f, key)) return true;
    for (const std::wstring& f : folders_)
        if (KeyAtOrUnder(f, key)) return true;
    return false;
}
