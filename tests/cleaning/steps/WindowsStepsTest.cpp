#include "cleaning/CleaningRun.h"
#include "cleaning/JumpLists.h"
#include "cleaning/steps/Steps.h"
#include "support/SavedRegistryKey.h"
#include "support/UserShellFolder.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Clipboard.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Numbers.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kQuickAccess = "f01b4d95cf55d32a.automaticDestinations-ms";
constexpr int64_t kHour = 60LL * 60 * 10000000;  // in FILETIME units
constexpr int64_t kDay = 24 * kHour;

int64_t Now() {
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    return (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Gives a file its times of making and of last writing, `made` and `written`
// ago.
void SetAge(const std::string& path, int64_t made, int64_t written) {
    win::UniqueFile f(::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(f) << path;
    auto ft = [](int64_t t) {
        FILETIME r;
        r.dwLowDateTime = static_cast<DWORD>(t);
        r.dwHighDateTime = static_cast<DWORD>(t >> 32);
        return r;
    };
    const FILETIME c = ft(Now() - made), w = ft(Now() - written);
    ASSERT_TRUE(::SetFileTime(f.get(), &c, nullptr, &w));
}

// The journal's lines (UTF-8) that hold this text (written as the program's
// texts are).
std::vector<std::string> JournalLinesWith(const std::string& journal, const std::string& text) {
    const std::string utf8 = win::NarrowUtf8(win::Widen(text));
    std::vector<std::string> found;
    for (const std::string& l : test::Lines(test::ReadAll(journal)))
        if (l.find(utf8) != std::string::npos) found.push_back(l);
    return found;
}

struct WindowsStepsTest : ::testing::Test {
    test::TempDir dir{"wintraces"};
    TCleaningRun run;
    int recentCleared = 0;

    void SetUp() override {
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "drive\\";
        test::MakeFolder(dir / "drive");
        run.Shell.UserTemp = win::Widen(dir / "usertemp");
        test::MakeFolder(dir / "usertemp");
        run.Shell.ClearRecentDocuments = [this] { ++recentCleared; };
        // The system's bins and lists are tested apart.
        run.Shell.QueryRecycleBin = [](TRecycleBinContent&) { return false; };
        run.Shell.EmptyRecycleBin = [] { return false; };
    }
    void TearDown() override { CleanOptions = TCleanOptions(); }
    void Options(const std::string& body) { test::WriteAll(dir / "options.ini", body); }
    void Choices(const std::string& body) { test::WriteAll(dir / "navigateurs.ini", body); }
    // Only the steps of these names.
    void Only(std::vector<std::string> names) {
        test::DropSteps(run, [names](const TStep& s) {
            return std::find(names.begin(), names.end(), s.Name()) == names.end();
        });
    }
};

}  // namespace

TEST(JumpLists, AreToldByTheirNames) {
    const std::pair<const wchar_t*, std::pair<bool, bool>> cases[] = {
        {L"f01b4d95cf55d32a.automaticDestinations-ms", {true, true}},
        {L"F01B4D95CF55D32A.AUTOMATICDESTINATIONS-MS", {true, true}},
        {L"5f7b5f1e01b83767.automaticDestinations-ms", {false, true}},
        {L"28c8b86deab549a1.customDestinations-ms", {false, true}},
        {L"f01b4d95cf55d32a.customDestinations-ms", {false, true}},
        {L"f01b4d95cf55d32a.automaticDestinations-ms.lnk", {false, false}},
        {L".automaticDestinations-ms", {false, false}},
        {L"lettre.doc.lnk", {false, false}},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsQuickAccessList(name), expected.first) << win::Narrow(name);
        EXPECT_EQ(IsJumpList(name), expected.second) << win::Narrow(name);
    }
}

// Quick Access's list (the folders the user pinned) survives every run,
// whatever reaches it: the Recent folder, the sweep with the jump lists'
// own pattern, every Windows choice on. The other jump lists go only with
// ListesDeSaut=1; the shortcuts go in every case.
TEST_F(WindowsStepsTest, QuickAccessIsNeverRemovedAndJumpListsOnlyWhenChosen) {
    const std::string recent = dir / "drive\\Recent";
    const std::string pinned = recent + "\\AutomaticDestinations\\" + kQuickAccess;
    const std::string automatic = recent + "\\AutomaticDestinations\\5f7b5f1e01b83767.automaticDestinations-ms";
    const std::string custom = recent + "\\CustomDestinations\\28c8b86deab549a1.customDestinations-ms";
    const std::string shortcut = recent + "\\lettre.doc.lnk";
    struct {
        const char* name;
        bool recentTarget, sweep, jumpLists;
    } cases[] = {
        {"the Recent folder", true, false, false},
        {"the Recent folder, jump lists chosen", true, false, true},
        {"the sweep", false, true, false},
        {"the sweep, jump lists chosen", false, true, true},
        {"both", true, true, false},
        {"both, jump lists chosen", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& f : {pinned, automatic, custom, shortcut}) test::MakeFile(f, 10);
        Options(std::string("[Dossiers]\r\n") + (c.recentTarget ? "Recent=" + recent + "\r\n" : "") +
                "[Fichiers]\r\n" +
                (c.sweep ? "xt1=*.automaticDestinations-ms\r\nxt2=*.customDestinations-ms\r\n"
                           "xt3=*.lnk\r\n"
                         : ""));
        Choices(std::string("[Windows]\r\nCorbeille=1\r\nExplorateur=0\r\nPressePapiers=1\r\nTempAge=0\r\n") +
                "ListesDeSaut=" + (c.jumpLists ? "1" : "0") + "\r\n");

        TPreviewList list;
        run.RunPreview(list);
        size_t files = 0;
        for (const TPreviewLine& l : list.Lines) {
            if (l.Kind != TPreviewKind::File) continue;
            ++files;
            EXPECT_EQ(l.Text.find(win::Widen(kQuickAccess)), std::wstring::npos);
        }
        EXPECT_EQ(files, c.jumpLists ? 3u : 1u);

        recentCleared = 0;
        run.RunCleaning();
        EXPECT_TRUE(test::Exists(pinned));
        EXPECT_EQ(test::Exists(automatic), !c.jumpLists);
        EXPECT_EQ(test::Exists(custom), !c.jumpLists);
        EXPECT_FALSE(test::Exists(shortcut));
        // The shell's own list is cleared after the Recent folder only.
        EXPECT_EQ(recentCleared, c.recentTarget ? 1 : 0);
    }
}

// A selection of the preview removes neither: not Quick Access's list, not
// a jump list that is not chosen, even when the list names them.
TEST_F(WindowsStepsTest, ASelectionLeavesThemToo) {
    const std::string recent = dir / "Recent";
    const std::string pinned = recent + "\\AutomaticDestinations\\" + kQuickAccess;
    const std::string automatic = recent + "\\AutomaticDestinations\\5f7b5f1e01b83767.automaticDestinations-ms";
    const std::string shortcut = recent + "\\lettre.doc.lnk";
    for (const std::string& f : {pinned, automatic, shortcut}) test::MakeFile(f, 10);
    Options("[Dossiers]\r\nRecent=" + recent + "\r\n");
    for (bool jumpLists : {false, true}) {
        SCOPED_TRACE(jumpLists);
        Choices(std::string("[Windows]\r\nListesDeSaut=") + (jumpLists ? "1" : "0") + "\r\n");
        TPreviewList list;
        list.Steps.push_back(kFolderStepTexts[2]);
        for (const std::string& f : {pinned, automatic, shortcut}) {
            WIN32_FILE_ATTRIBUTE_DATA a = {};
            ASSERT_TRUE(::GetFileAttributesExA(f.c_str(), GetFileExInfoStandard, &a));
            TPreviewLine l;
            l.Path = win::WithLongPrefix(win::Widen(f));
            l.Text = win::Widen(f);
            l.Size = 10;
            l.WriteTime = (static_cast<int64_t>(a.ftLastWriteTime.dwHighDateTime) << 32) |
                          a.ftLastWriteTime.dwLowDateTime;
            list.Lines.push_back(l);
        }
        run.CleanSelection(list);
        EXPECT_TRUE(test::Exists(pinned));
        EXPECT_EQ(test::Exists(automatic), !jumpLists);
        EXPECT_FALSE(test::Exists(shortcut));
        test::MakeFile(shortcut, 10);
    }
}

// Each of Explorer's lists loses its values (its subkeys' too, for the
// lists kept by file type), and keeps its keys; one preview line and one
// journal line each, with its count. A list that is not Explorer's stays.
TEST_F(WindowsStepsTest, ExplorerListsLoseTheirValuesAndKeepTheirKeys) {
    const std::string explorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
    std::vector<std::unique_ptr<test::SavedRegistryKey>> saved;
    for (const TExplorerList& l : kExplorerLists)
        saved.push_back(std::make_unique<test::SavedRegistryKey>(HKEY_CURRENT_USER, l.Key));
    test::SavedRegistryKey other(HKEY_CURRENT_USER, explorer + "\\BalayoTestOther");
    auto set = [](const std::string& key, const char* name) {
        win::UniqueKey h;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, h.put(), nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(h.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    };
    auto values = [](const std::string& key) {
        win::UniqueKey h;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, h.put()) != ERROR_SUCCESS)
            return -1;  // no key
        DWORD n = 0;
        ::RegQueryInfoKeyA(h.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &n,
                           nullptr, nullptr, nullptr, nullptr);
        return static_cast<int>(n);
    };
    auto make = [&] {
        for (const TExplorerList& l : kExplorerLists) {
            ::SHDeleteKeyA(HKEY_CURRENT_USER, l.Key);
            for (const char* v : {"a", "b", "MRUList"}) set(l.Key, v);
            set(std::string(l.Key) + "\\txt", "0");
        }
        set(explorer + "\\BalayoTestOther", "a");
    };
    Options("[Dossiers]\r\n");
    Only({kStepExplorerLists});

    make();
    TPreviewList list;
    run.RunPreview(list);
    ASSERT_EQ(list.Lines.size(), kExplorerLists.size());
    for (size_t i = 0; i < kExplorerLists.size(); ++i) {
        const TExplorerList& l = kExplorerLists[i];
        SCOPED_TRACE(l.Key);
        EXPECT_EQ(list.Lines[i].Trace, l.Trace);
        EXPECT_EQ(list.Lines[i].Size, l.Subkeys ? 4 : 3);
        EXPECT_EQ(values(l.Key), 3);  // a preview changes nothing
    }

    run.RunCleaning();
    for (const TExplorerList& l : kExplorerLists) {
        SCOPED_TRACE(l.Key);
        EXPECT_EQ(values(l.Key), 0);
        EXPECT_EQ(values(std::string(l.Key) + "\\txt"), l.Subkeys ? 0 : 1);
        const std::string count = l.Subkeys ? "\t4\t" : "\t3\t";
        const auto lines = JournalLinesWith(dir / "balayo.log", std::string("\tvidé\t") + kStepExplorerLists +
                                                                    count + l.Words);
        EXPECT_EQ(lines.size(), 1u);
    }
    EXPECT_EQ(values(explorer + "\\BalayoTestOther"), 1);

    // Each preview line clears its own list only.
    make();
    for (size_t i = 0; i < list.Lines.size(); ++i) list.Lines[i].Checked = i == 2;
    run.CleanSelection(list);
    for (const TExplorerList& l : kExplorerLists)
        EXPECT_EQ(values(l.Key), l.Trace == list.Lines[2].Trace ? 0 : 3) << l.Key;

    // Explorateur=0: nothing.
    make();
    Choices("[Windows]\r\nExplorateur=0\r\n");
    run.RunCleaning();
    for (const TExplorerList& l : kExplorerLists) EXPECT_EQ(values(l.Key), 3) << l.Key;
}

