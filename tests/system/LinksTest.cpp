// Shortcuts made through Wine's own shell link object. The current user's
// shell folders (as SHGetFolderPathA reads them) and the default user's
// folder values are pointed at throwaway folders for the time of each test
// and put back afterwards; the default user's always point elsewhere than
// the user's own, so a shortcut made from the wrong source lands in the
// wrong folder.
#include "system/Links.h"

#include "support/Planted.h"
#include "support/TestSupport.h"
#include "support/SavedRegistryValue.h"
#include "support/UserShellFolder.h"
#include "win/App.h"
#include "win/Com.h"
#include "win/Errors.h"
#include "win/Handle.h"
#include "win/Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Names in failure reports.
static void PrintTo(TLinkOutcome o, std::ostream* os) {
    const char* names[] = {"Made", "NotSaved", "NameTooLong", "NoFolder", "NoQuickLaunch"};
    *os << names[static_cast<int>(o)];
}

namespace {

const char kShellFolders[] = ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kMapGroups[] = ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";
const char kQuickLaunch[] = "Microsoft\\Internet Explorer\\Quick Launch";

struct Place {
    const char* what;
    TLinkOutcome (*make)();
    const char* userFolder;  // the value of User Shell Folders
    const char* below;       // the shortcut's folder below it, or ""
    const char* defaultKey;  // the default user's value: key and name
    const char* defaultValue;
    TLinkOutcome without;  // when no folder is known
    const char* refusalWord;  // in the message then
};

const Place kPlaces[] = {
    {"desktop", DesktopShortcut, "Desktop", "", kShellFolders, "DeskTop", TLinkOutcome::NoFolder,
     "bureau"},
    {"start menu", StartMenuShortcut, "Start Menu", "", kShellFolders, "Start Menu",
     TLinkOutcome::NoFolder, "menu Démarrer"},
    {"quick launch", QuickLaunchShortcut, "AppData", kQuickLaunch, kMapGroups, "Quick Launch",
     TLinkOutcome::NoQuickLaunch, "lancement rapide"},
};

// What the shell reads back from a link file.
struct LinkRead {
    bool loaded = false;
    std::string target, arguments;
};

LinkRead ReadLink(const std::string& file) {
    LinkRead out;
    win::ComInit com;
    win::ComPtr<IShellLinkA> link;
    win::OleCheck(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkA, link.put_void()));
    win::ComPtr<IPersistFile> persist;
    win::OleCheck(link->QueryInterface(IID_IPersistFile, persist.put_void()));
    wchar_t wide[1024];
    ::MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, 1024);
    if (FAILED(persist->Load(wide, STGM_READ))) return out;
    out.loaded = true;
    char buf[1024] = "";
    if (link->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH) == S_OK) out.target = buf;
    buf[0] = '\0';
    if (SUCCEEDED(link->GetArguments(buf, sizeof buf))) out.arguments = buf;
    return out;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    win::UniqueFind find(::FindFirstFileA((folder + "\\*").c_str(), &fd));
    if (!find) return names;
    do {
        std::string name = fd.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(find.get(), &fd));
    return names;
}

const std::string kLinkName = "Balayo 2001.lnk";

// For every place: the user's folder and the default user's, each a
// throwaway folder of its own.
class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Place& p : kPlaces) {
            Where& w = where_[&p - kPlaces];
            w.user = std::make_unique<test::UserShellFolder>(p.userFolder);
            w.defaultUser =
                std::make_unique<test::SavedRegistryValue>(HKEY_USERS, p.defaultKey, p.defaultValue);
            w.userDir = std::make_unique<test::TempDir>("user");
            w.defaultDir = std::make_unique<test::TempDir>("default");
            w.user->PointAt(w.userDir->Path());
            if (*p.below) test::MakeFolder(UsersFolder(p));
            w.defaultUser->Set(w.defaultDir->Path());
        }
        // Relative paths and a folder made of "" would be taken from here.
        char cwd[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, cwd);
        oldCwd_ = cwd;
        ::SetCurrentDirectoryA(cwd_.Path().c_str());
        test::ShownBoxes().clear();
    }
    void TearDown() override {
        ::SetCurrentDirectoryA(oldCwd_.c_str());
        for (Where& w : where_) w = Where();
    }

    // Where the shortcut of `p` goes when the shell names the user's folder.
    std::string UsersFolder(const Place& p) const {
        const std::string& dir = where_[&p - kPlaces].userDir->Path();
        return *p.below ? dir + "\\" + p.below : dir;
    }
    const std::string& DefaultUsersFolder(const Place& p) const {
        return where_[&p - kPlaces].defaultDir->Path();
    }
    // The shell names no folder for the user: the value names one that does
    // not exist.
    void UserFolderUnknown(const Place& p) const {
        where_[&p - kPlaces].user->PointAt(cwd_ / "gone");
    }
    const test::SavedRegistryValue& DefaultUserValue(const Place& p) const {
        return *where_[&p - kPlaces].defaultUser;
    }

    struct Where {
        std::unique_ptr<test::UserShellFolder> user;
        std::unique_ptr<test::SavedRegistryValue> defaultUser;
        std::unique_ptr<test::TempDir> userDir, defaultDir;
    };
    Where where_[3];
    test::TempDir cwd_{"links-cwd"};
    std::string oldCwd_;
};

