/*
 * Tests how the command line is read and the two unattended modes: "auto", which cleans with the
 * saved options, and "apercu", which writes a list of what would be removed. Each run test builds
 * a Fixture: a temporary folder holding two cache files, a TUnattended pointed at its options.ini,
 * its messages captured through Tell, and a tray icon whose shell calls are recorded.
 * Fixture::Options must be called to write the options file before a run can start; without it
 * Auto and Apercu return kExitNotStarted. The Apercu cases check which targets may be overwritten
 * and that a refused write leaves every file, here or outside, as it was.
 */
#include "app/CommandLine.h"
#include "app/SavedList.h"
#include "app/Unattended.h"
#include "support/Planted.h"
#include "support/TestSupport.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/OwnFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// "auto" and "apercu" on folders of the test, their messages recorded, the
// tray kept away from the shell.
struct Fixture {
    // Each Fixture owns a fresh temporary folder; the options, keep-list, journal, list targets
    // and cache files all live in it, so cases never see each other's files.
    test::TempDir dir{"unattended"};
    TUnattended run;
    TTrayIcon tray;
    std::vector<std::string> told;
    std::vector<std::string> tips;

    // The constructor wires the run to the folder and the recorders but writes no options file, so
    // a new Fixture stands for options never validated.
    Fixture() {
        run.OptionsPath = dir / "options.ini";
        run.Tell = [this](const std::string& m) { told.push_back(m); };
        // Only NIM_ADD is recorded, with its tooltip; every other message just returns TRUE, so
        // tips lists each tip the icon was added with.
        tray.ShellNotify = [this](DWORD message, TNotifyIconData* data) {
            if (message == NIM_ADD) tips.push_back(data->szTip);
            return TRUE;
        };
        run.Tray = &tray;
        // The sizes 100 and 200 let the Apercu list's size column be matched file by file.
        test::MakeFile(dir / "cache\\a.htm", 100);
        test::MakeFile(dir / "cache\\b.htm", 200);
    }
    // The [Dossiers] entry points at the cache folder; this is what gives Auto and Apercu the two
    // files to remove or list.
    void Options() {
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\nCache=" + (dir / "cache") + "\r\n");
    }
};

}  // namespace

TEST(Unattended, TheWordsAsWindowsUsersWriteThem) {
    using C = TCommand;
    // file is compared with parsed.File for recognised commands and with parsed.Word for Unknown,
    // as the check below picks.
    struct {
        std::vector<std::string> args;
        TCommand command;
        std::string file;  // Apercu; for Unknown, the word not understood
        bool replace;
    } cases[] = {
        {{}, C::Window, "", false},
        // The start-up entry's word, as it writes it and only so.
        {{"inv"}, C::Window, "", false},
        {{"INV"}, C::Unknown, "INV", false},
        {{"/inv"}, C::Unknown, "/inv", false},
        {{"inv", "x"}, C::Unknown, "x", false},
        // "auto" in every case and with every switch mark; nothing after it.
        {{"auto"}, C::Auto, "", false},
        {{"AUTO"}, C::Auto, "", false},
        {{"Auto"}, C::Auto, "", false},
        {{"/auto"}, C::Auto, "", false},
        {{"/AUTO"}, C::Auto, "", false},
        {{"-auto"}, C::Auto, "", false},
        {{"--auto"}, C::Auto, "", false},
        {{"auto", "extra"}, C::Unknown, "extra", false},
        {{"auto", "apercu"}, C::Unknown, "apercu", false},
        {{"autox"}, C::Unknown, "autox", false},
        {{"\\auto"}, C::Unknown, "\\auto", false},
        // "apercu FICHIER", --remplacer before or after the file.
        {{"apercu", "x.txt"}, C::Apercu, "x.txt", false},
        {{"APERCU", "x.txt"}, C::Apercu, "x.txt", false},
        {{"/Apercu", "x.txt"}, C::Apercu, "x.txt", false},
        {{"-apercu", "C:\\l i s t.txt"}, C::Apercu, "C:\\l i s t.txt", false},
        {{"aper\xE7u", "x.txt"}, C::Apercu, "x.txt", false},
        {{"APER\xC7U", "x.txt"}, C::Apercu, "x.txt", false},
        {{"apercu", "x.txt", "--remplacer"}, C::Apercu, "x.txt", true},
        {{"apercu", "--REMPLACER", "x.txt"}, C::Apercu, "x.txt", true},
        {{"apercu", "/remplacer", "x.txt"}, C::Apercu, "x.txt", true},
        {{"apercu", "x.txt", "-Remplacer"}, C::Apercu, "x.txt", true},
        {{"apercu", ".\\-x.txt"}, C::Apercu, ".\\-x.txt", false},
        {{"apercu"}, C::MissingFile, "", false},
        {{"apercu", "--remplacer"}, C::MissingFile, "", true},
        {{"apercu", ""}, C::Unknown, "", false},
        {{"apercu", "x.txt", "y.txt"}, C::Unknown, "y.txt", false},
        {{"apercu", "x.txt", "--force"}, C::Unknown, "--force", false},
        {{"apercu", "remplacer"}, C::Apercu, "remplacer", false},  // a file of that name
        // Anything else.
        {{"nettoyer"}, C::Unknown, "nettoyer", false},
        {{"/?"}, C::Unknown, "/?", false},
        {{""}, C::Unknown, "", false},
        {{"C:\\docs\\rapport.doc"}, C::Unknown, "C:\\docs\\rapport.doc", false},
    };
    for (const auto& c : cases) {
        std::string args;
        // Each argument is bracketed, e.g. {"apercu", ""} traces as "[apercu] [] ", so an empty
        // argument stays visible in a failure.
        for (const std::string& a : c.args) args += "[" + a + "] ";
        SCOPED_TRACE(args);
        const TCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.Command, c.command);
        // For Unknown the word not understood is checked; e.g. {"auto", "extra"} must report
        // "extra", not "auto".
        EXPECT_EQ(c.command == C::Unknown ? parsed.Word : parsed.File, c.file);
        EXPECT_EQ(parsed.Replace, c.replace);
        // IsUnattended must be true exactly for Auto and Apercu; no arguments and "inv" both lead
        // to the window.
        EXPECT_EQ(IsUnattended(c.args), c.command == C::Auto || c.command == C::Apercu);
        // Only Unknown and MissingFile produce an error text: Unknown must quote the word between
        // the marks built here, MissingFile must show the expected form "apercu FICHIER".
        if (c.command == C::Unknown || c.command == C::MissingFile) {
            const std::string told = CommandLineError(parsed);
            EXPECT_NE(told.find(c.command == C::Unknown ? "inconnue\xA0: \xAB\xA0" + c.file + "\xA0\xBB"
                                                        : "apercu FICHIER"),
                      std::string::npos)
                << told;
        }
    }
}

