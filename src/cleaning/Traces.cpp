#include "cleaning/Traces.h"

#include "cleaning/CleaningRun.h"
#include "win/Errors.h"
#include "win/Handle.h"
#include "win/Registry.h"
#include "win/Win.h"

#include <vector>

const char* const kTypedUrlsKey = "\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kDocFindKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU";
const char* const kNetscapeKey = "\\Software\\Netscape\\Netscape Navigator\\Main";
const char* const kOperaKey = "\\Software\\Opera Software";

namespace {

// Every value of the open key, named before any is deleted: deleting while
// enumerating would skip values.
void DeleteAllValues(const win::Registry& reg) {
    std::vector<std::string> names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name;
        LONG r = ::RegEnumValueA(reg.CurrentKey(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_MORE_DATA) continue;
        if (r != ERROR_SUCCESS) break;
        names.emplace_back(name, len);
    }
    for (const std::string& n : names) reg.DeleteValue(n);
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

void ClearRegistryTraces(TCleaningRun& run) {
    TCleanOptions& o = run.Options;
    win::Registry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(kTypedUrlsKey, true) && !o.TypedURL.empty()) {
        // url1, url2, ... up to the first gap.
        for (int n = 1;; ++n) {
            const std::string name = "url" + std::to_string(n);
            if (!reg.ValueExists(name)) break;
            reg.DeleteValue(name);
        }
    }
    // The find-files history: the list of what was searched for.
    if (!o.DocFind.empty() && reg.OpenKey(kDocFindKey, false)) DeleteAllValues(reg);
    LookUpBrowser(reg, o.Netscape, kNetscapeKey, "Install Directory");
    LookUpBrowser(reg, o.Opera, kOperaKey, "Last Directory");
}

bool RemoveFolder(const std::string& path) {
    std::string from = path;
    from.push_back('\0');  // a list of one name, ended by two NULs
    SHFILEOPSTRUCTA op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.pTo = nullptr;
    op.fFlags = FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_FILESONLY | FOF_SIMPLEPROGRESS;  // 0x1D0
    return ::SHFileOperationA(&op) == 0;
}

void RemoveTempSubfolders(const std::string& temp) {
    // Only plain folders go: hidden, system, read-only and archived ones, and
    // junctions, stay where they are.
    WIN32_FIND_DATAA fd;
    win::UniqueFind find(::FindFirstFileA((temp + "\\*.*").c_str(), &fd));
    if (!find) return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY) RemoveFolder(temp + "\\" + name);
    } while (::FindNextFileA(find.get(), &fd));
}

void RunTraceSteps(TCleaningRun& run) {
    TCleanOptions& o = run.Options;

    ClearRegistryTraces(run);

    if (!o.Netscape.empty()) {
        o.Netscape = NetscapeUsersFolder(o.Netscape);
        run.Walk(o.Netscape, "cookies.txt");
        run.Walk(o.Netscape, "netscape.hst");
        run.Walk(o.Netscape + "\\default\\Cache", "*.*");
    }
    if (!o.Opera.empty()) {
        run.Walk(o.Opera, "Cookies4.dat");
        run.Walk(o.Opera + "\\cache4", "*.*");
    }

    // Like the folder targets, a temporary folder that is in fact a drive
    // root or a folder of the system is left alone.
    if (!o.Temp.empty() && !IsProtectedFolder(o.Temp)) RemoveTempSubfolders(o.Temp);

    run.ClearHistoryStore();

    run.IECache1.SearchPattern = spAll;
    try {
        run.IECache1.DeleteAllEntries();
    } catch (const win::EConvertError&) {
        // An entry with a date beyond what can be represented: the rest of
        // this step is given up, the run goes on.
    }
}
