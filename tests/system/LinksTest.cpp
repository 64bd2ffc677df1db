// Shortcuts made through Wine's own shell link object, in folders that the
// registry names; the folder values point at throwaway folders for the time
// of each test and are put back afterwards.
#include "system/Links.h"

#include "support/TestSupport.h"
#include "system/SavedRegistryValue.h"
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

struct Place {
    const char* what;
    TLinkOutcome (*make)();
    const char* key;
    const char* value;
    const char* refusalWord;  // in the message for a missing folder; null: no message
};

const Place kPlaces[] = {
    {"desktop", DesktopShortcut, kShellFolders, "DeskTop", "bureau"},
    {"start menu", StartMenuShortcut, kShellFolders, "Start Menu", "menu Démarrer"},
    {"quick launch", QuickLaunchShortcut, kMapGroups, "Quick Launch", nullptr},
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

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Place& p : kPlaces)
            saved_.push_back(
                std::make_unique<test::SavedRegistryValue>(HKEY_USERS, p.key, p.value));
        // Relative paths and a folder made of "" would be taken from here.
        char cwd[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, cwd);
        oldCwd_ = cwd;
        ::SetCurrentDirectoryA(cwd_.Path().c_str());
        test::ShownBoxes().clear();
    }
    void TearDown() override {
        ::SetCurrentDirectoryA(oldCwd_.c_str());
        saved_.clear();
    }
    const test::SavedRegistryValue& Saved(const Place& p) const {
        return *saved_[&p - kPlaces];
    }

    test::TempDir cwd_{"links-cwd"};
    std::string oldCwd_;
    std::vector<std::unique_ptr<test::SavedRegistryValue>> saved_;
};

TEST_F(LinksTest, MadeInTheFolderThatTheRegistryNames) {
    for (const Place& p : kPlaces) {
        for (const char* tail : {"", "\\"}) {
            SCOPED_TRACE(std::string(p.what) + " folder ending with '" + tail + "'");
            test::TempDir dir("links");
            Saved(p).Set(dir.Path() + tail);

            EXPECT_EQ(p.make(), TLinkOutcome::Made);

            EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{kLinkName});
            LinkRead link = ReadLink(dir / kLinkName);
            EXPECT_TRUE(link.loaded);
            EXPECT_EQ(win::LowerCase(link.target), win::LowerCase(win::ProgramFileName()));
            EXPECT_EQ(link.arguments, "");
            EXPECT_TRUE(test::ShownBoxes().empty());
        }
    }
}

TEST_F(LinksTest, MadeTwiceLeavesOneFileReplaced) {
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.what);
        test::TempDir dir("links");
        Saved(p).Set(dir.Path());
        // Something that is not a link stands where the shortcut goes.
        test::WriteAll(dir / kLinkName, "pas un raccourci");

        EXPECT_EQ(p.make(), TLinkOutcome::Made);
        EXPECT_EQ(p.make(), TLinkOutcome::Made);

        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{kLinkName});
        EXPECT_TRUE(ReadLink(dir / kLinkName).loaded);
        EXPECT_NE(test::ReadAll(dir / kLinkName), "pas un raccourci");
    }
}

// Without a folder, "" + "\" made absolute would be the root of the current
// drive: nothing may be made there nor here.
TEST_F(LinksTest, NoFolderMakesNothing) {
    const std::string driveRoot = cwd_.Path().substr(0, 3);
    for (const Place& p : kPlaces) {
        for (bool present : {false, true}) {
            SCOPED_TRACE(std::string(p.what) + (present ? ", empty value" : ", no value"));
            test::ShownBoxes().clear();
            if (present)
                Saved(p).Set("");
            else
                Saved(p).Remove();

            TLinkOutcome made = p.make();

            EXPECT_TRUE(FilesIn(cwd_.Path()).empty());
            EXPECT_FALSE(test::Exists(driveRoot + kLinkName));
            if (p.refusalWord) {
                EXPECT_EQ(made, TLinkOutcome::NoFolder);
                ASSERT_EQ(test::ShownBoxes().size(), 1u);
                EXPECT_NE(test::ShownBoxes()[0].text.find(p.refusalWord), std::string::npos)
                    << test::ShownBoxes()[0].text;
                EXPECT_EQ(test::ShownBoxes()[0].caption, "Balayo 2001");
            } else {
                EXPECT_EQ(made, TLinkOutcome::NoQuickLaunch);
                EXPECT_TRUE(test::ShownBoxes().empty());
            }
        }
    }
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
