/*
 * Tests TBrowserChoices, which reads each browser section's cleaning choices from navigateurs.ini
 * in a folder and writes them back. Any section, key or file that is missing or unreadable falls
 * back to the defaults: browser active, with cache and history on. Each test writes the file into
 * a temporary folder, then calls Load or Save and checks the outcome through On, which turns a
 * choice into a short string. A failed Load reports the damage in its error text and still leaves
 * every section at its defaults. Save refuses to write over a file it cannot read, one held by
 * another handle, or a link.
 */
#include "browsers/BrowserTable.h"
#include "browsers/Choices.h"

#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <string>

using browsers::TBrowserChoice;
using browsers::TBrowserChoices;
using browsers::TItem;

namespace {

// A choice as the keys that are on, "-" first when the browser is left
// alone: "Cache Historique".
std::string On(const TBrowserChoice& c) {
    // An inactive choice starts with "- " so that it never renders like an active one with the
    // same items.
    std::string out = c.Active ? "" : "- ";
    // Items come out in enum order, so expected strings must follow it, e.g. "Cache Cookies
    // Historique" and never "Cookies Cache Historique".
    for (size_t i = 0; i < browsers::kItemCount; ++i)
        if (c.Items[i]) out += std::string(browsers::ItemKey(static_cast<TItem>(i))) + " ";
    // Drops the trailing space. An inactive choice with no item on goes from "- " to "-", and an
    // active one with none stays empty.
    if (!out.empty()) out.pop_back();
    return out;
}

// The rendering of an untouched, active default choice.
const char kDefaults[] = "Cache Historique";

}  // namespace

TEST(BrowserChoices, WithoutAFileTheCacheAndTheHistory) {
    test::TempDir dir("choix");
    TBrowserChoices choices;
    std::string error;
    // A folder with no navigateurs.ini is not an error: Load succeeds and leaves the error text
    // empty.
    EXPECT_TRUE(choices.Load(TBrowserChoices::PathIn(win::Widen(dir.Path())), &error));
    EXPECT_TRUE(error.empty());
    // BrowserSections lists every known section, and each must read as the defaults.
    for (const std::string& section : browsers::BrowserSections()) EXPECT_EQ(On(choices.For(section)), kDefaults);
    // Items can also be read by indexing the choice with a TItem: passwords are off by default and
    // the cache is on.
    EXPECT_FALSE(choices.For("Firefox")[TItem::Passwords]);
    EXPECT_TRUE(choices.For("Firefox")[TItem::Cache]);
}

TEST(BrowserChoices, ReadsEachBrowsersSection) {
    // Traces: in the case with a doubled header, the first Cache=0 beats the later Cache=1, and
    // the second header's Cookies=1 is ignored, leaving "Historique". In the case with comments,
    // the Cache=0 under another header and ";Cache=0" do not apply, and "Cookies 1" has no '='. So
    // only Cookies=1 changes the section, and the Historique=0 under [Autre] belongs elsewhere.
    const struct {
        std::string text, section, on;
    } cases[] = {
        {"[Chrome]\r\nCache=0\r\nCookies=1\r\nHistorique=0\r\nSession=1\r\nFormulaires=1\r\n"
         "DonneesDesSites=1\r\nMotsDePasse=1\r\nCompacter=1\r\n",
         "Chrome", "Cookies Session Formulaires DonneesDesSites MotsDePasse Compacter"},
        {"[Chrome]\r\nCache=0\r\n", "Firefox", kDefaults},
        {"[Firefox]\nActif=0\n", "Firefox", "- Cache Historique"},
        {"[Firefox]\nActif=1\nCache=0\n", "Firefox", "Historique"},
        // Names without regard to case, blanks around them.
        {"  [ edge ]  \n  cookies = 1 \nHISTORIQUE=0\n", "Edge", "Cache Cookies"},
        // A value other than 1 or 0 keeps the default; Actif other than 0
        // is on.
        {"[Brave]\nCache=oui\nHistorique=2\nCookies=\nSession=01\nActif=non\n", "Brave", kDefaults},
        // The first section and the first key of a name count, as the
        // system's profile functions read them.
        {"[Vivaldi]\nCache=0\nCache=1\n[Vivaldi]\nCookies=1\n", "Vivaldi", "Historique"},
        // Other sections, comments, lines that are no key.
        {"[Windows]\nCache=0\n; Opera\n[Opera]\n;Cache=0\nCookies 1\nCookies=1\n[Autre]\nHistorique=0\n",
         "Opera", "Cache Cookies Historique"},
        {"\xEF\xBB\xBF[Chromium]\nMotsDePasse=1\n", "Chromium", "Cache Historique MotsDePasse"},
    };
    test::TempDir dir("choix");
    // A trailing backslash on the folder must not double the separator: the path equals dir /
    // "navigateurs.ini".
    const std::wstring path = TBrowserChoices::PathIn(win::Widen(dir.Path() + "\\"));
    EXPECT_EQ(win::Narrow(path), dir / "navigateurs.ini");
    for (const auto& c : cases) {
        // Each case overwrites the same file and loads into a fresh object, so nothing carries
        // over from one case to the next.
        test::WriteAll(dir / "navigateurs.ini", c.text);
        TBrowserChoices choices;
        std::string error;
        EXPECT_TRUE(choices.Load(path, &error)) << c.text;
        EXPECT_EQ(On(choices.For(c.section)), c.on) << c.text;
    }
}