void ExpectProgramShortcutIn(const std::string& folder) {
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{kLinkName});
    LinkRead link = ReadLink(folder + "\\" + kLinkName);
    EXPECT_TRUE(link.loaded);
    EXPECT_EQ(win::LowerCase(link.target), win::LowerCase(win::ProgramFileName()));
    EXPECT_EQ(link.arguments, "");
}

TEST_F(LinksTest, MadeInTheUsersOwnFolderAsTheShellNamesIt) {
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.what);

        EXPECT_EQ(p.make(), TLinkOutcome::Made);

        ExpectProgramShortcutIn(UsersFolder(p));
        EXPECT_TRUE(FilesIn(DefaultUsersFolder(p)).empty());
        EXPECT_TRUE(test::ShownBoxes().empty());
    }
}

// Only where the shell names no folder for the user does the default user's
// value count, with or without its final backslash.
TEST_F(LinksTest, WhereTheShellNamesNoFolderTheDefaultUsersValueIsUsed) {
    for (const Place& p : kPlaces) {
        for (const char* tail : {"", "\\"}) {
            SCOPED_TRACE(std::string(p.what) + " folder ending with '" + tail + "'");
            test::TempDir dir("default");
            UserFolderUnknown(p);
            DefaultUserValue(p).Set(dir.Path() + tail);

            EXPECT_EQ(p.make(), TLinkOutcome::Made);

            ExpectProgramShortcutIn(dir.Path());
            EXPECT_TRUE(test::ShownBoxes().empty());
        }
    }
}

TEST_F(LinksTest, MadeTwiceLeavesOneFileReplaced) {
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.what);
        // Something that is not a link stands where the shortcut goes.
        const std::string file = UsersFolder(p) + "\\" + kLinkName;
        test::WriteAll(file, "pas un raccourci");

        EXPECT_EQ(p.make(), TLinkOutcome::Made);
        EXPECT_EQ(p.make(), TLinkOutcome::Made);

        EXPECT_EQ(FilesIn(UsersFolder(p)), std::vector<std::string>{kLinkName});
        EXPECT_TRUE(ReadLink(file).loaded);
        EXPECT_NE(test::ReadAll(file), "pas un raccourci");
    }
}

// What a Linux program or another user planted at the shortcut's name is
// never written through nor replaced: the file it leads to keeps its bytes.
TEST_F(LinksTest, WhatIsPlantedAtTheNameIsLeftAndTold) {
    const Place& p = kPlaces[0];
    for (test::Planted kind : {test::Planted::FileLink, test::Planted::HardLink,
                               test::Planted::DanglingLink, test::Planted::Folder}) {
        SCOPED_TRACE(test::PlantedName(kind));
        test::TempDir outside{"outside"};
        const std::string canary = outside / "canary.txt";
        if (kind != test::Planted::DanglingLink) test::WriteAll(canary, "precieux");
        const std::string file = UsersFolder(p) + "\\" + kLinkName;
        ASSERT_TRUE(test::Plant(kind, file, kind == test::Planted::Folder ? std::string() : canary));
        test::ShownBoxes().clear();

        EXPECT_EQ(p.make(), TLinkOutcome::Refused);

        if (kind == test::Planted::DanglingLink) {
            EXPECT_FALSE(test::Exists(canary));
        } else if (kind != test::Planted::Folder) {
            EXPECT_EQ(test::ReadAll(canary), "precieux");
        }
        ASSERT_EQ(test::ShownBoxes().size(), 1u);
        EXPECT_NE(test::ShownBoxes()[0].text.find(kLinkName), std::string::npos);
        // Only what was planted is there (Wine lists no link to nothing): no
        // half-made shortcut beside it.
        EXPECT_EQ(FilesIn(UsersFolder(p)),
                  kind == test::Planted::DanglingLink ? std::vector<std::string>()
                                                      : std::vector<std::string>{kLinkName});
        test::RunUnixScript("rm -rf '" + test::UnixPathOf(file) + "'\n");
    }
}

