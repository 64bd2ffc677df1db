/*
 * Helpers for tests that work on files under Wine. TempDir gives each test a folder with a name no
 * earlier folder has. Its destructor removes the folder's tree through the wide Windows calls and,
 * if anything is left, through a Unix rm. Fixture files and folders get their missing parent
 * folders made first, outermost first. UnixPathOf finds Wine's path translation at run time.
 * MakeUnixLink and RunUnixScript build on it: each starts a /bin program and then checks that the
 * expected file exists. Message boxes are only appended to one static list, which lasts for the
 * whole program.
 */
#include "support/TestSupport.h"

#include "cleaning/Targets.h"
#include "win/Files.h"
#include "win/Handle.h"

#include <stdexcept>

namespace test {

TempDir::TempDir(const std::string& tag) {
    char base[MAX_PATH];
    ::GetTempPathA(sizeof base, base);
    // The counter and the process id keep names apart: tag "t" in process 42 tries
    // "balayo-t-42-1", then "-2", and so on. Only ERROR_ALREADY_EXISTS moves on to the next
    // number; any other failure throws.
    static unsigned counter = 0;
    for (;;) {
        std::string p = std::string(base) + "balayo-" + tag + "-" +
                        std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (::CreateDirectoryA(p.c_str(), nullptr)) {
            path_ = p;
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make " + p);
    }
}

TempDir::~TempDir() {
    RemoveTree(path_);
    // Names that only Linux allows (a "\\" inside, say) cannot be removed
    // from here: Linux removes what is left, links as links.
    if (Exists(path_)) {
        const std::string unix = UnixPathOf(path_);
        // The path is wrapped in single quotes for the shell, so a path holding one is not handed
        // to rm.
        if (!unix.empty() && unix.find('\'') == std::string::npos)
            RunUnixScript("rm -rf '" + unix + "'\n");
    }
}

static void RemoveTreeW(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    win::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &fd));
    if (find) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring p = folder + L"\\" + name;
            ::SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL |
                                                (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY));
            // Only a real folder is entered. A folder with the reparse-point attribute is removed
            // as an entry, so what it leads to is left alone.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTreeW(p);
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ::RemoveDirectoryW(p.c_str());  // a link: only the link goes
            } else if (win::IsEntryItself(p)) {
                ::DeleteFileW(p.c_str());  // never through a link to a file
            }
        } while (::FindNextFileW(find.get(), &fd));
    }
    // The listing is closed before the folder itself is removed.
    find.reset();
    ::RemoveDirectoryW(folder.c_str());
}

void RemoveTree(const std::string& folder) {
    RemoveTreeW(win::WithLongPrefix(win::Widen(folder)));
}

std::string Resolved(const std::string& folder) {
    return win::Narrow(win::WithoutLongPrefix(CanonicalFolder(win::Widen(folder))));
}

