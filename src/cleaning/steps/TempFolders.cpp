#include "cleaning/steps/TempFolders.h"

#include "cleaning/KeepList.h"
#include "win/Files.h"
#include "win/Strings.h"
#include "win/Win.h"

#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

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

std::string TTempFoldersStep::Name() const {
    return kStepTempFolders;
}

void TTempFoldersStep::Each(TStepContext& context) {
    // Like the folder targets, the temporary folder is resolved first, and a
    // value that leads to a drive root or a folder of the system is left
    // alone.
    const TFolderTarget temp = context.Resolve(folder_);
    if (temp.State != TTargetState::Ready || context.KeepList().KeepsFolder(temp.Path)) return;
    for (const TTempSubfolder& sub : MovableTempSubfolders(temp.Path, &context.KeepList())) {
        if (context.Stop().QuitRequested()) return;
        context.Folder(sub.Path, sub.Bytes, sub.Content);
    }
}
