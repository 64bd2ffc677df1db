// Measures the folder walker against a plain recursive FindFirstFileA loop over
// the same tree, in the same process, and the walker's memory on trees of
// 10,000 and 50,000 files. The trees are made under the temporary folder of
// the Wine prefix and removed afterwards. The last line printed is
//   walk/raw <ratio>
#include "components/Scrute.h"
#include "win/Handle.h"
#include "win/Win.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// folders = top * sub; each folder gets `perFolder` files, one in twenty a .tmp.
int MakeTree(const std::string& root, int top, int sub, int perFolder) {
    ::CreateDirectoryA(root.c_str(), nullptr);
    int files = 0;
    for (int t = 0; t < top; ++t) {
        std::string a = root + "\\d" + std::to_string(t);
        ::CreateDirectoryA(a.c_str(), nullptr);
        for (int s = 0; s < sub; ++s) {
            std::string b = a + "\\s" + std::to_string(s);
            ::CreateDirectoryA(b.c_str(), nullptr);
            for (int i = 0; i < perFolder; ++i, ++files) {
                bool tmp = files % 20 == 0;
                std::string f = b + "\\file" + std::to_string(i) + (tmp ? ".tmp" : ".dat");
                HANDLE h = ::CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
                if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
            }
        }
    }
    return files;
}

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA fd;
    win::UniqueFind find(::FindFirstFileA((folder + "\\*").c_str(), &fd));
    if (find) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string p = folder + "\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(p);
            else ::DeleteFileA(p.c_str());
        } while (::FindNextFileA(find.get(), &fd));
    }
    find.reset();
    ::RemoveDirectoryA(folder.c_str());
}

long RawWalk(const std::string& folder) {
    long entries = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        if (fd.cFileName[0] == '.' &&
            (fd.cFileName[1] == 0 || (fd.cFileName[1] == '.' && fd.cFileName[2] == 0)))
            continue;
        ++entries;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            entries += RawWalk(folder + "\\" + fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return entries;
}

struct Timing {
    double walk, raw;
    long found, entries;
};

Timing Measure(const std::string& root, int rounds) {
    TScruteDossier walker;
    long found = 0;
    walker.OnFichier = [&found](TScruteDossier* s, const std::string&) {
        if (!s->CurrentName().empty()) ++found;
    };
    walker.Dossier = root;
    walker.Filtre = "*.tmp";
    std::vector<double> walks, raws;
    long entries = 0;
    RawWalk(root);  // warm the caches once
    for (int r = 0; r < rounds; ++r) {
        double t0 = Now();
        entries = RawWalk(root);
        double t1 = Now();
        found = 0;
        walker.Execute();
        double t2 = Now();
        raws.push_back(t1 - t0);
        walks.push_back(t2 - t1);
    }
    std::sort(walks.begin(), walks.end());
    std::sort(raws.begin(), raws.end());
    return {walks[walks.size() / 2], raws[raws.size() / 2], found, entries};
}

size_t PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.PeakWorkingSetSize;
}

}  // namespace

int main() {
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string base = std::string(temp) + "balayo-bench-" + std::to_string(::GetCurrentProcessId());
    const int rounds = 5;

    std::string small = base + "-10k";
    int smallFiles = MakeTree(small, 20, 20, 25);
    Timing s = Measure(small, 3);
    std::printf("tree %d files, 400 folders: walk %.3f s, raw %.3f s (%ld .tmp reported, %ld entries)\n",
                smallFiles, s.walk, s.raw, s.found, s.entries);
    std::printf("peak working set after 10,000 files: %.1f MiB\n", PeakWorkingSet() / 1048576.0);
    RemoveTree(small);

    std::string big = base + "-50k";
    int bigFiles = MakeTree(big, 40, 50, 26);
    Timing b = Measure(big, rounds);
    std::printf("tree %d files, 2000 folders: walk %.3f s, raw %.3f s (%ld .tmp reported, %ld entries), medians of %d\n",
                bigFiles, b.walk, b.raw, b.found, b.entries, rounds);
    std::printf("peak working set after 50,000 files: %.1f MiB\n", PeakWorkingSet() / 1048576.0);
    RemoveTree(big);

    std::printf("walk/raw %.3f\n", b.walk / b.raw);
    return 0;
}