TEST(Unattended, AutoCleansWithTheSavedOptionsAndSaysHowItWent) {
    {
        // No Options call: Auto stops before removing anything, says something about the options
        // once, and a.htm is still there.
        Fixture f;  // never validated: nothing saved
        EXPECT_EQ(f.run.Auto(), kExitNotStarted);
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find("options"), std::string::npos);
        EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
    }
    {
        Fixture f;
        f.Options();
        // With options: kExitDone, nothing told, a.htm gone, the tray shown once with its tip
        // during the run and inactive afterwards, and the journal marks the run as started from
        // the command line.
        EXPECT_EQ(f.run.Auto(), kExitDone);
        EXPECT_TRUE(f.told.empty());
        EXPECT_FALSE(test::Exists(f.dir / "cache\\a.htm"));
        EXPECT_EQ(f.tips, std::vector<std::string>{"Nettoyage en cours..."});
        EXPECT_FALSE(f.tray.Active());
        EXPECT_NE(test::ReadAll(f.dir / "balayo.log").find("\tligne de commande"), std::string::npos);
    }
    {
        Fixture f;  // a file in use
        f.Options();
        // Opened with FILE_SHARE_READ only, so b.htm cannot be deleted while a.htm still can: the
        // run ends kExitNotAllRemoved with a single message.
        HANDLE lock = ::CreateFileA((f.dir / "cache\\b.htm").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(f.run.Auto(), kExitNotAllRemoved);
        ::CloseHandle(lock);
        EXPECT_FALSE(test::Exists(f.dir / "cache\\a.htm"));
        ASSERT_EQ(f.told.size(), 1u);
    }
    {
        Fixture f;  // a keep-list that cannot be read
        f.Options();
        // A keep-list the run cannot read stops everything before removal, and the message names
        // garder.txt so the user knows which file to mend.
        test::WriteAll(f.dir / "garder.txt", "caf\xE9\r\n");
        EXPECT_EQ(f.run.Auto(), kExitNotStarted);
        EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find("garder.txt"), std::string::npos);
    }
    {
        Fixture f;  // options held by another program: not a run that cleans nothing
        f.Options();
        // Share mode 0 keeps the run from reading options.ini; this must end as not started, not
        // as a run that found nothing to clean.
        HANDLE held = ::CreateFileA((f.dir / "options.ini").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(f.run.Auto(), kExitNotStarted);
        ::CloseHandle(held);
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find("options.ini"), std::string::npos);
    }
    {
        Fixture f;  // lines of the keep-list not understood: told, and the run goes on
        f.Options();
        // A relative path and a bare pattern are lines not understood: one message names them, yet
        // the run still cleans and ends kExitDone.
        test::WriteAll(f.dir / "garder.txt", "relatif\\chemin\r\n*.doc\r\n");
        EXPECT_EQ(f.run.Auto(), kExitDone);
        ASSERT_EQ(f.told.size(), 1u);
        EXPECT_NE(f.told[0].find("relatif\\chemin"), std::string::npos) << f.told[0];
        EXPECT_FALSE(test::Exists(f.dir / "cache\\a.htm"));
    }
}

