#include "cleaning/Traces.h"

#include "cleaning/CleaningRun.h"
#include "cleaning/Preview.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Registry.h"
#include "win/Win.h"

#include <utility>
#include <vector>

const char* const kTypedUrlsKey = "\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kDocFindKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU";
const char* const kNetscapeKey = "\\Software\\Netscape\\Netscape Navigator\\Main";
const char* const kOperaKey = "\\Software\\Opera Software";

namespace {

// Every value of the open key, named before any is deleted: deleting while
// enumerating would skip values.
int DeleteAllValues(const win::Registry& reg, bool countOnly) {
    std::vector<std::string> names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name;
        LONG r = ::RegEnumValueA(reg.CurrentKey(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_MORE_DATA) continue;
        if (r != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    if (!countOnly)
        for (const std::string& n : names) reg.DeleteValue(n);
    return static_cast<int>(names.size());
}

// "OK" means: look the browser's folder up now. A missing key gives no
// folder; a value that is not text raises and leaves the run.
void LookUpBrowser(win::Registry& reg, std::string& marker, const char* key, const char* value) {
    if (marker != "OK") return;
    if (reg.OpenKey(key, false))
        marker = reg.ReadString(value);
    else
        marker.clear();
}

}  // namespace

std::string NetscapeUsersFolder(const std::string& installDirectory) {
    std::string folder = installDirectory;
    if (folder.size() >= 13) folder.resize(folder.size() - 13);
    return folder + "\\Users";
}

int ClearTypedUrls(bool countOnly) {
    win::Registry reg(HKEY_CURRENT_USER);
    // The key is made when it is missing, except when only counting.
    if (!reg.OpenKey(kTypedUrlsKey, !countOnly)) return 0;
    // url1, url2, ... up to the first gap.
    int n = 1;
    for (;; ++n) {
        const std::string name = "url" + std::to_string(n);
        if (!reg.ValueExists(name)) break;
        if (!countOnly) reg.DeleteValue(name);
    }
    return n - 1;
}

int ClearFindHistory(bool countOnly) {
    win::Registry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kDocFindKey, false)) return 0;
    return DeleteAllValues(reg, countOnly);
}

void ClearRegistryTraces(TCleaningRun& run) {
    TCleanOptions& o = run.Options;
    const bool preview = run.Previewing();
    {
        // The typed-addresses key exists after every run (not after a
        // preview, which changes nothing).
        win::Registry reg(HKEY_CURRENT_USER);
        if (!preview) reg.OpenKey(kTypedUrlsKey, true);
    }
    if (!o.TypedURL.empty()) {
        const int n = ClearTypedUrls(preview);
        if (n > 0)
            run.TraceStep(kStepTypedUrls, TTraceStep::TypedUrls, n,
                          win::Widen(std::to_string(n) + " adresse" + (n > 1 ? "s" : "") + " tapée" +
                                     (n > 1 ? "s" : "")));
    }
    // The find-files history: the list of what was searched for.
    if (!o.DocFind.empty()) {
        const int n = ClearFindHistory(preview);
        if (n > 0)
            run.TraceStep(kStepFindHistory, TTraceStep::FindHistory, n,
                          win::Widen(std::to_string(n) + " valeur" + (n > 1 ? "s" : "") +
                                     " de l'historique des recherches"));
    }
    win::Registry reg(HKEY_CURRENT_USER);
    LookUpBrowser(reg, o.Netscape, kNetscapeKey, "Install Directory");
    LookUpBrowser(reg, o.Opera, kOperaKey, "Last Directory");
}

int64_t CountUrlCache(TIECache& cache) {
    int64_t n = 0;
    auto fetch = [](auto find) -> int {
        try {
            return find();
        } catch (const win::EConvertError&) {
            return ERROR_SUCCESS;  // an entry with a date beyond representation still counts
        }
    };
    int r = fetch([&] { return cache.FindFirstEntry(0); });
    auto close = win::MakeScopeExit([&] {
        if (cache.FindHandle()) WinInet().FindCloseUrlCache(cache.FindHandle());
    });
    while (r == ERROR_SUCCESS) {
        ++n;
        r = fetch([&] { return cache.FindNextEntry(); });
    }
    return n;
}

