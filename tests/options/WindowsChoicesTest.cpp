/*
 * Tests the [Windows] section of the browser choices file that lies beside options.ini.
 * ReadWindowsChoices falls back to a default key by key. WriteWindowsChoices rewrites only its
 * five keys, keeping the rest of the file, its line ends and a leading UTF-8 mark. A file that
 * cannot be read is refused with a French reason and left as it was. Text flattens a
 * TWindowsChoices so that a failed comparison shows every field at once.
 */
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
    // By default Explorateur is on, TempAge is 1 and the other three keys are off.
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
        // Each case starts from no file or its own file, so it never reads what the previous case
        // left.
        if (c.file) test::WriteAll(path, c.file);
        // Section and key names match in any case and blanks around values are ignored; the
        // switches take only 0 or 1, and TempAge only a plain decimal from 0 to 36500, so 36501,
        // 3j, -3 or a twenty-digit number each give 1.
        EXPECT_EQ(Text(ReadWindowsChoices(path)), c.expected);
    }
}

// The five keys written into [Windows], in the file's own line ends; every
// other section, comment and line stays, and what is written reads back.
TEST(WindowsChoices, WriteChangesOnlyTheWindowsKeys) {
    // Every chosen value differs from its default, so reading back proves that each key was really
    // written rather than defaulted.
    TWindowsChoices c;
    c.RecycleBin = true;
    c.JumpLists = true;
    c.ExplorerLists = false;
    c.Clipboard = true;
    c.TempAge = 30;
    const std::string keys =
        "Corbeille=1\r\nListesDeSaut=1\r\nExplorateur=0\r\nPressePapiers=1\r\nTempAge=30\r\n";
    const std::string firefox = "; Firefox choices\r\n[Firefox]\r\nActif=1\r\nCache=0\r\n";
    struct {
        const char* name;
        const char* file;  // nullptr: no file
        std::string expected;
    } cases[] = {
        {"no file", nullptr, "[Windows]\r\n" + keys},
        {"other section only", "; Firefox choices\r\n[Firefox]\r\nActif=1\r\nCache=0\r\n",
         firefox + "[Windows]\r\n" + keys},
        {"section between others, keys in another order, a comment inside",
         "[Firefox]\r\nActif=1\r\n[Windows]\r\n; mine\r\nTempAge=2\r\ncorbeille = 0\r\nAutre=x\r\n"
         "[Chrome]\r\nActif=0\r\n",
         "[Firefox]\r\nActif=1\r\n[Windows]\r\n; mine\r\nTempAge=30\r\nCorbeille=1\r\nAutre=x\r\n"
         "ListesDeSaut=1\r\nExplorateur=0\r\nPressePapiers=1\r\n[Chrome]\r\nActif=0\r\n"},
        {"Unix line ends", "[Firefox]\nActif=1\n",
         "[Firefox]\nActif=1\n[Windows]\nCorbeille=1\nListesDeSaut=1\nExplorateur=0\n"
         "PressePapiers=1\nTempAge=30\n"},
        {"UTF-8 mark kept in front", "\xEF\xBB\xBF[Firefox]\r\nActif=1\r\n",
         "\xEF\xBB\xBF[Firefox]\r\nActif=1\r\n[Windows]\r\n" + keys},
    };
    test::TempDir dir{"winchoices"};
    const std::string path = dir / "navigateurs.ini";
    // Keys already in the section are replaced where they stand, under the key's own spelling
    // (corbeille = 0 becomes Corbeille=1); missing ones go at the end of [Windows], before the
    // next section; unknown keys such as Autre stay.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ::DeleteFileA(path.c_str());
        if (k.file) test::WriteAll(path, k.file);
        // Seeded with a value that a successful write must leave alone.
        std::string error = "unchanged";
        ASSERT_TRUE(WriteWindowsChoices(path, c, &error));
        EXPECT_EQ(error, "unchanged");
        EXPECT_EQ(test::ReadAll(path), k.expected);
        // Read back as the steps read it (a mark in front is the browsers'
        // reader's business).
        if (std::string(k.name).find("mark") == std::string::npos) {
            EXPECT_EQ(Text(ReadWindowsChoices(path)), Text(c));
        }
    }
}

// What cannot be read is not written over; the user is told why, in French.
TEST(WindowsChoices, WriteRefusesAFileThatCannotBeRead) {
    // Three unreadable kinds: a folder bearing the file's name, text followed by NUL bytes, and a
    // file opened here with no sharing.
    test::TempDir dir{"winchoices"};
    struct {
        const char* name;
        std::string path;
        std::string why;
    } cases[] = {
        {"a folder", dir / "dossier.ini", "c'est un dossier"},
        {"bytes that are no text", dir / "binaire.ini", "ce n'est pas un fichier texte"},
        {"a file held without sharing", dir / "pris.ini", ""},
    };
    ASSERT_TRUE(::CreateDirectoryA(cases[0].path.c_str(), nullptr));
    // The length 26 keeps the two NUL bytes after the 24 text characters, which a plain C string
    // would cut off.
    const std::string binary("[Windows]\r\nCorbeille=1\r\n\0\0", 26);
    test::WriteAll(cases[1].path, binary);
    test::WriteAll(cases[2].path, "[Windows]\r\nCorbeille=1\r\n");
    // Share mode 0 keeps this handle exclusive until CloseHandle below, so the write cannot open
    // the file; that reason comes from the system, so only the start is checked for this case.
    HANDLE held = ::CreateFileA(cases[2].path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TWindowsChoices c;
    c.Clipboard = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string error;
        EXPECT_FALSE(WriteWindowsChoices(k.path, c, &error));
        const std::string start = "Impossible d'enregistrer " + k.path + "\xA0: il ne peut pas être lu (";
        EXPECT_EQ(error.substr(0, start.size()), start);
        if (!k.why.empty()) {
            EXPECT_EQ(error, start + k.why + ").");
        }
        EXPECT_TRUE(test::PlainSpacesAtSigns(error).empty());
    }
    ::CloseHandle(held);
    // Once the handle is closed, both files still hold exactly what they held before.
    EXPECT_EQ(test::ReadAll(cases[1].path), binary);
    EXPECT_EQ(test::ReadAll(cases[2].path), "[Windows]\r\nCorbeille=1\r\n");
}