// Neither the shell nor the default user's settings name a folder. Without
// one, "" + "\" made absolute would be the root of the current drive:
// nothing may be made there nor here.
TEST_F(LinksTest, NoFolderMakesNothingAndSaysSo) {
    const std::string driveRoot = cwd_.Path().substr(0, 3);
    for (const Place& p : kPlaces) {
        for (bool present : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (present ? ", empty value" : ", no value"));
            test::ShownBoxes().clear();
            UserFolderUnknown(p);
            if (present)
                DefaultUserValue(p).Set("");
            else
                DefaultUserValue(p).Remove();

            EXPECT_EQ(p.make(), p.without);

            EXPECT_TRUE(FilesIn(cwd_.Path()).empty());
            EXPECT_FALSE(test::Exists(driveRoot + kLinkName));
            ASSERT_EQ(test::ShownBoxes().size(), 1u);
            EXPECT_NE(test::ShownBoxes()[0].text.find(p.refusalWord), std::string::npos)
                << test::ShownBoxes()[0].text;
            EXPECT_EQ(test::ShownBoxes()[0].caption, "Balayo 2001");
        }
    }
}

// The user's application data has no quick-launch folder (the bar is gone
// from the system): no shortcut anywhere, no folder made for it, and the
// user is told to pin the program instead. The default user's folder, which
// exists, is not a way round.
TEST_F(LinksTest, WithoutTheUsersQuickLaunchFolderNothingIsMadeAndPinningIsSuggested) {
    const Place& p = kPlaces[2];
    test::RemoveTree(UsersFolder(p));

    EXPECT_EQ(QuickLaunchShortcut(), TLinkOutcome::NoQuickLaunch);

    EXPECT_FALSE(test::Exists(UsersFolder(p)));
    EXPECT_TRUE(FilesIn(DefaultUsersFolder(p)).empty());
    ASSERT_EQ(test::ShownBoxes().size(), 1u);
    const std::string& text = test::ShownBoxes()[0].text;
    EXPECT_NE(text.find("lancement rapide"), std::string::npos) << text;
    EXPECT_NE(text.find("pingler"), std::string::npos) << text;
}

// The link file name goes to the shell in a buffer of 259 units and a NUL.
TEST_F(LinksTest, NameLongerThanTheBufferIsRefused) {
    test::TempDir dir("links");
    const std::string folder = dir.Path() + "\\";
    struct {
        size_t length;  // of the whole link file name
        TLinkOutcome expected;
    } cases[] = {
        {259, TLinkOutcome::Made},
        {260, TLinkOutcome::NameTooLong},
        {5000, TLinkOutcome::NameTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        test::ShownBoxes().clear();
        // Accented letters: one byte and one UTF-16 unit each.
        std::string name(c.length - folder.size() - 4, 'a');
        name.replace(0, 4, "été ");

        EXPECT_EQ(CreateLinkIn(win::ProgramFileName(), folder, name), c.expected);

        bool made = c.expected == TLinkOutcome::Made;
        EXPECT_EQ(test::Exists(folder + name + ".lnk"), made);
        EXPECT_EQ(FilesIn(dir.Path()).size(), made ? 1u : 0u);
        if (made) {
            EXPECT_TRUE(test::ShownBoxes().empty());
            ::DeleteFileA((folder + name + ".lnk").c_str());
        } else {
            ASSERT_EQ(test::ShownBoxes().size(), 1u);
            EXPECT_NE(test::ShownBoxes()[0].text.find("259"), std::string::npos);
        }
    }
}

TEST_F(LinksTest, RelativeTargetAndFolderAreTakenFromTheCurrentFolder) {
    test::MakeFolder(cwd_ / "sub");

    EXPECT_EQ(CreateLinkIn("balayo.exe", "sub\\..\\sub", "x"), TLinkOutcome::Made);

    LinkRead link = ReadLink(cwd_ / "sub\\x.lnk");
    EXPECT_TRUE(link.loaded);
    EXPECT_EQ(win::LowerCase(link.target), win::LowerCase(cwd_ / "balayo.exe"));
}

// A folder that does not exist: the shell refuses to save, nothing is shown.
TEST_F(LinksTest, MissingFolderSavesNothing) {
    EXPECT_EQ(CreateLinkIn(win::ProgramFileName(), cwd_ / "absent", "x"),
              TLinkOutcome::NotSaved);
    EXPECT_FALSE(test::Exists(cwd_ / "absent"));
    EXPECT_TRUE(test::ShownBoxes().empty());
}

}  // namespace