namespace {

void PutOnClipboard(UINT format, const void* data, size_t size) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(::GlobalLock(mem), data, size);
    ::GlobalUnlock(mem);
    EXPECT_TRUE(::SetClipboardData(format, mem));
    ::CloseClipboard();
}

int ClipboardFormats() {
    if (!::OpenClipboard(nullptr)) return -1;
    const int n = ::CountClipboardFormats();
    ::CloseClipboard();
    return n;
}

}  // namespace

// The clipboard holding text is emptied; holding something the program
// cannot name (a format of its own to some program, or no standard format
// at all), it stays and a line says so.
TEST_F(WindowsStepsTest, TheClipboardIsEmptiedUnlessItsContentCannotBeNamed) {
    const wchar_t text[] = L"mot de passe";
    const UINT own = ::RegisterClipboardFormatW(L"Balayo.Essai");
    const UINT html = ::RegisterClipboardFormatW(L"HTML Format");
    const char bytes[] = "<b>x</b>";
    struct {
        const char* name;
        std::vector<UINT> formats;
        bool emptied;
        const char* line;
    } cases[] = {
        {"text", {CF_UNICODETEXT}, true, "contenu du presse-papiers\xA0: texte"},
        {"text and a format it does not know", {CF_UNICODETEXT, own}, false,
         "des données que Balayo ne sait pas nommer\xA0: le presse-papiers reste tel quel"},
        {"a known registered format, no standard one", {html}, false,
         "des données que Balayo ne sait pas nommer\xA0: le presse-papiers reste tel quel"},
    };
    Options("[Dossiers]\r\n");
    Choices("[Windows]\r\nPressePapiers=1\r\n");
    Only({kStepClipboard});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        for (UINT f : c.formats) {
            HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
            memcpy(::GlobalLock(mem), f == CF_UNICODETEXT ? static_cast<const void*>(text) : bytes,
                   f == CF_UNICODETEXT ? sizeof text : sizeof bytes);
            ::GlobalUnlock(mem);
            EXPECT_TRUE(::SetClipboardData(f, mem));
        }
        ::CloseClipboard();
        const int before = ClipboardFormats();
        ASSERT_GT(before, 0);

        TPreviewList list;
        run.RunPreview(list);
        ASSERT_EQ(list.Lines.size(), 1u);
        EXPECT_EQ(list.Lines[0].Trace, TTraceStep::Clipboard);
        EXPECT_EQ(list.Lines[0].Text, win::Widen(c.line));
        EXPECT_EQ(ClipboardFormats(), before);

        run.RunCleaning();
        EXPECT_EQ(ClipboardFormats(), c.emptied ? 0 : before);
        EXPECT_EQ(JournalLinesWith(dir / "balayo.log", std::string(c.emptied ? "\tvidé\t" : "\tlaissé\t") +
                                                           kStepClipboard)
                      .size(),
                  1u);
        ::DeleteFileA((dir / "balayo.log").c_str());
    }
    PutOnClipboard(CF_UNICODETEXT, text, sizeof text);
    Choices("[Windows]\r\nPressePapiers=0\r\n");
    run.RunCleaning();
    EXPECT_GT(ClipboardFormats(), 0);
}

