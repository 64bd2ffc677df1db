#include "cleaning/KeepList.h"

#include "cleaning/Targets.h"
#include "components/Scrute.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <algorithm>

namespace {

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring Bare(const std::wstring& p) {
    std::wstring b = win::WithoutLongPrefix(p);
    while (b.size() > 3 && b.back() == L'\\') b.pop_back();
    return b;
}

// Whether `inner` is `outer` or lies under it (both bare).
bool AtOrUnder(std::wstring_view inner, std::wstring_view outer) {
    if (inner.size() < outer.size()) return false;
    if (!EqualNoCase(inner.substr(0, outer.size()), outer)) return false;
    return inner.size() == outer.size() || inner[outer.size()] == L'\\' || outer.back() == L'\\';
}

// A file's place: its folder resolved as a run resolves folders (links
// followed), then its name.
std::wstring ResolveFile(const std::wstring& full) {
    const size_t cut = full.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::wstring();
    const std::wstring folder = CanonicalFolder(full.substr(0, cut + 1));
    if (folder.empty()) return win::WithLongPrefix(full);
    return Bare(folder) + (folder.size() > 7 ? L"\\" : L"") + full.substr(cut + 1);
}

bool IsUtf8(const std::string& text) {
    return text.empty() ||
           ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0) > 0;
}

}  // namespace

std::string TKeepList::PathBeside(const std::string& optionsPath) {
    return win::ExtractFilePath(optionsPath) + "garder.txt";
}

bool TKeepList::Load(const std::string& path, std::string* error) {
    entries_.clear();
    ignored_.clear();
    lines_.clear();
    win::UniqueFile f(::CreateFileW(win::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return true;  // nothing kept
        if (error)
            *error = "La liste des fichiers à garder " + path + " ne peut pas être lue : " +
                     win::SysErrorMessage(e);
        return false;
    }
    std::string text;
    char buf[16384];
    DWORD n = 0;
    for (;;) {
        if (!::ReadFile(f.get(), buf, sizeof buf, &n, nullptr)) {
            const DWORD e = ::GetLastError();
            if (error)
                *error = "La liste des fichiers à garder " + path + " ne peut pas être lue : " +
                         win::SysErrorMessage(e);
            return false;
        }
        if (n == 0) break;
        text.append(buf, n);
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!IsUtf8(text) || text.find('\0') != std::string::npos) {
        if (error)
            *error = "La liste des fichiers à garder " + path +
                     " est abîmée (ce n'est pas du texte UTF-8) : corrigez-la ou retirez-la.";
        return false;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        start = end + 1;
    }
    for (const std::string& raw : lines_) {
        std::string line = raw;
        // Blanks around an entry are not part of it.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line.erase(0, first);
        const std::wstring w = win::WidenUtf8(line);
        bool added = false;
        if (win::IsDrivePath(w)) {
            const std::wstring full = win::FullPathOf(w);
            const bool folder = w.back() == L'\\' || w.back() == L'/' ||
                                !CanonicalFolder(full.empty() ? w : full).empty();
            added = folder ? AddFolder(w) : AddFile(w);
            if (added) entries_.back().Text = line;
        } else if (line.find_first_of("\\/:") == std::string::npos) {
            TEntry e{TKind::Pattern, line, w};
            entries_.push_back(e);
            added = true;
        }
        if (!added) ignored_.push_back(line);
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
    const DWORD e = win::ReplaceFileContent(win::Widen(path), text);
    if (e) {
        if (error) *error = "Impossible d'enregistrer " + path + " : " + win::SysErrorMessage(e);
        return false;
    }
    return true;
}

bool TKeepList::AddFolder(const std::wstring& folder) {
    std::wstring w = folder;
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    if (!win::IsDrivePath(win::WithoutLongPrefix(w))) return false;
    const std::wstring full = win::FullPathOf(win::WithoutLongPrefix(w));
    if (full.empty()) return false;
    const std::wstring canonical = CanonicalFolder(full);
    // A folder that is not there now is still kept under its name.
    const std::wstring resolved = canonical.empty() ? win::WithLongPrefix(Bare(full)) : canonical;
    for (const TEntry& e : entries_)
        if (e.Kind == TKind::Folder && EqualNoCase(Bare(e.Resolved), Bare(resolved))) return false;
    std::wstring text = Bare(full);
    if (text.back() != L'\\') text += L'\\';
    entries_.push_back({TKind::Folder, win::NarrowUtf8(text), resolved});
    return true;
}

bool TKeepList::AddFile(const std::wstring& file) {
    std::wstring w = win::WithoutLongPrefix(file);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    if (!win::IsDrivePath(w) || w.back() == L'\\') return false;
    const std::wstring full = win::FullPathOf(w);
    if (full.empty()) return false;
    const std::wstring resolved = win::WithLongPrefix(Bare(ResolveFile(full)));
    for (const TEntry& e : entries_)
        if (e.Kind == TKind::File && EqualNoCase(Bare(e.Resolved), Bare(resolved))) return false;
    entries_.push_back({TKind::File, win::NarrowUtf8(full), resolved});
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
    entries_.push_back({TKind::Pattern, win::NarrowUtf8(w), w});
    return true;
}

void TKeepList::Remove(size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<long>(index));
}

bool TKeepList::KeepsFile(const std::wstring& path, std::wstring_view name) const {
    if (entries_.empty()) return false;
    const std::wstring bare = Bare(path);
    for (const TEntry& e : entries_) {
        switch (e.Kind) {
        case TKind::Pattern:
            if (WildcardMatch(std::wstring(name).c_str(), e.Resolved.c_str())) return true;
            break;
        case TKind::File:
            if (EqualNoCase(bare, Bare(e.Resolved))) return true;
            break;
        case TKind::Folder:
            if (AtOrUnder(bare, Bare(e.Resolved))) return true;
            break;
        }
    }
    return false;
}

bool TKeepList::KeepsFolder(const std::wstring& folder) const {
    if (entries_.empty()) return false;
    const std::wstring bare = Bare(folder);
    for (const TEntry& e : entries_)
        if (e.Kind == TKind::Folder && AtOrUnder(bare, Bare(e.Resolved))) return true;
    return false;
}

bool TKeepList::KeepsSomethingUnder(const std::wstring& folder) const {
    const std::wstring bare = Bare(folder);
    for (const TEntry& e : entries_) {
        if (e.Kind == TKind::Pattern) continue;  // told file by file
        const std::wstring kept = Bare(e.Resolved);
        if (AtOrUnder(kept, bare) || AtOrUnder(bare, kept)) return true;
    }
    return false;
}
