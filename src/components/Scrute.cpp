#include "components/Scrute.h"

#include "win/App.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Strings.h"

#include <memory>

namespace {

// Folders that a search for folders leaves out: hidden, system and
// volume-label entries are neither reported nor entered.
constexpr DWORD kExcludedFolders = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 0x8;

inline wchar_t Up(wchar_t c) { return win::UpperChar(c); }

// "*.ext", the extension plain: such a pattern takes exactly the names
// whose last extension is that one, which one comparison tells.
bool IsExtensionPattern(const std::wstring& p) {
    return p.size() > 2 && p[0] == L'*' && p[1] == L'.' &&
           p.find_first_of(L"*?.", 2) == std::wstring::npos;
}

std::wstring Upper(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out) c = Up(c);
    return out;
}

}  // namespace

TScruteDossier::TScruteDossier() : FBuffer(new char[win::TDirListing::kBufferSize]) {
    ProcessMessages = [] { win::Application().ProcessMessages(); };
}

std::string TScruteDossier::CurrentName() const {
    return win::ExtractFileName(FCurrentPath);
}

std::wstring TScruteDossier::CurrentNameW() const {
    size_t p = FCurrentPathW.find_last_of(L'\\');
    return p == std::wstring::npos ? FCurrentPathW : FCurrentPathW.substr(p + 1);
}

void TScruteDossier::LetMessagesThrough() {
    unsigned long now = ::GetTickCount();
    if (now - FLastPump < PumpIntervalMs) return;
    FLastPump = now;
    if (ProcessMessages) ProcessMessages();
}

int TScruteDossier::Match(std::wstring_view name) const {
    // The extensions first: one comparison for every "*.ext" pattern.
    if (!FExtensions.empty()) {
        const size_t dot = name.find_last_of(L'.');
        if (dot != std::wstring_view::npos) {
            const std::wstring_view ext = name.substr(dot + 1);
            for (const auto& [upper, index] : FExtensions) {
                if (upper.size() != ext.size()) continue;
                size_t i = 0;
                while (i < ext.size() && Up(ext[i]) == upper[i]) ++i;
                if (i == ext.size()) return static_cast<int>(index);
            }
        }
    }
    for (const auto& [pattern, index] : FGeneric)
        if (WildcardMatch(name, pattern)) return static_cast<int>(index);
    return -1;
}

void TScruteDossier::Execute() {
    if (OnExecute) OnExecute(this);
    Stop = false;
    FCurrentPath.clear();
    FCurrentPathW.clear();
    FCurrentSize = 0;
    // The settings are taken once: changing them during the walk does not
    // affect it. An empty folder would mean the current folder, which
    // nobody asked for: such a walk reports nothing.
    const std::string folder = Dossier;
    if (!folder.empty()) {
        // The root as the system spells it (links resolved) is what every
        // path of the walk is checked against.
        const std::wstring full = win::FullPathOf(win::Widen(folder));
        const std::wstring final = full.empty() ? std::wstring() : win::CanonicalFolder(full);
        std::string display = folder;
        if (display.back() == '\\') display.pop_back();
        if (!final.empty()) Walk(final, display);
    }
    if (OnFinExecute) OnFinExecute(this);
}

void TScruteDossier::ExecuteIn(const std::wstring& folder) {
    if (OnExecute) OnExecute(this);
    Stop = false;
    FCurrentPath.clear();
    FCurrentPathW.clear();
    FCurrentSize = 0;
    // Walked only if it is still the folder that the caller resolved (and
    // checked): not a link put in its place since.
    if (win::SamePath(win::CanonicalFolder(folder), folder)) {
        std::string display = win::Narrow(win::WithoutLongPrefix(folder));
        if (!display.empty() && display.back() == '\\') display.pop_back();
        Walk(win::WithLongPrefix(folder), display);
    }
    if (OnFinExecute) OnFinExecute(this);
}