// The recycle bin as Wine's shell keeps it: a file moved there by the shell
// is counted in the preview (with the size), and goes when the bin is
// emptied. (Wine 8 counts the folders in its bin without their size, and
// its emptying leaves folders' contents behind: only files are checked.)
TEST_F(WindowsStepsTest, TheRecycleBinIsCountedAndEmptied) {
    run.Shell.QueryRecycleBin = QueryRecycleBin;
    run.Shell.EmptyRecycleBin = EmptyRecycleBin;
    TRecycleBinContent start;
    ASSERT_TRUE(QueryRecycleBin(start));
    test::MakeFile(dir / "jete.txt", 1000);
    std::string from = dir / "jete.txt";
    from.push_back('\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    ASSERT_EQ(::SHFileOperationA(&op), 0);
    ASSERT_FALSE(test::Exists(dir / "jete.txt"));
    TRecycleBinContent before;
    ASSERT_TRUE(QueryRecycleBin(before));
    EXPECT_EQ(before.Items, start.Items + 1);
    EXPECT_EQ(before.Bytes, start.Bytes + 1000);

    Options("[Dossiers]\r\n");
    Choices("[Windows]\r\nCorbeille=1\r\n");
    Only({kStepRecycleBin});
    TPreviewList list;
    run.RunPreview(list);
    ASSERT_EQ(list.Lines.size(), 1u);
    EXPECT_EQ(list.Lines[0].Trace, TTraceStep::RecycleBin);
    EXPECT_EQ(list.Lines[0].Size, before.Items);
    EXPECT_EQ(list.Lines[0].Text,
              win::Widen(win::CountText(before.Items, "élément", "éléments") + ", " +
                         win::SizeText(before.Bytes)));
    run.RunCleaning();
    TRecycleBinContent after;
    ASSERT_TRUE(QueryRecycleBin(after));
    EXPECT_LT(after.Items, before.Items);
    EXPECT_EQ(after.Bytes, 0);
    EXPECT_EQ(JournalLinesWith(dir / "balayo.log", std::string("\tvidé\tCorbeille\t") +
                                                       std::to_string(before.Items) + "\t")
                  .size(),
              1u);
}

// The step's logic, whatever the shell answers: an empty bin is left alone,
// a bin that cannot be counted is still offered, a bin that could not be
// emptied is told.
TEST_F(WindowsStepsTest, TheRecycleBinStepFollowsWhatTheShellAnswers) {
    struct {
        const char* name;
        bool known;
        int64_t items;
        bool emptied;
        int64_t lineCount;  // -2: no line
        int empties;
        const char* journal;
    } cases[] = {
        {"holding 3", true, 3, true, 3, 1, "\tvidé\tCorbeille\t3\t3 éléments, 2 ko"},
        {"empty", true, 0, true, -2, 0, nullptr},
        {"not counted", false, 0, true, -1, 1, "\tvidé\tCorbeille\t-1\tcontenu inconnu"},
        {"not emptied", true, 3, false, 3, 1, "\tlaissé\tCorbeille\t3\tla corbeille n'a pas pu être vidée"},
    };
    Options("[Dossiers]\r\n");
    Choices("[Windows]\r\nCorbeille=1\r\n");
    Only({kStepRecycleBin});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int empties = 0;
        run.Shell.QueryRecycleBin = [&](TRecycleBinContent& content) {
            content.Items = c.items;
            content.Bytes = 2048;
            return c.known;
        };
        run.Shell.EmptyRecycleBin = [&] {
            ++empties;
            return c.emptied;
        };
        TPreviewList list;
        run.RunPreview(list);
        if (c.lineCount == -2) {
            EXPECT_TRUE(list.Lines.empty());
        } else {
            ASSERT_EQ(list.Lines.size(), 1u);
            EXPECT_EQ(list.Lines[0].Size, c.lineCount);
        }
        EXPECT_EQ(empties, 0);
        ::DeleteFileA((dir / "balayo.log").c_str());
        run.RunCleaning();
        EXPECT_EQ(empties, c.empties);
        const auto corbeille = JournalLinesWith(dir / "balayo.log", "\tCorbeille\t");
        ASSERT_EQ(corbeille.size(), c.journal ? 1u : 0u);
        if (c.journal) {
            EXPECT_NE(corbeille[0].find(win::NarrowUtf8(win::Widen(c.journal))), std::string::npos)
                << corbeille[0];
        }
    }
}

