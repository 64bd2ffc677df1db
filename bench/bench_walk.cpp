// Benchmarks of the folder walker and of a whole cleaning run, each against
// the fastest plain Win32 loop that does the same work, in the same process,
// on the same tree (made under the temporary folder of the Wine prefix and
// removed afterwards). Figures are medians of interleaved rounds. The last
// three lines printed are
//   walk/raw <ratio>    the walker, reporting the .tmp files, against the
//                       fastest listing of the tree
//   run/raw <ratio>     a whole run (a folder target and twenty pattern
//                       slots), with its window, against one listing that
//                       deletes the same files; the worse of 50,000 and
//                       200,000 files
//   sweep/walk <ratio>  the sweep of twenty patterns against one walk with
//                       one pattern
// and, before them, "keep20000/keep10 <ratio>": a sweep of 50,000 files with
// a keep-list of 20,000 lines against the same run with 10 lines.
#include "cleaning/CleaningRun.h"
#include "support/Steps.h"
#include "components/Scrute.h"
#include "options/OptionsFile.h"
#include "win/App.h"
#include "win/Controls.h"
#include "win/Files.h"
#include "win/Forms.h"
#include "win/Handle.h"
#include "win/Win.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void WriteAll(const std::string& path, const std::string& bytes) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
}

void MakeEmptyFile(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
}

// A tree of top * sub folders with perFolder files each, one in twenty a
// .tmp. The .tmp files are remembered, so that a run that removed them can
// have them back before the next one.
struct Tree {
    std::wstring root;
    std::vector<std::wstring> matching;
    int files = 0, folders = 0;

    Tree(const std::wstring& path, int top, int sub, int perFolder) : root(path) {
        ::CreateDirectoryW(root.c_str(), nullptr);
        for (int t = 0; t < top; ++t) {
            std::wstring a = root + L"\\d" + std::to_wstring(t);
            ::CreateDirectoryW(a.c_str(), nullptr);
            for (int s = 0; s < sub; ++s, ++folders) {
                std::wstring b = a + L"\\s" + std::to_wstring(s);
                ::CreateDirectoryW(b.c_str(), nullptr);
                for (int i = 0; i < perFolder; ++i, ++files) {
                    bool tmp = files % 20 == 0;
                    std::wstring f = b + L"\\file" + std::to_wstring(i) + (tmp ? L".tmp" : L".dat");
                    MakeEmptyFile(f);
                    if (tmp) matching.push_back(f);
                }
            }
        }
    }
    void Restore() const {
        for (const std::wstring& f : matching)
            if (::GetFileAttributesW(f.c_str()) == INVALID_FILE_ATTRIBUTES) MakeEmptyFile(f);
    }
};

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    win::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &fd));
    if (find) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring p = folder + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
            else ::DeleteFileW(p.c_str());
        } while (::FindNextFileW(find.get(), &fd));
    }
    find.reset();
    ::RemoveDirectoryW(folder.c_str());
}

bool IsDots(const wchar_t* n) {
    return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0));
}

bool EndsWithTmp(const wchar_t* n, size_t len) {
    return len >= 4 && ::CompareStringOrdinal(n + len - 4, 4, L".tmp", 4, TRUE) == CSTR_EQUAL;
}

// The fastest listings the platform offers; each visits every entry and
// calls `file` for each file.
using FileSink = std::function<void(const std::wstring& folder, const wchar_t* name, size_t len)>;