void TScruteDossier::Walk(const std::wstring& root, const std::string& display) {
    // One walk at a time on one walker: a walk started by a handler while
    // the messages are let through would share this one's state.
    if (FWalking) return;
    FWalking = true;
    auto done = win::MakeScopeExit([this] { FWalking = false; });
    // The patterns, taken once: plain extensions apart, the others as they
    // are. A file that several match is reported once, with the first.
    FExtensions.clear();
    FGeneric.clear();
    const std::vector<std::string> patterns = Filtres.empty() ? std::vector<std::string>{Filtre} : Filtres;
    for (size_t i = 0; i < patterns.size(); ++i) {
        const std::wstring p = win::Widen(patterns[i]);
        if (IsExtensionPattern(p))
            FExtensions.emplace_back(Upper(std::wstring_view(p).substr(2)), i);
        else
            FGeneric.emplace_back(p, i);
    }
    FLastPump = ::GetTickCount();
    std::wstring folder = root;
    if (folder.back() == L'\\') folder.pop_back();  // "\\?\C:\" -> "\\?\C:"
    WalkFolder(0, folder, display, SousDossier);
}

// One folder and its subtree: first every matching file of the folder, then
// each subfolder, reported and then walked before the next one is reported.
// The folder is listed once: under Wine each opening of a search costs as
// much as listing a few dozen entries, so the files are matched here rather
// than by a second search with the pattern. Only the names of the folder's
// own subfolders are kept until its files are done.
void TScruteDossier::WalkFolder(int32_t Level, const std::wstring& Folder,
                                const std::string& Display, bool Recurse) {
    if (Level > MaxPenetration) return;

    struct Sub {
        std::wstring name;
        bool link;
    };
    std::vector<Sub> subs;
    {
        win::TDirListing listing(FBuffer.get());
        // A folder that cannot be listed, or that is no longer a plain folder,
        // contributes nothing; the walk's own folder must also be spelt by
        // the system as its path (a subfolder's name came from the listing,
        // where it was no link).
        if (!listing.Open(Folder, Level > 0)) return;
        std::vector<win::TDirEntry>& batch = FBatch;
        bool reporting = true;
        while (listing.Next(batch)) {
            for (const win::TDirEntry& e : batch) {
                if (!win::IsJoinableName(e.Name.data(), e.Name.size())) continue;
                if (e.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
                    if (!(e.Attributes & kExcludedFolders))
                        subs.push_back({std::wstring(e.Name),
                                        (e.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
                    continue;
                }
                if (!reporting) continue;
                // A stop that came before this file was found ends the
                // reporting; one that comes while the messages are let
                // through still lets this file be reported.
                if (Stopped()) {
                    reporting = false;
                    continue;
                }
                LetMessagesThrough();
                const int pattern = Match(e.Name);
                if (pattern < 0) continue;
                if (OnFichier) {
                    FCurrentPathW.assign(Folder).append(L"\\").append(e.Name);
                    if (KeepsFile && KeepsFile(FCurrentPathW, e.Name)) continue;
                    FCurrentPath = Display + "\\" + win::Narrow(e.Name);
                    FCurrentSize = e.Size;
                    FCurrentAttributes = e.Attributes;
                    FCurrentWriteTime = e.WriteTime;
                    FCurrentCreationTime = e.CreationTime;
                    FCurrentPattern = static_cast<size_t>(pattern);
                    OnFichier(this, FCurrentPath);
                }
                if (Stopped()) reporting = false;
            }
        }
    }

    for (const Sub& sub : subs) {
        const std::wstring path = Folder + L"\\" + sub.name;
        if (KeepsFolder && KeepsFolder(path)) continue;
        const std::string display = Display + "\\" + win::Narrow(sub.name);
        if (OnDossier) OnDossier(this, display);
        if (Stopped()) return;
        // A junction or a symbolic link is reported but never entered: what
        // it points to lies outside the folder being cleaned.
        if (Recurse && !sub.link) WalkFolder(Level + 1, path, display, Recurse);
        LetMessagesThrough();
    }
}
