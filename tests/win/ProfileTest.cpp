/*
 * Checks profile (.ini) writing in two ways. WithProfileValue is tested as a pure text rewrite
 * whose results Windows' own GetPrivateProfileStringA must read back as the new value. IniFile is
 * tested writing on disk, where it must keep the other lines and refuse to write through links
 * planted in place of the file. SystemReads is the reference reader used by these checks.
 */
#include "win/Profile.h"

#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The call returns the number of characters copied without the terminator, so the string has no
// trailing null. A missing key reads as (none), and values longer than 255 characters are cut off.
std::string SystemReads(const std::string& path, const char* section, const char* key) {
    char buf[256];
    const DWORD n = ::GetPrivateProfileStringA(section, key, "(none)", buf, sizeof buf, path.c_str());
    return std::string(buf, n);
}

}  // namespace

TEST(Profile, OneValueSetAsTheSystemWouldSetItAndTheRestKept) {
    struct {
        std::string before, after;
    } cases[] = {
        {"", "[Skin]\r\nDefaut=1\r\n"},
        {"[Skin]\r\nDefaut=0\r\n", "[Skin]\r\nDefaut=1\r\n"},
        {"[0]\r\nTitre=Bleu\r\n[Skin]\r\nDefaut=0\r\n[1]\r\nTitre=Ardoise\r\n",
         "[0]\r\nTitre=Bleu\r\n[Skin]\r\nDefaut=1\r\n[1]\r\nTitre=Ardoise\r\n"},
        // Names without regard to case or blanks; only the first key.
        {"[ skin ]\r\n  DEFAUT = 0\r\ndefaut=5\r\n", "[ skin ]\r\nDefaut=1\r\ndefaut=5\r\n"},
        // A missing key after the section's last line; a comment is no key.
        {"[Skin]\r\n;Defaut=9\r\nAutre=x\r\n\r\n[0]\r\n",
         "[Skin]\r\n;Defaut=9\r\nAutre=x\r\nDefaut=1\r\n\r\n[0]\r\n"},
        {"[Skin]", "[Skin]\r\nDefaut=1\r\n"},
        // A missing section at the end, in the file's own line ends.
        {"[0]\nTitre=Bleu", "[0]\nTitre=Bleu\n[Skin]\nDefaut=1\n"},
        {"[0]\r\nDefaut=7\r\n", "[0]\r\nDefaut=7\r\n[Skin]\r\nDefaut=1\r\n"},
        // An editor's byte order mark before the first section stays before
        // it, and the section is still found there.
        {"\xEF\xBB\xBF[Skin]\r\nDefaut=0\r\n", "\xEF\xBB\xBF[Skin]\r\nDefaut=1\r\n"},
    };
    test::TempDir dir("profile");
    const std::string path = dir / "skin.ini";
    for (const auto& c : cases) {
        // Each result is also written to disk and read by the system, so the expected texts are
        // themselves checked against the system's reading.
        const std::string after = win::WithProfileValue(c.before, "Skin", "Defaut", "1");
        EXPECT_EQ(after, c.after) << c.before;
        test::WriteAll(path, after);
        EXPECT_EQ(SystemReads(path, "Skin", "Defaut"), "1") << after;
    }
}

TEST(Profile, AValueIsNeverWrittenThroughWhatStandsInPlaceOfTheFile) {
    test::TempDir dir("profile"), outside("outside");
    const std::string kCanary = "[Skin]\r\nDefaut=canary\r\n";
    {
        const std::string path = dir / "plain.ini";
        win::IniFile ini(path);
        ini.WriteString("Skin", "Defaut", "0");  // made
        // The file is rewritten behind the IniFile's back, so the next write must start from these
        // contents and not from what it wrote before.
        test::WriteAll(path, "[0]\r\nTitre=Bleu\r\n[Skin]\r\nDefaut=0\r\n");
        ini.WriteString("Skin", "Defaut", "1");
        EXPECT_EQ(test::ReadAll(path), "[0]\r\nTitre=Bleu\r\n[Skin]\r\nDefaut=1\r\n");
    }
    test::WriteAll(outside / "canary.ini", kCanary);
    for (test::Planted kind : {test::Planted::FileLink, test::Planted::HardLink,
                               test::Planted::DanglingLink}) {
        SCOPED_TRACE(test::PlantedName(kind));
        // Each kind gets its own name from its enum value, so plants from earlier passes do not
        // collide.
        const std::string path = dir / (std::string("planted-") + std::to_string(static_cast<int>(kind)));
        ASSERT_TRUE(test::Plant(kind, path,
                                outside / (kind == test::Planted::DanglingLink ? "absent.ini" : "canary.ini")));
        try {
            win::IniFile(path).WriteString("Skin", "Defaut", "1");
            ADD_FAILURE() << "written";
        } catch (const win::EIniFileException& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible d'écrire dans " + path);
        }
        // The canary is unchanged and absent.ini was never made, so the refused write left both
        // link targets alone.
        EXPECT_EQ(test::ReadAll(outside / "canary.ini"), kCanary);
        EXPECT_FALSE(test::Exists(outside / "absent.ini"));
    }
}