long ListFindEx(const std::wstring& folder, const FileSink& file) {
    long entries = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::wstring> subs;
    do {
        if (IsDots(fd.cFileName)) continue;
        ++entries;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            subs.push_back(fd.cFileName);
        else if (file)
            file(folder, fd.cFileName, wcslen(fd.cFileName));
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    for (const std::wstring& s : subs) entries += ListFindEx(folder + L"\\" + s, file);
    return entries;
}

long ListByHandle(const std::wstring& folder, const FileSink& file) {
    static std::vector<char> buffer(64 * 1024);
    long entries = 0;
    HANDLE h = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    std::vector<std::wstring> subs;
    while (::GetFileInformationByHandleEx(h, FileFullDirectoryInfo, buffer.data(),
                                          static_cast<DWORD>(buffer.size()))) {
        const char* p = buffer.data();
        for (;;) {
            const auto* e = reinterpret_cast<const FILE_FULL_DIR_INFO*>(p);
            const size_t len = e->FileNameLength / sizeof(wchar_t);
            const bool dots = (len == 1 && e->FileName[0] == L'.') ||
                              (len == 2 && e->FileName[0] == L'.' && e->FileName[1] == L'.');
            if (!dots) {
                ++entries;
                if (e->FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    subs.emplace_back(e->FileName, len);
                else if (file) {
                    std::wstring name(e->FileName, len);
                    file(folder, name.c_str(), len);
                }
            }
            if (!e->NextEntryOffset) break;
            p += e->NextEntryOffset;
        }
    }
    ::CloseHandle(h);
    for (const std::wstring& s : subs) entries += ListByHandle(folder + L"\\" + s, file);
    return entries;
}

size_t PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PeakWorkingSetSize;
}

// walk/raw: the walker reporting the .tmp files against the faster of the
// two listings.
double WalkAgainstRaw(const Tree& tree, int rounds) {
    TScruteDossier walker;
    walker.ProcessMessages = nullptr;
    long found = 0;
    walker.OnFichier = [&found](TScruteDossier*, const std::string&) { ++found; };
    walker.Filtre = "*.tmp";
    const std::wstring root = win::WithLongPrefix(tree.root);
    std::vector<double> walks, findEx, byHandle;
    long entries = 0, tmps = 0;
    FileSink countTmp = [&tmps](const std::wstring&, const wchar_t* n, size_t len) {
        if (EndsWithTmp(n, len)) ++tmps;
    };
    ListFindEx(root, nullptr);  // warm the caches once
    for (int r = 0; r < rounds; ++r) {
        double t0 = Now();
        entries = ListFindEx(root, countTmp);
        double t1 = Now();
        ListByHandle(root, countTmp);
        double t2 = Now();
        found = 0;
        walker.ExecuteIn(root);
        double t3 = Now();
        findEx.push_back(t1 - t0);
        byHandle.push_back(t2 - t1);
        walks.push_back(t3 - t2);
    }
    const double raw = std::min(Median(findEx), Median(byHandle));
    std::printf("  walker %.3f s (%ld .tmp), FindFirstFileExW large fetch %.3f s, "
                "handle listing %.3f s (%ld entries), medians of %d\n",
                Median(walks), found, Median(findEx), Median(byHandle), entries, rounds);
    return Median(walks) / raw;
}

// sweep/walk: twenty patterns in one walk against one pattern.
double SweepAgainstWalk(const Tree& tree, int rounds) {
    const std::vector<std::string> twenty = {
        "*.tmp", "*.bak", "*.old", "*.$$$", "*.chk", "~*.*", "*.~*", "*.---", "*.gid", "*.syd",
        "*.prv", "*.wbk", "*.sik", "*.dmp", "*.err", "*.$*", "*.fts", "*.ftg", "*.tst", "*.xlk"};
    const std::wstring root = win::WithLongPrefix(tree.root);
    std::vector<double> sweeps, walks;
    long a = 0, b = 0;
    for (int r = 0; r < rounds; ++r) {
        TScruteDossier one, all;
        one.ProcessMessages = all.ProcessMessages = nullptr;
        one.Filtre = "*.tmp";
        all.Filtres = twenty;
        one.OnFichier = [&a](TScruteDossier*, const std::string&) { ++a; };
        all.OnFichier = [&b](TScruteDossier*, const std::string&) { ++b; };
        double t0 = Now();
        one.ExecuteIn(root);
        double t1 = Now();
        all.ExecuteIn(root);
        double t2 = Now();
        walks.push_back(t1 - t0);
        sweeps.push_back(t2 - t1);
    }
    std::printf("  sweep of 20 patterns %.3f s, walk of one %.3f s (%ld / %ld reported), medians of %d\n",
                Median(sweeps), Median(walks), b / rounds, a / rounds, rounds);
    return Median(sweeps) / Median(walks);
}

// A window like the main one for the run: three labels that follow it.
struct RunWindow : win::TForm {
    win::TLabel step{*this, 10, 10, 380, 20, ""};
    win::TLabel count{*this, 10, 40, 380, 20, "0"};
    win::TLabel size{*this, 10, 70, 380, 20, "0 ko"};
    RunWindow() : TForm(100, 100, 400, 100) {}
};

// run/raw: a whole run against one listing that deletes what the run would.
double RunAgainstRaw(const Tree& tree, const std::wstring& cache, int cacheFiles, int rounds) {
    RunWindow window;
    win::Application().CreateForm(window);
    window.Show();
    const std::string options = win::Narrow(tree.root) + ".ini";
    std::vector<std::string> lines = {"[Dossiers]", "Cache=" + win::Narrow(cache), "[Fichiers]"};
    const char* slots[] = {"*.tmp", "*.bak", "*.old", "*.$$$", "*.chk", "~*.*", "*.~*",
                           "*.---", "*.gid", "*.syd", "*.prv", "*.wbk", "*.sik", "*.dmp",
                           "*.err", "*.$*", "*.fts", "*.ftg", "*.tst", "*.xlk"};
    for (int n = 1; n <= 20; ++n) lines.push_back("xt" + std::to_string(n) + "=" + slots[n - 1]);
    WriteOptionsFile(lines, options);

    auto restoreCache = [&] {
        for (int i = 0; i < cacheFiles; ++i) MakeEmptyFile(cache + L"\\c" + std::to_wstring(i) + L".htm");
    };
    std::vector<double> runs, raws;
    int removedByRun = 0;
    long removedByRaw = 0;
    for (int r = 0; r < rounds; ++r) {
        tree.Restore();
        restoreCache();
        {
            TCleaningRun run;
            run.OptionsPath = options;
            run.SweepRoot = win::Narrow(tree.root);
            test::OnlyWalkSteps(run);
            run.OnTextsChanged = [&] {
                window.step.SetCaption(run.StepText());
                window.count.SetCaption(run.CountText());
                window.size.SetCaption(run.SizeText());
            };
            run.Options.OptionsConfirmed = true;
            double t0 = Now();
            run.RunCleaning();
            runs.push_back(Now() - t0);
            removedByRun = run.FileCount;
        }
        tree.Restore();
        restoreCache();
        {
            long removed = 0;
            FileSink remove = [&removed](const std::wstring& folder, const wchar_t* n, size_t len) {
                if (EndsWithTmp(n, len) && ::DeleteFileW((folder + L"\\" + n).c_str())) ++removed;
            };
            FileSink removeAll = [&removed](const std::wstring& folder, const wchar_t* n, size_t) {
                if (::DeleteFileW((folder + L"\\" + n).c_str())) ++removed;
            };
            double t0 = Now();
            ListFindEx(win::WithLongPrefix(cache), removeAll);
            ListFindEx(win::WithLongPrefix(tree.root), remove);
            raws.push_back(Now() - t0);
            removedByRaw = removed;
        }
    }
    ::DeleteFileA(options.c_str());
    std::printf("  run %.3f s (%d removed), raw %.3f s (%ld removed), medians of %d\n", Median(runs),
                removedByRun, Median(raws), removedByRaw, rounds);
    return Median(runs) / Median(raws);
}

// keep20000/keep10: a run (the sweep of the tree) with a keep-list of 20,000
// lines against the same run with one of 10. The lines name places of the
// tree that hold
// nothing to remove (files not there, folders not there), plain names and a
// few wildcard patterns, so that both runs remove the same files and the
// difference is the reading and the matching of the list.
double KeepListCost(const Tree& tree, int rounds) {
    const std::string options = win::Narrow(tree.root) + "-keep.ini";
    // The sweep alone: it removes only what the tree gives back between runs.
    WriteOptionsFile({"[Dossiers]", "[Fichiers]", "xt1=*.tmp", "xt2=*.bak"}, options);
    const std::string keepPath = win::Narrow(tree.root) + "-garder.txt";
    auto keepList = [&](int lines) {
        std::string text = "# lines that keep nothing of the tree\r\n";
        int n = 0;
        for (int i = 0; n < lines; ++i) {
            const std::string folder =
                win::Narrow(tree.root) + "\\d" + std::to_string(i % 40) + "\\s" + std::to_string(i % 50);
            switch (i % 20) {
            case 0: case 1: case 2: case 3:
                text += folder + "\\gone" + std::to_string(i) + "\\\r\n";  // a folder
                break;
            case 4:
                text += "precieux" + std::to_string(i) + ".doc\r\n";  // a plain name
                break;
            default:
                text += folder + "\\keep" + std::to_string(i) + ".dat\r\n";  // a file
            }
            ++n;
        }
        for (int w = 0; w < 10 && lines >= 1000; ++w) text += "*.garde" + std::to_string(w) + "\r\n";
        WriteAll(keepPath, text);
    };
    {
        keepList(20000);
        TKeepList k;
        const double t0 = Now();
        k.Load(keepPath);
        const double t1 = Now();
        long hits = 0;
        for (const std::wstring& f : tree.matching) hits += k.KeepsFile(win::WithLongPrefix(f), L"file1.tmp");
        std::printf("  reading 20,000 lines %.3f s (%zu entries); %zu matches %.3f s (%ld kept)\n", t1 - t0,
                    k.Entries().size(), tree.matching.size(), Now() - t1, hits);
    }
    std::vector<double> small, large;
    int removedSmall = 0, removedLarge = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int lines : {10, 20000}) {
            keepList(lines);
            tree.Restore();
            TCleaningRun run;
            run.OptionsPath = options;
            run.KeepListPath = keepPath;
            run.SweepRoot = win::Narrow(tree.root);
            test::OnlyWalkSteps(run);
            run.Options.OptionsConfirmed = true;
            const double t0 = Now();
            run.RunCleaning();
            (lines == 10 ? small : large).push_back(Now() - t0);
            (lines == 10 ? removedSmall : removedLarge) = run.FileCount;
        }
    }
    ::DeleteFileA(options.c_str());
    ::DeleteFileA(keepPath.c_str());
    std::printf("  run with a keep-list of 10 lines %.3f s (%d removed), of 20,000 lines %.3f s "
                "(%d removed), medians of %d\n",
                Median(small), removedSmall, Median(large), removedLarge, rounds);
    return Median(large) / Median(small);
}

}  // namespace