// A browser running on its profile: the profile stays as it was, "auto"
// says so and ends with 2; once the browser is closed the run cleans it
// and ends with 0.
TEST(Unattended, AutoEndsWithTwoWhenABrowserWasOpen) {
    Fixture f;
    f.Options();
    // The browser roots point into the test folder, so the Firefox profile is looked for there and
    // not in the user's own profile.
    f.run.BrowserRoots = browsers::TBrowserRoots{win::Widen(f.dir / "roaming"), win::Widen(f.dir / "local")};
    const std::string profile = f.dir / "roaming\\Mozilla\\Firefox\\Profiles\\abcd.default-release";
    test::WriteAll(f.dir / "roaming\\Mozilla\\Firefox\\profiles.ini",
                   "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/abcd.default-release\r\n");
    // navigateurs.ini asks for Firefox's session to be cleaned: sessionstore.jsonlz4 is the file
    // meant to go, prefs.js the one meant to stay.
    test::WriteAll(f.dir / "navigateurs.ini", "[Firefox]\r\nSession=1\r\n");
    test::WriteAll(profile + "\\prefs.js", "prefs");
    test::WriteAll(profile + "\\parent.lock", "");
    test::WriteAll(profile + "\\sessionstore.jsonlz4", "tabs");
    {
        // parent.lock held with no sharing marks the browser as running; the block's end closes
        // the handle before the second run.
        win::UniqueFile held(::CreateFileA((profile + "\\parent.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        // The cache is still cleaned, but the held profile is skipped, which makes the exit
        // kExitNotAllRemoved.
        EXPECT_EQ(f.run.Auto(), kExitNotAllRemoved);
    }
    EXPECT_EQ(test::ReadAll(profile + "\\sessionstore.jsonlz4"), "tabs");
    EXPECT_FALSE(test::Exists(f.dir / "cache\\a.htm"));
    EXPECT_EQ(f.told, std::vector<std::string>{"Firefox est ouvert\xA0: il n'a pas été nettoyé."});
    // The journal text is compared after a Widen and NarrowUtf8 round trip, since the journal
    // holds the message in UTF-8 while Tell receives it in the program's narrow text.
    EXPECT_NE(test::ReadAll(f.dir / "balayo.log")
                  .find(win::NarrowUtf8(win::Widen("Firefox est ouvert\xA0: il n'a pas été nettoyé"))),
              std::string::npos);
    f.told.clear();
    // With the lock released the same run cleans the profile's session and ends kExitDone without
    // a message.
    EXPECT_EQ(f.run.Auto(), kExitDone);
    EXPECT_TRUE(f.told.empty());
    EXPECT_FALSE(test::Exists(profile + "\\sessionstore.jsonlz4"));
    EXPECT_TRUE(test::Exists(profile + "\\prefs.js"));
}

TEST(Unattended, ApercuWritesTheListAndRemovesNothing) {
    Fixture f;
    // Without options Apercu refuses before writing; with them it lists both files and removes
    // neither.
    EXPECT_EQ(f.run.Apercu(f.dir / "list.txt"), kExitNotStarted);
    f.Options();
    EXPECT_EQ(f.run.Apercu(f.dir / "list.txt"), kExitDone);
    EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
    EXPECT_TRUE(test::Exists(f.dir / "cache\\b.htm"));
    const std::string text = test::ReadAll(f.dir / "list.txt");
    // The list holds resolved paths, so the expected path is resolved the same way before
    // matching.
    const std::string cache = test::Resolved(f.dir / "cache");
    // The byte order mark and the column names, then every line ticked.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille\r\n", 0), 0u) << text;
    // A listed line reads: ticked mark, step name, full path, size in bytes, ending with CRLF.
    EXPECT_NE(text.find("\r\noui\tSuppression du cache Internet Explorer\t" + cache + "\\a.htm\t100\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t" + cache + "\\b.htm\t200\r\n"), std::string::npos);
    // A file that cannot be written.
    EXPECT_EQ(f.run.Apercu(f.dir / "missing\\list.txt"), kExitNotStarted);
    EXPECT_FALSE(test::Exists(f.dir / "balayo.log"));
}

TEST(Unattended, ApercuWritesOnlyANewFileOrAnEarlierListAndNeverTheProgramsOwnFiles) {
    // kCanary marks content that must survive any refused write, here or outside.
    const std::string kCanary = "the canary's own bytes\r\n";
    // kEarlier is shaped like an earlier list, tab-separated lines, so Apercu may overwrite it
    // without --remplacer.
    const std::string kEarlier = "Ancienne \xC3\xA9tape\tC:\\old\\file.tmp\t12\r\nX\tY\t\r\n";
    struct {
        const char* what;
        // make prepares the target, inside the fixture or through the outside folder, and returns
        // the path passed to Apercu.
        std::function<std::string(Fixture&, const std::string& outside)> make;  // the target
        bool replace;  // --remplacer
        bool written;
        const char* told;  // a part of the message
    } cases[] = {
        {"a new file", [](Fixture& f, const std::string&) { return f.dir / "new.txt"; }, false, true, ""},
        {"an earlier list",
         [&](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "list.txt", kEarlier);
             return f.dir / "list.txt";
         },
         false, true, ""},
        {"an earlier list with a byte order mark",
         [&](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "list.txt", "\xEF\xBB\xBF" + kEarlier);
             return f.dir / "list.txt";
         },
         false, true, ""},
        {"an empty file",
         [](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "list.txt", "");
             return f.dir / "list.txt";
         },
         false, true, ""},
        {"some other text",
         [&](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "notes.txt", kCanary);
             return f.dir / "notes.txt";
         },
         false, false, "--remplacer"},
        {"some other text, with --remplacer",
         [&](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "notes.txt", kCanary);
             return f.dir / "notes.txt";
         },
         true, true, ""},
        // The program's own files, even with --remplacer, however spelt.
        {"the keep-list",
         [&](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "garder.txt", "# " + kCanary);
             return f.dir / "garder.txt";
         },
         true, false, "Balayo"},
        {"the options file", [](Fixture& f, const std::string&) { return f.dir / "options.ini"; },
         true, false, "Balayo"},
        {"the options file spelt otherwise",
         [](Fixture& f, const std::string&) { return f.dir / "cache\\..\\.\\OPTIONS.INI"; }, true,
         false, "Balayo"},
        {"the options file through a linked folder",
         [](Fixture& f, const std::string& outside) {
             // A folder link from outside into the fixture folder reaches options.ini under a path
             // that does not start with the fixture folder; it must still be refused.
             EXPECT_TRUE(test::Plant(test::Planted::FolderLink, outside + "\\to-own", f.dir.Path()));
             return outside + "\\to-own\\options.ini";
         },
         true, false, "Balayo"},
        {"a journal not there yet", [](Fixture& f, const std::string&) { return f.dir / "balayo.log"; },
         true, false, "Balayo"},
        {"a journal not there yet, through a linked folder",
         [](Fixture& f, const std::string& outside) {
             EXPECT_TRUE(test::Plant(test::Planted::FolderLink, outside + "\\to-own", f.dir.Path()));
             return outside + "\\to-own\\balayo.log";
         },
         true, false, "Balayo"},
        {"the preview window's size",
         [&](Fixture& f, const std::string&) {
             test::WriteAll(f.dir / "apercu.ini", kCanary);
             return f.dir / "apercu.ini";
         },
         true, false, "Balayo"},
        // What leads elsewhere, even with --remplacer.
        {"a link leading outside",
         [](Fixture& f, const std::string& outside) {
             // A file link to the outside canary: writing through it would change the canary, so
             // it is refused with a message about the link.
             EXPECT_TRUE(test::Plant(test::Planted::FileLink, f.dir / "link.txt", outside + "\\canary.txt"));
             return f.dir / "link.txt";
         },
         true, false, "lien"},
        {"a hard link to a file outside",
         [](Fixture& f, const std::string& outside) {
             // A hard link is a second name for the outside canary; it is refused with a message
             // about names.
             EXPECT_TRUE(test::Plant(test::Planted::HardLink, f.dir / "hard.txt", outside + "\\canary.txt"));
             return f.dir / "hard.txt";
         },
         true, false, "noms"},
        {"a link to nothing",
         [](Fixture& f, const std::string& outside) {
             EXPECT_TRUE(test::Plant(test::Planted::DanglingLink, f.dir / "dangling.txt", outside + "\\absent.txt"));
             return f.dir / "dangling.txt";
         },
         true, false, "lien"},
        {"a folder", [](Fixture& f, const std::string&) { return f.dir / "cache"; }, true, false, "dossier"},
        {"a device", [](Fixture& f, const std::string&) { return f.dir / "nul.txt"; }, true, false, "disque"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.Options();
        const std::string options = test::ReadAll(f.dir / "options.ini");
        // A fresh outside folder per case holds canary.txt, so a write escaping through any link
        // shows up as changed canary bytes.
        test::TempDir outside("outside");
        test::WriteAll(outside / "canary.txt", kCanary);
        const std::string target = c.make(f, outside.Path());
        const bool existed = test::Exists(target);
        // The earlier content is read only for an existing ordinary file; a folder or the device
        // gives nothing to compare.
        const std::string before = existed && !(::GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY) &&
                                           std::string(c.what) != "a device"
                                       ? test::ReadAll(target)
                                       : std::string();

        // written picks the expected exit: kExitDone when the list may be written, kExitNotStarted
        // when it is refused.
        EXPECT_EQ(f.run.Apercu(target, c.replace), c.written ? kExitDone : kExitNotStarted);
        if (c.written) {
            EXPECT_TRUE(f.told.empty()) << f.told[0];
            EXPECT_NE(test::ReadAll(target).find("\\a.htm\t100\r\n"), std::string::npos);
        } else {
            ASSERT_EQ(f.told.size(), 1u);
            // Every refusal starts with the same sentence and the target exactly as given, then
            // the reason checked through c.told.
            EXPECT_EQ(f.told[0].rfind("Impossible d'enregistrer la liste dans " + target + "\xA0: ", 0), 0u)
                << f.told[0];
            EXPECT_NE(f.told[0].find(c.told), std::string::npos) << f.told[0];
            // Unchanged content is checked only where there was content to keep.
            if (existed && !before.empty()) {
                EXPECT_EQ(test::ReadAll(target), before);
            }
        }
        // Nothing else changed, here or outside; nothing removed.
        EXPECT_EQ(test::ReadAll(f.dir / "options.ini"), options);
        EXPECT_EQ(test::ReadAll(outside / "canary.txt"), kCanary);
        EXPECT_FALSE(test::Exists(outside / "absent.txt"));
        EXPECT_TRUE(test::Exists(f.dir / "cache\\a.htm"));
        EXPECT_FALSE(test::Exists(f.dir / "balayo.log"));
    }
}