static void MakeParents(const std::string& path) {
    size_t p = path.find_last_of('\\');
    // Stops at the drive root: in "C:\x" the last backslash is at 2, so "C:" is never made. A
    // parent that already exists ends the climb.
    if (p == std::string::npos || p < 3) return;
    std::string parent = path.substr(0, p);
    if (::GetFileAttributesA(parent.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    MakeParents(parent);
    ::CreateDirectoryA(parent.c_str(), nullptr);
}

void MakeFile(const std::string& path, int64_t size, DWORD attributes) {
    MakeParents(path);
    win::UniqueFile f(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) throw std::runtime_error("cannot make " + path);
    if (size > 0) {
        LARGE_INTEGER li;
        li.QuadPart = size;
        ::SetFilePointerEx(f.get(), li, nullptr, FILE_BEGIN);
        ::SetEndOfFile(f.get());
    }
    f.reset();
    if (attributes) ::SetFileAttributesA(path.c_str(), attributes);
}

void MakeFolder(const std::string& path, DWORD attributes) {
    // The dummy "x" makes MakeParents create `path` itself as the parent of that name. The name
    // "x" is never made.
    MakeParents(path + "\\x");
    if (attributes) ::SetFileAttributesA(path.c_str(), attributes);
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadAll(const std::string& path) {
    win::UniqueFile f(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!f) throw std::runtime_error("cannot read " + path);
    std::string out;
    char buf[4096];
    DWORD n = 0;
    while (::ReadFile(f.get(), buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    return out;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    MakeParents(path);
    win::UniqueFile f(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) throw std::runtime_error("cannot write " + path);
    DWORD n = 0;
    ::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        // Skips the CR LF. "a\r\n\r\nb" gives "a", "", "b". A final CR LF adds no empty line, and
        // a lone LF stays inside its line.
        start = end + 2;
    }
    return out;
}

std::vector<ShownBox>& ShownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

int RecordMessageBox(const std::string& text, const std::string& caption, UINT flags) {
    ShownBoxes().push_back({text, caption, flags});
    // Every box is answered as if the user pressed OK.
    return IDOK;
}

std::string UnixPathOf(const std::string& windowsPath) {
    // wine_get_unix_file_name lives in kernel32 under Wine only.
    using Fn = char*(__cdecl*)(const wchar_t*);
    HMODULE k = ::GetModuleHandleA("kernel32.dll");
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(k, "wine_get_unix_file_name")));
    // Off Wine the export is missing, and callers get an empty path.
    if (!fn) return std::string();
    wchar_t wide[MAX_PATH * 2];
    ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2);
    char* unix = fn(wide);
    if (!unix) return std::string();
    std::string out = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

bool MakeUnixLink(const std::string& link, const std::string& target) {
    std::string l = UnixPathOf(link), t = UnixPathOf(target);
    if (l.empty() || t.empty()) return false;
    std::string cmd = "/bin/ln -s \"" + t + "\" \"" + l + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    ::WaitForSingleObject(pi.hProcess, 10000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // The link may show up late, so this waits up to 50 × 20 ms for it.
    for (int i = 0; i < 50 && !Exists(link); ++i) ::Sleep(20);
    return Exists(link);
}

bool RunUnixScript(const std::string& script) {
    TempDir dir("script");
    const std::string file = dir / "script.sh", done = dir / "done";
    const std::string unix = UnixPathOf(file), unixDone = UnixPathOf(done);
    if (unix.empty() || unixDone.empty()) return false;
    // Wine does not give a Unix program's exit code: the script says that it
    // went to its end by leaving a file.
    WriteAll(file, "set -e\n" + script + "\n: >'" + unixDone + "'\n");
    std::string cmd = "/bin/sh \"" + unix + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    for (int i = 0; i < 50 && !Exists(done); ++i) ::Sleep(20);
    return Exists(done);
}

CurrentFolder::CurrentFolder(const std::string& folder) {
    char buf[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, buf);
    // The destructor goes back to this folder.
    saved_ = buf;
    if (!::SetCurrentDirectoryA(folder.c_str())) throw std::runtime_error("cannot go to " + folder);
}

CurrentFolder::~CurrentFolder() {
    ::SetCurrentDirectoryA(saved_.c_str());
}

std::vector<size_t> PlainSpacesAtSigns(const std::string& text) {
    // The signs in the program's code page (CP1252): "«" 0xAB, "»" 0xBB.
    std::vector<size_t> faults;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        // A space is a fault when the next byte is one of the signs, or when the byte before it is
        // "«". In "Oui !" the fault is at offset 3, and in "« oui" it is at offset 1.
        const bool before = i + 1 < text.size() && std::string(":;!?\xBB").find(text[i + 1]) !=
                                                       std::string::npos;
        const bool after = i > 0 && text[i - 1] == '\xAB';
        if (before || after) faults.push_back(i);
    }
    return faults;
}

}  // namespace test