int main(int argc, char** argv) {
    // "quick": the 50,000-file tree only.
    const bool quick = argc > 1 && std::string(argv[1]) == "quick";
    // "keep": the keep-list's cost alone, on the 50,000-file tree.
    const bool keepOnly = argc > 1 && std::string(argv[1]) == "keep";
    win::Application().Initialize();
    win::Application().MessageBoxHook = [](const std::string& text, const std::string&, UINT) {
        std::printf("box: %s\n", text.c_str());
        return IDOK;
    };
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"balayo-bench-" + std::to_wstring(::GetCurrentProcessId());
    const int rounds = 5;
    const std::wstring cache = base + L"-cache";
    ::CreateDirectoryW(cache.c_str(), nullptr);

    double walkRaw = 0, sweepWalk = 0, runRaw = 0, keepCost = 0;
    struct Size {
        int top, sub, per;
        const char* name;
    } sizes[] = {{40, 50, 26, "50,000"}, {100, 80, 25, "200,000"}};
    for (const Size& s : sizes) {
        if ((quick || keepOnly) && s.top != 40) continue;
        const double t0 = Now();
        Tree tree(base + L"-" + std::to_wstring(s.top), s.top, s.sub, s.per);
        std::printf("tree of %d files in %d folders (made in %.1f s):\n", tree.files, tree.folders,
                    Now() - t0);
        if (keepOnly) {
            keepCost = KeepListCost(tree, rounds);
            RemoveTree(tree.root);
            break;
        }
        const double w = WalkAgainstRaw(tree, rounds);
        const double sw = SweepAgainstWalk(tree, rounds);
        const double rr = RunAgainstRaw(tree, cache, 100, rounds);
        if (s.top == 40) keepCost = KeepListCost(tree, rounds);
        std::printf("  walk/raw %.3f, sweep/walk %.3f, run/raw %.3f\n", w, sw, rr);
        std::printf("  peak working set after %s files: %.1f MiB\n", s.name,
                    PeakWorkingSet() / 1048576.0);
        if (s.top == 40) {
            walkRaw = w;
            sweepWalk = sw;
        }
        runRaw = std::max(runRaw, rr);
        RemoveTree(tree.root);
    }
    RemoveTree(cache);
    std::printf("keep20000/keep10 %.3f\n", keepCost);
    std::printf("walk/raw %.3f\n", walkRaw);
    std::printf("run/raw %.3f\n", runRaw);
    std::printf("sweep/walk %.3f\n", sweepWalk);
    return 0;
}