void ClearUrlCache(TCleaningRun& run) {
    run.IECache1.SearchPattern = spAll;
    try {
        run.IECache1.DeleteAllEntries();
    } catch (const win::EConvertError&) {
        // An entry with a date beyond what can be represented: the rest of
        // this step is given up, the run goes on.
    }
}

namespace {

// Answers "No" to every question that the shell asks on this thread while
// it works: the only one that it can ask here is whether to delete for good
// what the recycle bin cannot take.
class TRefuseQuestions {
public:
    TRefuseQuestions() {
        refused_ = false;
        hook_ = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~TRefuseQuestions() {
        if (hook_) ::UnhookWindowsHookEx(hook_);
    }
    TRefuseQuestions(const TRefuseQuestions&) = delete;
    TRefuseQuestions& operator=(const TRefuseQuestions&) = delete;
    static bool Refused() { return refused_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_ACTIVATE) {
            HWND box = reinterpret_cast<HWND>(wp);
            char cls[16] = {};
            ::GetClassNameA(box, cls, sizeof cls);
            if (std::string(cls) == "#32770") {
                refused_ = true;
                const int answer = ::GetDlgItem(box, IDNO) ? IDNO : IDCANCEL;
                ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    HHOOK hook_ = nullptr;
    static bool refused_;
};
bool TRefuseQuestions::refused_ = false;

}  // namespace

uint64_t EntryDigest(const std::wstring& path, int64_t size, int64_t writeTime, bool folder) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (wchar_t c : path) mix(static_cast<uint16_t>(c), 2);
    mix(static_cast<uint64_t>(size), 8);
    mix(static_cast<uint64_t>(writeTime), 8);
    mix(folder ? 1 : 0, 1);
    return h;
}

namespace {

bool HoldsNoLinkAt(const std::wstring& folder, int depth, const TKeepList* keep, int64_t* bytes,
                   uint64_t* content) {
    if (depth > 1000) return false;
    win::TDirListing listing;
    // Every folder checked in full: this one goes to the bin with all it
    // holds.
    if (!listing.Open(folder)) return false;
    std::vector<win::TDirEntry> batch;
    std::vector<std::wstring> subs;
    while (listing.Next(batch)) {
        for (const win::TDirEntry& e : batch) {
            if (e.Name == L"." || e.Name == L"..") continue;
            // A name that a path would read otherwise cannot be checked, and
            // the shell would not read it as listed either.
            if (!win::IsJoinableName(e.Name.data(), e.Name.size())) return false;
            if (e.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
            const std::wstring path = folder + L"\\" + std::wstring(e.Name);
            if (e.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (content) *content += EntryDigest(path, 0, 0, true);
                subs.push_back(path);
                continue;
            }
            // Something that the user keeps stays, and its folder with it.
            if (keep && keep->KeepsFile(path, e.Name)) return false;
            if (!win::IsEntryItself(path)) return false;
            if (bytes) *bytes += e.Size;
            if (content) *content += EntryDigest(path, e.Size, e.WriteTime, false);
        }
    }
    if (listing.Error() != 0) return false;
    for (const std::wstring& sub : subs)
        if (!HoldsNoLinkAt(sub, depth + 1, keep, bytes, content)) return false;
    return true;
}

}  // namespace

bool RemoveFolder(const std::string& path) {
    return RemoveFolderW(win::Widen(path));
}

bool RemoveFolderW(const std::wstring& path) {
    std::wstring from = win::WithoutLongPrefix(path);
    from.push_back(L'\0');  // a list of one name, ended by two NULs
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.pTo = nullptr;
    // To the recycle bin without a question (0x1D0), but warned when the bin
    // cannot take it (FOF_WANTNUKEWARNING): that warning is answered "No",
    // so nothing is ever deleted for good in its place.
    op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_FILESONLY | FOF_SIMPLEPROGRESS |
                FOF_WANTNUKEWARNING;
    TRefuseQuestions refuse;
    const int result = ::SHFileOperationW(&op);
    return result == 0 && !op.fAnyOperationsAborted && !TRefuseQuestions::Refused();
}

bool HoldsNoLink(const std::wstring& folder, const TKeepList* keep, int64_t* bytes,
                 uint64_t* content) {
    int64_t ownBytes = 0;
    uint64_t ownContent = 0;
    if (!bytes) bytes = &ownBytes;
    if (!content) content = &ownContent;
    *bytes = 0;
    *content = 0;
    if (keep && keep->KeepsSomethingUnder(folder)) return false;
    return HoldsNoLinkAt(win::WithLongPrefix(folder), 0, keep, bytes, content);
}

std::vector<TTempSubfolder> MovableTempSubfolders(const std::wstring& temp, const TKeepList* keep) {
    // Only plain folders go: hidden, system, read-only and archived ones, and
    // junctions, stay where they are; so does a folder with a link inside, or
    // with something that the user keeps.
    std::vector<TTempSubfolder> movable;
    win::TDirListing listing;
    if (!listing.Open(temp)) return movable;
    std::vector<std::wstring> plain;
    std::vector<win::TDirEntry> batch;
    while (listing.Next(batch)) {
        for (const win::TDirEntry& e : batch) {
            if (!win::IsJoinableName(e.Name.data(), e.Name.size())) continue;
            if (e.Attributes == FILE_ATTRIBUTE_DIRECTORY) plain.emplace_back(e.Name);
        }
    }
    for (const std::wstring& name : plain) {
        const std::wstring path = win::WithLongPrefix(temp) + L"\\" + name;
        // The shell reads plain paths: a name that it would spell otherwise
        // (a final dot or blank) is not handed to it.
        if (win::HasTrimmedComponent(path)) continue;
        TTempSubfolder sub{path, 0, 0};
        if (HoldsNoLink(path, keep, &sub.Bytes, &sub.Content)) movable.push_back(std::move(sub));
    }
    return movable;
}

void RemoveTempSubfolders(const std::wstring& temp, const std::function<bool()>& stopped,
                          const std::function<bool(const std::wstring&)>& move) {
    for (const TTempSubfolder& sub : MovableTempSubfolders(temp, nullptr)) {
        if (stopped && stopped()) return;
        if (move)
            move(sub.Path);
        else
            RemoveFolderW(sub.Path);
    }
}

void RunTraceSteps(TCleaningRun& run) {
    TCleanOptions& o = run.Options;
    const bool preview = run.Previewing();

    // After a quit nothing more is removed: each step that removes asks.
    if (run.QuitRequested()) return;
    ClearRegistryTraces(run);

    // The browsers' walks are not made after a stop (Walk says so).
    if (!o.Netscape.empty()) {
        o.Netscape = NetscapeUsersFolder(o.Netscape);
        run.BeginStep(kStepNetscape);
        run.Walk(o.Netscape, "cookies.txt");
        run.Walk(o.Netscape, "netscape.hst");
        run.Walk(o.Netscape + "\\default\\Cache", "*.*");
    }
    if (!o.Opera.empty()) {
        run.BeginStep(kStepOpera);
        run.Walk(o.Opera, "Cookies4.dat");
        run.Walk(o.Opera + "\\cache4", "*.*");
    }

    // Like the folder targets, the temporary folder is resolved first, and a
    // value that leads to a drive root or a folder of the system is left
    // alone.
    if (!o.Temp.empty() && !run.QuitRequested()) {
        const TFolderTarget temp = run.Resolve(o.Temp);
        if (temp.State == TTargetState::Ready && !run.KeepList().KeepsFolder(temp.Path)) {
            for (const TTempSubfolder& sub : MovableTempSubfolders(temp.Path, &run.KeepList())) {
                if (run.QuitRequested()) return;
                run.FolderStep(sub.Path, sub.Bytes, sub.Content);
            }
        }
    }

    if (run.QuitRequested()) return;
    if (preview) {
        const int64_t n = run.CountHistoryStore();
        run.TraceStep(kStepHistoryStore, TTraceStep::HistoryStore, n,
                      n < 0 ? win::Widen("toutes les adresses visitées")
                            : win::Widen(std::to_string(n) + " adresse" + (n > 1 ? "s" : "") +
                                         " visitée" + (n > 1 ? "s" : "")));
        const int64_t e = CountUrlCache(run.IECache1);
        run.TraceStep(kStepUrlCache, TTraceStep::UrlCache, e,
                      win::Widen(std::to_string(e) + " entrée" + (e > 1 ? "s" : "") +
                                 " du cache des URL"));
        return;
    }
    run.ClearHistoryStore();
    run.TraceStep(kStepHistoryStore, TTraceStep::HistoryStore, 0, std::wstring());
    if (run.QuitRequested()) return;
    ClearUrlCache(run);
    run.TraceStep(kStepUrlCache, TTraceStep::UrlCache, 0, std::wstring());
}