TEST(Unattended, TheProgramsOwnFilesAreTheFilesBesideItsOptionsAndItself) {
    test::TempDir dir("own"), outside("outside");
    // ProgramOwnFiles derives the list from the options path: the files beside it plus the running
    // program itself.
    const std::vector<std::wstring> own = ProgramOwnFiles(dir / "options.ini");
    const std::wstring program = win::ProgramFilePath();
    ASSERT_FALSE(program.empty());
    EXPECT_NE(std::find(own.begin(), own.end(), program), own.end());
    for (const char* name : {"options.ini", "garder.txt", "apercu.ini", "balayo.log", "balayo.1.log",
                             "navigateurs.ini", "sites-gardes.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(own.begin(), own.end(), win::Widen(dir / name)), own.end());
        // The same name is refused beside the options file and accepted in any other folder, so
        // the check goes by path, not by name alone.
        EXPECT_FALSE(CheckListFile(win::Widen(dir / name), own, true).Ok);
        EXPECT_TRUE(CheckListFile(win::Widen(outside / name), own, true).Ok);
    }
    // The program file is refused by the same comparison: here a copy of a
    // program stands for it, under another spelling and through a link.
    const std::string exe = dir / "balayo.exe";
    test::WriteAll(exe, "MZ");
    ASSERT_TRUE(test::Plant(test::Planted::FileLink, outside / "balayo.exe", exe));
    // Here a copy stands for the program, given as the only own file.
    const std::vector<std::wstring> withExe = {win::Widen(exe)};
    // Same path, upper-case name, and a file link from outside: each spelling must resolve to the
    // same file and be refused.
    for (const std::string& spelt : {exe, dir / "BALAYO.EXE", outside / "balayo.exe"}) {
        const TSavedList r = SaveListFile(win::Widen(spelt), "a\tb\t1\r\n", withExe, true);
        EXPECT_FALSE(r.Ok) << spelt;
        EXPECT_NE(r.Message.find("Balayo"), std::string::npos) << r.Message;
    }
    // After the three refusals the copy still holds its two bytes.
    EXPECT_EQ(test::ReadAll(exe), "MZ");
}