// A file's age is the newest of its making and its last writing: an
// installer's file, written long ago, is new in the temporary folder. (Wine
// keeps no time of making apart from the last writing: this is tested here
// only.)
TEST(UserTemp, AFileIsAsOldAsItsNewestTime) {
    const int64_t now = 1000 * kDay;
    struct {
        int64_t written, made;
        int days;
        bool older;
    } cases[] = {
        {now - 3 * kDay, now - 3 * kDay, 1, true},
        {now - 3 * kDay, now - 3 * kDay, 3, true},
        {now - 3 * kDay + 1, now - 3 * kDay, 3, false},
        {now - 400 * kDay, now - kHour, 1, false},   // extracted an hour ago
        {now - kHour, now - 400 * kDay, 1, false},   // written an hour ago
        {now - kHour, now - kHour, 0, true},          // 0: every file
        {now + kDay, now + kDay, 0, true},
        {now + kDay, now + kDay, 1, false},           // a time ahead of the clock
    };
    for (const auto& c : cases)
        EXPECT_EQ(OlderThanDays(c.written, c.made, now, c.days), c.older)
            << (now - c.written) / kHour << " h, " << (now - c.made) / kHour << " h, " << c.days;
}

// The user's temporary folder (here a test folder in its place): what was
// made or written less than TempAge days ago stays, and so does a file in
// use; through the run's walk, the keep-list holds. The options' Temp value
// naming that folder, or the Windows folder's TEMP, brings this walk in
// place of the folder's plain walk and its subfolders' move.
TEST_F(WindowsStepsTest, TheUserTemporaryFilesGoByAge) {
    const std::string temp = dir / "usertemp";
    const std::string old = temp + "\\old.tmp", young = temp + "\\setup\\young.tmp", deepOld = temp + "\\setup\\old.log",
                      busy = temp + "\\busy.tmp", kept = temp + "\\kept.doc";
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const std::string windowsTemp = win::Narrow(windows) + "\\TEMP";
    struct {
        const char* name;
        std::string tempValue;
        const char* age;
        bool oldGone, youngGone;
    } cases[] = {
        {"default: one day", temp, "", true, false},
        {"two days", temp, "TempAge=2\r\n", true, false},
        {"five days", temp, "TempAge=5\r\n", false, false},
        {"every file", temp, "TempAge=0\r\n", true, true},
        {"the Windows folder's TEMP means the user's", windowsTemp, "", true, false},
    };
    test::WriteAll(dir / "garder.txt", "*.doc\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& f : {old, young, deepOld, busy, kept}) test::MakeFile(f, 10);
        SetAge(old, 3 * kDay, 3 * kDay);
        SetAge(young, kHour, kHour);
        SetAge(deepOld, 3 * kDay, 3 * kDay);
        SetAge(busy, 3 * kDay, 3 * kDay);
        SetAge(kept, 3 * kDay, 3 * kDay);
        win::UniqueFile held(::CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
        Options("[Dossiers]\r\nTemp=" + c.tempValue + "\r\n");
        Choices(std::string("[Windows]\r\n") + c.age);

        TPreviewList list;
        run.RunPreview(list);
        EXPECT_TRUE(std::none_of(list.Steps.begin(), list.Steps.end(),
                                 [](const std::string& s) { return s == kStepTempFolders; }));

        ::DeleteFileA((dir / "balayo.log").c_str());
        run.RunCleaning();
        EXPECT_EQ(test::Exists(old), !c.oldGone);
        EXPECT_EQ(test::Exists(deepOld), !c.oldGone);
        EXPECT_EQ(test::Exists(young), !c.youngGone);
        EXPECT_TRUE(test::Exists(busy));
        EXPECT_TRUE(test::Exists(kept));
        EXPECT_TRUE(test::Exists(temp + "\\setup"));  // folders stay
        EXPECT_EQ(run.InUseCount, c.oldGone ? 1 : 0);
        EXPECT_EQ(JournalLinesWith(dir / "balayo.log", "fichiers en cours d'utilisation laissés en place").size(),
                  c.oldGone ? 1u : 0u);
        EXPECT_EQ(JournalLinesWith(dir / "balayo.log", "fichiers récents laissés en place").size(),
                  c.youngGone ? 0u : 1u);
    }
}

// The shell's own clearing of the recent documents, with the user's Recent
// folder moved to a test folder: Quick Access's list is still there after
// it, as after the run's own walk.
TEST_F(WindowsStepsTest, TheShellsClearingLeavesQuickAccess) {
    const std::string recent = dir / "Recent";
    const std::string pinned = recent + "\\AutomaticDestinations\\" + kQuickAccess;
    test::MakeFile(pinned, 10);
    test::MakeFile(recent + "\\lettre.doc.lnk", 10);
    test::UserShellFolder folder("Recent");
    folder.PointAt(recent);
    test::SavedRegistryKey docs(HKEY_CURRENT_USER,
                                "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs");
    run.Shell = TShellPlaces();
    run.Shell.UserTemp = win::Widen(dir / "usertemp");
    Options("[Dossiers]\r\nRecent=" + recent + "\r\n");
    Only({kFolderStepTexts[2]});
    run.RunCleaning();
    EXPECT_TRUE(test::Exists(pinned));
    EXPECT_FALSE(test::Exists(recent + "\\lettre.doc.lnk"));
}