TEST(BrowserChoices, ADamagedFileIsToldAndTheDefaultsHold) {
    test::TempDir dir("choix");
    const std::string file = dir / "navigateurs.ini";
    const std::wstring path = win::Widen(file);
    // Each call first sets one section inactive with no items. Every section must still read as
    // the defaults afterwards, which shows that a failed Load replaces earlier choices rather than
    // keeping them.
    const auto expectDamaged = [&](const char* what, const char* why) {
        TBrowserChoices choices;
        choices.Set("Chrome", TBrowserChoice{false, {}});
        std::string error;
        EXPECT_FALSE(choices.Load(path, &error)) << what;
        // The message gives the full path, the reason in parentheses, and then that the defaults
        // are used.
        EXPECT_EQ(error, "Les choix des navigateurs " + file + " ne peuvent pas être lus (" + why +
                             ")\xA0: les choix par défaut sont utilisés (le cache et l'historique).")
            << what;
        // The helper must report nothing for this message, which holds "\xA0" instead of a plain
        // space before its colon.
        EXPECT_TRUE(test::PlainSpacesAtSigns(error).empty()) << error;
        for (const std::string& section : browsers::BrowserSections())
            EXPECT_EQ(On(choices.For(section)), kDefaults) << what;
    };
    // Not text: UTF-16, a NUL.
    test::WriteAll(file, std::string("\xFF\xFE[\0C\0h\0r\0o\0m\0e\0]\0", 18));
    // The explicit length of 18 keeps the embedded NUL bytes in the string. A UTF-16 file with its
    // byte order mark is refused as not text.
    expectDamaged("UTF-16", "ce n'est pas un fichier texte");
    // The count of 18 keeps the single NUL after "Cache=0" in the file, and that one byte is
    // enough for the refusal.
    test::WriteAll(file, std::string("[Chrome]\nCache=0\0\n", 18));
    expectDamaged("NUL", "ce n'est pas un fichier texte");
    // Every byte is ';', so the content would read as comments only. Its size alone, one byte over
    // kMaxBytes, makes it refused.
    test::WriteAll(file, std::string(TBrowserChoices::kMaxBytes + 1, ';'));
    expectDamaged("trop grand", "il dépasse 1,0 Mo");
    test::WriteAll(file, "[Chrome]\nCache=0\n");
    {
        // Share mode 0 denies every other open while this handle lives, so Load cannot read the
        // file. The inner block closes the handle before the file is deleted below.
        win::UniqueFile held(::CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        expectDamaged("tenu", "Le fichier est utilisé par un autre programme");
    }
    ::DeleteFileA(file.c_str());
    // A folder standing at the file's path must be refused, not read.
    ASSERT_TRUE(test::Plant(test::Planted::Folder, file));
    expectDamaged("dossier", "c'est un dossier");
    // The folder is removed so that a link can be planted at the same path.
    test::RemoveTree(file);
    // The link's target, nulle-part.ini, is never created.
    ASSERT_TRUE(test::Plant(test::Planted::DanglingLink, file, dir / "nulle-part.ini"));
    expectDamaged("lien", "c'est un lien qui ne mène nulle part");
}

TEST(BrowserChoices, SavedAndReadBackWithTheOtherSectionsAsTheyWere) {
    test::TempDir dir("choix");
    const std::string file = dir / "navigateurs.ini";
    const std::wstring path = win::Widen(file);
    // The [Windows] block, with its comment line, spaces around '=' and blank line, must come back
    // byte for byte at the start of the saved file.
    const std::string windows = "[Windows]\r\nCorbeille=1\r\n; les traces du système\r\nRecents = 0\r\n\r\n";
    // The section after it has a key, Autre=x, that the choices do not know.
    test::WriteAll(file, windows + "[Chrome]\r\nCache=0\r\nAutre=x\r\n");
    TBrowserChoices choices;
    ASSERT_TRUE(choices.Load(path));
    TBrowserChoice firefox;
    firefox.Set(TItem::Cookies, true);
    firefox.Set(TItem::Compact, true);
    firefox.Set(TItem::History, false);
    choices.Set("Firefox", firefox);
    TBrowserChoice opera;
    opera.Active = false;
    choices.Set("Opera", opera);
    std::string error;
    ASSERT_TRUE(choices.Save(path, &error)) << error;

    const std::string text = test::ReadAll(file);
    // rfind from position 0 checks that the text starts with the [Windows] block.
    EXPECT_EQ(text.rfind(windows, 0), 0u) << text;
    // The existing lines keep their place, the unknown Autre=x included. Keys the section lacked,
    // Actif, Cookies and Historique, are added after them as CRLF lines.
    EXPECT_NE(text.find("[Chrome]\r\nCache=0\r\nAutre=x\r\nActif=1\r\nCookies=0\r\nHistorique=1\r\n"),
              std::string::npos)
        << text;
    TBrowserChoices again;
    ASSERT_TRUE(again.Load(path));
    // That section was loaded with Cache=0 and no history key, so only history is on when read
    // back.
    EXPECT_EQ(On(again.For("Chrome")), "Historique");
    // The cache stayed at its default and history was switched off, leaving cache, cookies and
    // compacting.
    EXPECT_EQ(On(again.For("Firefox")), "Cache Cookies Compacter");
    EXPECT_EQ(On(again.For("Opera")), "- Cache Historique");
    // A section that was neither set nor in the file still reads as the defaults.
    EXPECT_EQ(On(again.For("Edge")), kDefaults);
    std::string value;
    // FindIniValue trims the blanks around '=', giving "0" for "Recents = 0".
    EXPECT_TRUE(browsers::FindIniValue(text, "Windows", "Recents", value));
    EXPECT_EQ(value, "0");

    // A second save changes only its own keys.
    again.Set("Opera", TBrowserChoice());
    ASSERT_TRUE(again.Save(path));
    std::string expected = text;
    // The header, the CRLF and "Actif=0" make 7 + 2 + 7 = 16 characters. Swapping just that span
    // for the Actif=1 form is the only change the second save may make.
    expected.replace(expected.find("[Opera]\r\nActif=0"), 16, "[Opera]\r\nActif=1");
    EXPECT_EQ(test::ReadAll(file), expected);
}

TEST(BrowserChoices, AByteOrderMarkStaysInFrontOfItsSection) {
    // Saved by an editor that marks its UTF-8: the first section is still
    // the one written to, not a second one after it.
    test::TempDir dir("choix");
    const std::string file = dir / "navigateurs.ini";
    test::WriteAll(file, "\xEF\xBB\xBF[Chromium]\r\nMotsDePasse=1\r\n");
    TBrowserChoices choices;
    ASSERT_TRUE(choices.Load(win::Widen(file)));
    TBrowserChoice chromium = choices.For("Chromium");
    chromium.Set(TItem::Passwords, false);
    chromium.Set(TItem::Cookies, true);
    choices.Set("Chromium", chromium);
    ASSERT_TRUE(choices.Save(win::Widen(file)));
    const std::string text = test::ReadAll(file);
    // Right after the mark come the rewritten MotsDePasse line and then the added keys.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF[Chromium]\r\nMotsDePasse=0\r\nActif=1\r\nCache=1\r\n", 0), 0u) << text;
    // Searching from offset 4, past the 3-byte mark and the first '[', must find no second header.
    EXPECT_EQ(text.find("[Chromium]", 4), std::string::npos) << text;
    TBrowserChoices again;
    ASSERT_TRUE(again.Load(win::Widen(file)));
    // Passwords are now off and cookies on, with cache and history still at their defaults.
    EXPECT_EQ(On(again.For("Chromium")), "Cache Cookies Historique");
}

TEST(BrowserChoices, AFileThatCannotBeReadIsNeverWrittenOver) {
    test::TempDir dir("choix");
    const std::string file = dir / "navigateurs.ini";
    const std::wstring path = win::Widen(file);
    TBrowserChoices choices;
    choices.Set("Chrome", TBrowserChoice());
    // The length of 17 keeps the NUL after "A=1": 9 + 2 + 3 + 1 + 2 bytes.
    const std::string damaged = std::string("[Windows]\r\nA=1\0\r\n", 17);
    test::WriteAll(file, damaged);
    std::string error;
    // Save reads the file before changing it, so a file it cannot read makes it fail and stay as
    // it was.
    EXPECT_FALSE(choices.Save(path, &error));
    EXPECT_EQ(error, "Impossible d'enregistrer " + file + "\xA0: il ne peut pas être lu (ce n'est pas un fichier texte).");
    EXPECT_EQ(test::ReadAll(file), damaged);

    test::WriteAll(file, "[Windows]\r\nA=1\r\n");
    {
        // With share mode 0 held, Save cannot open the file. Leaving the block closes the handle
        // before the content is checked.
        win::UniqueFile held(::CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_FALSE(choices.Save(path, &error));
    }
    EXPECT_EQ(test::ReadAll(file), "[Windows]\r\nA=1\r\n");

    // Never written through a link put in its place.
    ::DeleteFileA(file.c_str());
    test::WriteAll(dir / "autre.ini", "[Windows]\r\nA=1\r\n");
    // navigateurs.ini is now a link to autre.ini, and Save must fail rather than write through it.
    ASSERT_TRUE(test::Plant(test::Planted::FileLink, file, dir / "autre.ini"));
    EXPECT_FALSE(choices.Save(path, &error));
    EXPECT_NE(error.find("Impossible d'enregistrer"), std::string::npos) << error;
    // The link's target keeps its bytes.
    EXPECT_EQ(test::ReadAll(dir / "autre.ini"), "[Windows]\r\nA=1\r\n");
}
