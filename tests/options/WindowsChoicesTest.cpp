#include "options/WindowsChoices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const TWindowsChoices& c) {
    return std::string("Corbeille=") + (c.RecycleBin ? "1" : "0") +
           " ListesDeSaut=" + (c.JumpLists ? "1" : "0") +
           " Explorateur=" + (c.ExplorerLists ? "1" : "0") +
           " PressePapiers=" + (c.Clipboard ? "1" : "0") + " TempAge=" + std::to_string(c.TempAge);
}

}  // namespace

// Each key as written, its default when it is missing or damaged.
TEST(WindowsChoices, ReadEachKeyOrItsDefault) {
    const std::string defaults = "Corbeille=0 ListesDeSaut=0 Explorateur=1 PressePapiers=0 TempAge=1";
    struct {
        const char* name;
        const char* file;  // nullptr: no file
        std::string expected;
    } cases[] = {
        {"no file", nullptr, defaults},
        {"no section", "[Firefox]\r\nCorbeille=1\r\n", defaults},
        {"empty section", "[Windows]\r\n", defaults},
        {"every key",
         "[Windows]\r\nCorbeille=1\r\nListesDeSaut=1\r\nExplorateur=0\r\nPressePapiers=1\r\nTempAge=7\r\n",
         "Corbeille=1 ListesDeSaut=1 Explorateur=0 PressePapiers=1 TempAge=7"},
        {"any case, blanks around", "[windows]\r\n  corbeille = 1 \r\ntempage= 0\r\n",
         "Corbeille=1 ListesDeSaut=0 Explorateur=1 PressePapiers=0 TempAge=0"},
        {"damaged values",
         "[Windows]\r\nCorbeille=oui\r\nListesDeSaut=2\r\nExplorateur=\r\nPressePapiers=-1\r\nTempAge=-3\r\n",
         defaults},
        {"days that are not a number", "[Windows]\r\nTempAge=3j\r\n", defaults},
        {"days beyond a century", "[Windows]\r\nTempAge=36501\r\n", defaults},
        {"a century of days", "[Windows]\r\nTempAge=36500\r\n",
         "Corbeille=0 ListesDeSaut=0 Explorateur=1 PressePapiers=0 TempAge=36500"},
        {"a number too long", "[Windows]\r\nTempAge=99999999999999999999\r\n", defaults},
    };
    test::TempDir dir{"winchoices"};
    const std::string path = BrowserChoicesPathBeside(dir / "options.ini");
    EXPECT_EQ(path, dir / "navigateurs.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(path.c_str());
        if (c.file) test::WriteAll(path, c.file);
        EXPECT_EQ(Text(ReadWindowsChoices(path)), c.expected);
    }
}
