// What the user keeps stays kept, and a run never trusts what may have
// changed under it: keep-lists written every way a user or an editor
// writes them, keep-lists and options that cannot be read, a selection made
// after the files changed, hard links, and names the system spells its own
// way.
#include "cleaning/CleaningRun.h"
#include "cleaning/Targets.h"
#include "cleaning/steps/Steps.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) { return win::NarrowUtf8(wide); }

// A file made under its exact wide name (a decomposed accent stays
// decomposed).
void MakeFileW(const std::wstring& path, const std::string& bytes = "x") {
    HANDLE h = ::CreateFileW(win::WithLongPrefix(path).c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << win::Narrow(path);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
}

bool ExistsW(const std::wstring& path) {
    return ::GetFileAttributesW(win::WithLongPrefix(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Sh(const std::string& script) { return test::RunUnixScript("set -e\n" + script); }

// A run on folders of the test: the cache folder is emptied, the temporary
// folder's plain subfolders go to the recycle bin (recorded, not moved:
// MoveToRecycleBin removes them for good here, inside the test's folder).
struct HostileRun {
    test::TempDir dir{"hostile"};
    TCleaningRun run;
    std::string cache = dir / "cache", temp = dir / "temp";
    std::vector<std::wstring> moved;

    HostileRun() {
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "drive\\";
        test::MakeFolder(dir / "drive");
        test::MakeFolder(cache);
        test::MakeFolder(temp);
        test::WriteAll(dir / "options.ini",
                       "[Dossiers]\r\nCache=" + cache + "\r\nTemp=" + temp + "\r\n");
        run.MoveToRecycleBin = [this](const std::wstring& folder) {
            moved.push_back(folder);
            test::RemoveTree(win::Narrow(win::WithoutLongPrefix(folder)));
            return true;
        };
        run.HistoryStore.Create = [](IUrlHistoryStg2**) { return E_NOTIMPL; };
        // Only the temporary subfolders besides the walks: the registry and
        // the system's stores are not the matter here.
        test::DropSteps(run, [](const TStep& s) {
            return !s.WalkStep() && s.Name() != kStepTempFolders;
        });
    }
    ~HostileRun() { CleanOptions = TCleanOptions(); }

    // The cache folder as the run spells it (links resolved), wide.
    std::wstring Cache() const { return win::Widen(test::Resolved(cache)); }
    void Keep(const std::string& utf8) { test::WriteAll(dir / "garder.txt", utf8); }
    std::string Journal() { return test::ReadAll(dir / "balayo.log"); }
    bool Moved(const std::string& name) const {
        for (const std::wstring& m : moved)
            if (win::Narrow(m.substr(m.find_last_of(L'\\') + 1)) == name) return true;
        return false;
    }
};

}  // namespace

// Every spelling of a kept place keeps it. Each line is tried alone against
// the same tree; a file beside it that no line names goes, so the run did
// take place.
TEST(KeepListSpellings, EachSpellingOfAPlaceKeepsIt) {
    struct Case {
        const char* what;
        std::wstring kept;                                     // under the cache folder
        std::function<std::wstring(const std::wstring&)> line;  // from the cache folder's path
    };
    auto plain = [](const std::wstring& name) {
        return [name](const std::wstring& c) { return c + L"\\" + name; };
    };
    const std::vector<Case> cases = {
        {"as written", L"plain.txt", plain(L"plain.txt")},
        {"another case", L"MiXed.TXT", plain(L"mixed.txt")},
        {"slashes", L"slash.txt",
         [](const std::wstring& c) {
             std::wstring l = c + L"\\slash.txt";
             for (wchar_t& ch : l)
                 if (ch == L'\\') ch = L'/';
             return l;
         }},
        {"\\\\?\\ prefix", L"prefixed.txt", [](const std::wstring& c) { return L"\\\\?\\" + c + L"\\prefixed.txt"; }},
        {"folder with slashes", L"sub\\in.txt",
         [](const std::wstring& c) {
             std::wstring l = c + L"/sub/";
             for (wchar_t& ch : l)
                 if (ch == L'\\') ch = L'/';
             return l;
         }},
        {"folder with \\\\?\\ and no final backslash", L"sub2\\in.txt",
         [](const std::wstring& c) { return L"\\\\?\\" + c + L"\\sub2"; }},
        {"composed accent, name stored decomposed", L"Zoe\u0301.txt", plain(L"Zo\u00e9.txt")},
        {"decomposed accent, folder stored composed", L"Ren\u00e9e\\in.txt", plain(L"Rene\u0301e\\")},
        {"short name", L"a long file name.txt",
         [](const std::wstring& c) {
             wchar_t buf[MAX_PATH] = {};
             ::GetShortPathNameW((c + L"\\a long file name.txt").c_str(), buf, MAX_PATH);
             return std::wstring(buf);
         }},
        {"short folder name", L"Long Folder Name\\in.txt",
         [](const std::wstring& c) {
             wchar_t buf[MAX_PATH] = {};
             ::GetShortPathNameW((c + L"\\Long Folder Name").c_str(), buf, MAX_PATH);
             return std::wstring(buf) + L"\\";
         }},
        {"a name ending in a blank", L"blank ", plain(L"blank ")},
        {"a name ending in a dot", L"dot.", plain(L"dot.")},
        {"the name without its final blank", L"blank ", plain(L"blank")},
        {"a pattern, composed, for a decomposed name", L"Zoe\u0301.txt", [](const std::wstring&) {
             return std::wstring(L"zo\u00e9.*");
         }},
        {"a plain name as a pattern, composed and in capitals", L"Zoe\u0301.txt",
         [](const std::wstring&) { return std::wstring(L"ZO\u00c9.TXT"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileRun r;
        const std::wstring cache = win::Widen(r.cache);
        for (const wchar_t* f : {L"plain.txt", L"MiXed.TXT", L"slash.txt", L"prefixed.txt",
                                 L"sub\\in.txt", L"sub2\\in.txt", L"Long Folder Name\\in.txt",
                                 L"a long file name.txt", L"other.txt"}) {
            const std::wstring p = cache + L"\\" + f;
            ::CreateDirectoryW(p.substr(0, p.find_last_of(L'\\')).c_str(), nullptr);
            MakeFileW(p);
        }
        MakeFileW(cache + L"\\Zoe\u0301.txt");
        ::CreateDirectoryW((cache + L"\\Ren\u00e9e").c_str(), nullptr);
        MakeFileW(cache + L"\\Ren\u00e9e\\in.txt");
        ASSERT_TRUE(Sh("cd '" + test::UnixPathOf(r.cache) + "'\necho x >'blank '\necho x >'dot.'\n"));
        const std::wstring& kept = c.kept;
        ASSERT_TRUE(ExistsW(cache + L"\\" + kept));
        r.Keep(Utf8(c.line(r.Cache())) + "\r\n");

        r.run.RunCleaning();

        EXPECT_TRUE(ExistsW(cache + L"\\" + kept)) << Utf8(c.line(r.Cache()));
        EXPECT_FALSE(ExistsW(cache + L"\\other.txt"));
        EXPECT_TRUE(r.run.KeepList().Ignored().empty());
    }
}

TEST(KeepListSpellings, EveryLineEndIsRead) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\r' && end[1] ? "CR LF" : end[0] == '\n' ? "LF" : "CR");
        HostileRun r;
        test::MakeFile(r.cache + "\\one.txt");
        test::MakeFile(r.cache + "\\two.txt");
        test::MakeFile(r.cache + "\\three.txt");
        test::MakeFile(r.cache + "\\other.txt");
        r.Keep(std::string("# mes fichiers") + end + "one.txt" + end + r.cache + "\\two.txt" + end +
               "three.txt");
        r.run.RunCleaning();
        for (const char* f : {"one.txt", "two.txt", "three.txt"})
            EXPECT_TRUE(test::Exists(r.cache + "\\" + f)) << f;
        EXPECT_FALSE(test::Exists(r.cache + "\\other.txt"));
        EXPECT_EQ(r.run.KeepList().Entries().size(), 3u);
    }
}

// A keep-list that is there and cannot be read whole stops everything
// before anything goes: a run, a preview and a selection.
TEST(KeepListUnreadable, NothingGoesWithoutIt) {
    struct {
        const char* what;
        std::function<void(HostileRun&)> make;
    } cases[] = {
        {"a link that leads nowhere",
         [](HostileRun& r) {
             ASSERT_TRUE(Sh("ln -s '" + test::UnixPathOf(r.dir / "elsewhere.txt") + "' '" +
                            test::UnixPathOf(r.dir / "garder.txt") + "'\n"));
         }},
        {"a folder", [](HostileRun& r) { test::MakeFolder(r.dir / "garder.txt"); }},
        {"larger than 4 Mo",
         [](HostileRun& r) { r.Keep(std::string(4 * 1024 * 1024, '#') + "\r\nfile.txt\r\n"); }},
        {"a NUL", [](HostileRun& r) { r.Keep(std::string("file.txt\r\n\0\r\n", 13)); }},
        {"not UTF-8", [](HostileRun& r) { r.Keep("C:\\caf\xE9\r\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostileRun r;
        test::MakeFile(r.cache + "\\file.txt");
        test::MakeFile(r.temp + "\\sub\\in.txt");
        TPreviewList list;
        r.run.RunPreview(list);  // before the keep-list went bad
        ASSERT_FALSE(list.Lines.empty());
        c.make(r);

        try {
            r.run.RunCleaning();
            ADD_FAILURE() << "the run went on";
        } catch (const EKeepListError& e) {
            EXPECT_NE(std::string(e.what()).find("garder.txt"), std::string::npos) << e.what();
        }
        TPreviewList again;
        EXPECT_THROW(r.run.RunPreview(again), EKeepListError);
        EXPECT_THROW(r.run.CleanSelection(list), EKeepListError);
        EXPECT_TRUE(test::Exists(r.cache + "\\file.txt"));
        EXPECT_TRUE(test::Exists(r.temp + "\\sub\\in.txt"));
        EXPECT_TRUE(r.moved.empty());
        EXPECT_FALSE(test::Exists(r.dir / "elsewhere.txt"));  // no file made where a link led
    }
}

// Options held open by another program, or a link that leads nowhere, are
// not read as "no options": the run says it could not start.
TEST(OptionsUnreadable, TheRunDoesNotStart) {
    {
        HostileRun r;
        test::MakeFile(r.cache + "\\file.txt");
        HANDLE held = ::CreateFileA(r.run.OptionsPath.c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        try {
            r.run.RunCleaning();
            ADD_FAILURE() << "the run went on";
        } catch (const EOptionsError& e) {
            EXPECT_NE(std::string(e.what()).find("options.ini"), std::string::npos) << e.what();
        }
        TPreviewList list;
        EXPECT_THROW(r.run.RunPreview(list), ERunNotStarted);
        ::CloseHandle(held);
        EXPECT_FALSE(test::Exists(r.dir / "balayo.log"));
        r.run.RunCleaning();  // once it can be read again
        EXPECT_FALSE(test::Exists(r.cache + "\\file.txt"));
    }
    {
        HostileRun r;
        ::DeleteFileA(r.run.OptionsPath.c_str());
        ASSERT_TRUE(Sh("ln -s '" + test::UnixPathOf(r.dir / "elsewhere.ini") + "' '" +
                       test::UnixPathOf(r.run.OptionsPath) + "'\n"));
        EXPECT_THROW(r.run.RunCleaning(), EOptionsError);
        EXPECT_FALSE(test::Exists(r.dir / "elsewhere.ini"));
    }
}

// "Nettoyer la sélection" acts only on what is still as the preview saw it.
TEST(SelectionChanges, WhatChangedSinceThePreviewStays) {
    HostileRun r;
    test::MakeFile(r.cache + "\\same.txt", 10);
    test::MakeFile(r.cache + "\\rewritten.txt", 10);
    test::MakeFile(r.cache + "\\keptsince.txt", 10);
    test::MakeFile(r.temp + "\\quiet\\a.txt", 10);
    test::MakeFile(r.temp + "\\grown\\a.txt", 10);
    test::MakeFile(r.temp + "\\linked\\a.txt", 10);
    test::MakeFolder(r.temp + "\\linked\\d");
    test::MakeFile(r.temp + "\\keptin\\a.txt", 10);
    test::MakeFolder(r.temp + "\\keptin\\empty");
    test::MakeFile(r.dir / "outside\\precious.txt", 10);
    TPreviewList list;
    r.run.RunPreview(list);

    // Rewritten with other bytes of the same size, at another time.
    test::WriteAll(r.cache + "\\rewritten.txt", "0123456789");
    FILETIME old = {0x10000000, 0x01D00000};
    HANDLE h = ::CreateFileA((r.cache + "\\rewritten.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ::SetFileTime(h, nullptr, nullptr, &old);
    ::CloseHandle(h);
    // Something new in a folder; an empty folder become a link of the same
    // name; things kept since.
    test::MakeFile(r.temp + "\\grown\\new.txt", 1);
    ::RemoveDirectoryA((r.temp + "\\linked\\d").c_str());
    ASSERT_TRUE(test::MakeUnixLink(r.temp + "\\linked\\d", r.dir / "outside"));
    r.Keep(r.cache + "\\keptsince.txt\r\n" + r.temp + "\\keptin\\empty\\\r\n");

    r.run.CleanSelection(list);

    EXPECT_FALSE(test::Exists(r.cache + "\\same.txt"));
    EXPECT_TRUE(test::Exists(r.cache + "\\rewritten.txt"));
    EXPECT_TRUE(test::Exists(r.cache + "\\keptsince.txt"));
    EXPECT_TRUE(r.Moved("quiet"));
    EXPECT_FALSE(r.Moved("grown"));
    EXPECT_FALSE(r.Moved("linked"));
    EXPECT_FALSE(r.Moved("keptin"));
    EXPECT_TRUE(test::Exists(r.dir / "outside\\precious.txt"));
    EXPECT_EQ(r.run.ChangedCount, 5);
    const std::string journal = r.Journal();
    EXPECT_NE(journal.find(Utf8(L"rewritten.txt\ta chang\u00e9 depuis l'aper\u00e7u")), std::string::npos)
        << journal;
}

// A kept folder that is empty still keeps the temporary subfolder that holds
// it out of the recycle bin; a subfolder whose name ends in a dot or a blank
// is never handed to the shell (which would read it as its look-alike).
TEST(TemporarySubfolders, KeptEmptyFoldersAndTrimmedNamesStay) {
    HostileRun r;
    test::MakeFolder(r.temp + "\\holder\\empty");
    test::MakeFile(r.temp + "\\plain\\a.txt");
    test::MakeFile(r.temp + "\\look\\a.txt");
    ASSERT_TRUE(Sh("cd '" + test::UnixPathOf(r.temp) + "'\nmkdir 'look.' 'blank '\n"));
    r.Keep(r.temp + "\\holder\\empty\\\r\n");
    r.run.RunCleaning();
    EXPECT_TRUE(r.Moved("plain"));
    EXPECT_TRUE(r.Moved("look"));
    EXPECT_FALSE(r.Moved("holder"));
    EXPECT_TRUE(test::Exists(r.temp + "\\holder\\empty"));
    for (const std::wstring& m : r.moved) {
        EXPECT_NE(m.back(), L'.') << win::Narrow(m);
        EXPECT_NE(m.back(), L' ') << win::Narrow(m);
    }
}

// The attributes of a file are those of all its names: a read-only file
// that is also kept elsewhere under another name keeps its bit, and the name
// in the cleaned folder stays with it.
TEST(HardLinks, AKeptReadOnlyFileKeepsItsBitThroughAnotherName) {
    HostileRun r;
    test::MakeFile(r.dir / "kept\\precious.txt", 10, FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(Sh("ln '" + test::UnixPathOf(r.dir / "kept\\precious.txt") + "' '" +
                   test::UnixPathOf(r.cache + "\\twin.txt") + "'\n"));
    test::MakeFile(r.cache + "\\alone.txt", 10, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    r.Keep(r.dir / "kept\\\r\n");
    r.run.RunCleaning();
    EXPECT_TRUE(::GetFileAttributesA((r.dir / "kept\\precious.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(test::Exists(r.cache + "\\twin.txt"));
    EXPECT_FALSE(test::Exists(r.cache + "\\alone.txt"));  // one name: its bits go with it
    EXPECT_NE(r.Journal().find("plusieurs noms"), std::string::npos);
    ::SetFileAttributesA((r.dir / "kept\\precious.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Names the system spells its own way: a name of 255 characters and a path
// longer than MAX_PATH are removed as themselves, and told as removed only
// when they are gone; none is called a link.
TEST(LongNames, AreRemovedAndToldAsTheyAre) {
    HostileRun r;
    const std::string name255(255, 'n');
    std::string deep;
    for (int i = 0; i < 4; ++i) deep += std::string(80, static_cast<char>('a' + i)) + "/";
    ASSERT_TRUE(Sh("cd '" + test::UnixPathOf(r.cache) + "'\necho x >'" + name255 + "'\nmkdir -p '" +
                   deep + "'\necho x >'" + deep + "deep.txt'\n"));
    r.run.RunCleaning();
    EXPECT_EQ(r.run.FileCount, 2);
    EXPECT_EQ(r.run.NotRemovedCount, 0);
    EXPECT_FALSE(ExistsW(r.Cache() + L"\\" + win::Widen(name255)));
    const std::string journal = r.Journal();
    EXPECT_EQ(journal.find("lien"), std::string::npos) << journal;
    EXPECT_NE(journal.find(name255 + "\t2"), std::string::npos);
}

// A removal that fails once the file is open (a program's image mapped by
// a running program) gives the file its attributes back and counts nothing.
TEST(LateFailure, GivesTheAttributesBackAndIsNotCounted) {
    HostileRun r;
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string image = r.cache + "\\running.exe";
    ASSERT_TRUE(::CopyFileA(self, image.c_str(), FALSE));
    ::SetFileAttributesA(image.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    HANDLE file = ::CreateFileA(image.c_str(), GENERIC_READ | GENERIC_EXECUTE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = ::CreateFileMappingA(file, nullptr, PAGE_READONLY | SEC_IMAGE, 0, 0, nullptr);
    ::CloseHandle(file);
    ASSERT_TRUE(mapping);
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_TRUE(view);

    r.run.RunCleaning();

    EXPECT_TRUE(test::Exists(image));
    EXPECT_EQ(::GetFileAttributesA(image.c_str()) & 0x7u,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(r.run.FileCount, 0);
    EXPECT_EQ(r.run.NotRemovedCount, 1);
    ::UnmapViewOfFile(view);
    ::CloseHandle(mapping);
    ::SetFileAttributesA(image.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The walker reports no name made only of dots and blanks: joined to its
// folder, such a name would be read as the folder itself or its parent.
TEST(CraftedNames, NamesOfDotsAndBlanksAreNeverReported) {
    HostileRun r;
    test::MakeFile(r.cache + "\\real.txt");
    ASSERT_TRUE(Sh("cd '" + test::UnixPathOf(r.cache) + "'\necho x >'...'\necho x >'   '\necho x >' . '\n"));
    std::vector<std::wstring> reported;
    auto handler = r.run.ScruteDossier1.OnFichier;
    r.run.ScruteDossier1.OnFichier = [&](TScruteDossier* s, const std::string& n) {
        reported.push_back(s->CurrentNameW());
        handler(s, n);
    };
    r.run.RunCleaning();
    EXPECT_EQ(reported, std::vector<std::wstring>{L"real.txt"});
    EXPECT_TRUE(Sh("cd '" + test::UnixPathOf(r.cache) + "'\ntest -f '...' && test -f '   ' && test -f ' . '\n"));
}
