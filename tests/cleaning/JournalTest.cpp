// The journal is written only as itself: what stands in its place is never
// written through, and its renewal, when it cannot be done, lets it go on.
// Each new file of it begins with a UTF-8 byte order mark; its end line
// reads as French.
#include "cleaning/CleaningRun.h"
#include "support/Planted.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "win/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kCanary[] = "the canary's own bytes";
const char kMark[] = "\xEF\xBB\xBF";

// The second and third fields of a journal line ("début", "suite").
std::string What(const std::string& line) {
    const size_t a = line.find('\t');
    return a == std::string::npos ? std::string() : line.substr(a + 1);
}

std::string Utf8(const std::string& ansi) { return win::NarrowUtf8(win::Widen(ansi)); }

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A journal of `size` bytes in whole lines of x.
std::string OldJournal(int64_t size) {
    std::string text;
    while (static_cast<int64_t>(text.size()) + 100 <= size) text += std::string(98, 'x') + "\r\n";
    text += std::string(static_cast<size_t>(size - static_cast<int64_t>(text.size()) - 2), 'y') + "\r\n";
    return text;
}

// A run's worth of lines: enough to carry a journal of kRotateBytes - 1000
// past its size.
void WriteRun(TJournal& j) {
    j.Begin("essai");
    for (int i = 0; i < 200; ++i) j.Removed(L"\\\\?\\C:\\cache\\file" + std::to_wstring(i) + L".htm", i);
    j.End(200, 1234, 1.5);
}

}  // namespace

TEST(Journal, WhatStandsInItsPlaceIsNeverWrittenAndTheRunGoesOn) {
    const test::Planted kinds[] = {test::Planted::FileLink,   test::Planted::DanglingLink,
                                   test::Planted::HardLink,   test::Planted::FolderLink,
                                   test::Planted::Folder,     test::Planted::Fifo};
    for (test::Planted kind : kinds) {
        SCOPED_TRACE(test::PlantedName(kind));
        test::TempDir dir("journal"), outside("outside");
        const std::string canary = outside / "canary.log", absent = outside / "absent.log";
        test::WriteAll(canary, kCanary);
        test::MakeFolder(outside / "folder");
        const std::string log = dir / "balayo.log";
        ASSERT_TRUE(test::Plant(kind, log,
                                kind == test::Planted::DanglingLink ? absent
                                : kind == test::Planted::FolderLink ? outside / "folder"
                                                                    : canary));
        test::MakeFile(dir / "cache\\page.htm", 300);
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\nCache=" + (dir / "cache") + "\r\n");
        CleanOptions = TCleanOptions();
        CleanOptions.OptionsConfirmed = true;
        TCleaningRun run;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "drive";
        test::OnlyWalkSteps(run);
        run.RunCleaning();
        CleanOptions = TCleanOptions();

        EXPECT_FALSE(test::Exists(dir / "cache\\page.htm"));  // the run went on
        EXPECT_EQ(Count(run.JournalError, "Le journal "), 1u) << run.JournalError;
        EXPECT_NE(run.JournalError.find(log), std::string::npos) << run.JournalError;
        EXPECT_EQ(test::ReadAll(canary), kCanary);
        EXPECT_FALSE(test::Exists(absent));
        EXPECT_FALSE(test::Exists(outside / "folder\\balayo.log"));
        EXPECT_FALSE(test::Exists(dir / "balayo.1.log"));
    }
}

TEST(Journal, PastItsSizeInARunTheNewJournalBeginsBySayingItGoesOn) {
    // balayo.1.log as it was left, or a link or a second name put there: the
    // entry is replaced, what it led to never written.
    for (int planted = 0; planted < 3; ++planted) {
        SCOPED_TRACE(planted);
        test::TempDir dir("journal"), outside("outside");
        test::WriteAll(outside / "canary.log", kCanary);
        if (planted == 0) test::WriteAll(dir / "balayo.1.log", "the oldest");
        if (planted > 0) {
            ASSERT_TRUE(test::Plant(planted == 1 ? test::Planted::FileLink : test::Planted::HardLink,
                                    dir / "balayo.1.log", outside / "canary.log"));
        }
        const std::string log = dir / "balayo.log";
        const std::string old = OldJournal(TJournal::kRotateBytes - 1000);
        test::WriteAll(log, old);
        TJournal j(log);
        WriteRun(j);
        EXPECT_TRUE(j.Error().empty()) << j.Error();
        EXPECT_EQ(test::ReadAll(outside / "canary.log"), kCanary);

        // The older part: what was there, this run's first lines, up to the size.
        const std::string older = test::ReadAll(dir / "balayo.1.log");
        ASSERT_EQ(older.substr(0, old.size()), old);
        const std::vector<std::string> before = test::Lines(older.substr(old.size()));
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(What(before.front()), Utf8("début\tessai"));
        EXPECT_GE(static_cast<int64_t>(older.size()), TJournal::kRotateBytes);

        // The new one: the byte order mark, the line that says so first,
        // then the rest of the run.
        const std::string renewed = test::ReadAll(log);
        ASSERT_EQ(renewed.substr(0, 3), kMark);
        EXPECT_EQ(Count(renewed, kMark), 1u);
        const std::vector<std::string> after = test::Lines(renewed.substr(3));
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(What(after.front()), Utf8("début\tsuite"));
        EXPECT_EQ(What(after.back()).substr(0, 7), Utf8("fin\xA0: "));
        EXPECT_EQ(before.size() - 1 + after.size() - 2, 200u);  // every file, once
    }
}

TEST(Journal, ARenewalThatCannotBeDoneGoesOnInTheSameFileAndSaysSoOnce) {
    struct {
        const char* why;
        bool held;          // open in a viewer that does not share its deletion
        bool olderFolder;   // balayo.1.log is a folder
        int64_t size;       // the journal's size before the run
    } cases[] = {
        {"held open, past its size before the run", true, false, TJournal::kRotateBytes + 10},
        {"held open, past its size during the run", true, false, TJournal::kRotateBytes - 1000},
        {"balayo.1.log a folder, before the run", false, true, TJournal::kRotateBytes + 10},
        {"balayo.1.log a folder, during the run", false, true, TJournal::kRotateBytes - 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir("journal");
        const std::string log = dir / "balayo.log";
        const std::string old = OldJournal(c.size);
        test::WriteAll(log, old);
        if (c.olderFolder) test::MakeFile(dir / "balayo.1.log\\inside.txt", 7);
        HANDLE viewer = INVALID_HANDLE_VALUE;
        if (c.held) {
            viewer = ::CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
        }
        {
            TJournal j(log);
            WriteRun(j);
            EXPECT_EQ(Count(j.Error(), "Le journal "), 1u) << j.Error();
            EXPECT_NE(j.Error().find("renouvel"), std::string::npos)
                << j.Error();
            EXPECT_NE(j.Error().find(log), std::string::npos);
        }
        if (viewer != INVALID_HANDLE_VALUE) ::CloseHandle(viewer);

        // Every line of the run, after what was there.
        const std::string text = test::ReadAll(log);
        ASSERT_EQ(text.substr(0, old.size()), old);
        const std::vector<std::string> lines = test::Lines(text.substr(old.size()));
        ASSERT_EQ(lines.size(), 202u);
        EXPECT_EQ(What(lines.front()), Utf8("début\tessai"));
        EXPECT_EQ(What(lines.back()).substr(0, 7), Utf8("fin\xA0: "));
        EXPECT_EQ(Count(text, kMark), 0u);  // never in the middle of a file
        if (c.olderFolder) {
            EXPECT_EQ(test::ReadAll(dir / "balayo.1.log\\inside.txt").size(), 7u);
        } else {
            EXPECT_FALSE(test::Exists(dir / "balayo.1.log"));
            // Once the viewer is gone, the next run renews it.
            TJournal next(log);
            next.Begin("essai");
            next.End(0, 0, 0);
            EXPECT_TRUE(next.Error().empty()) << next.Error();
            EXPECT_EQ(test::ReadAll(dir / "balayo.1.log"), text);
            const std::string renewed = test::ReadAll(log);
            EXPECT_EQ(renewed.substr(0, 3), kMark);
            EXPECT_EQ(What(test::Lines(renewed.substr(3)).front()), Utf8("début\tessai"));
            EXPECT_EQ(test::Lines(renewed).size(), 2u);
        }
    }
}

TEST(Journal, ANewFileBeginsWithTheByteOrderMarkAndAnOlderOneIsOnlyAppendedTo) {
    struct {
        const char* why;
        bool there;          // a journal before the run
        std::string before;  // its bytes
    } cases[] = {
        {"no journal yet", false, ""},
        {"an empty file", true, ""},
        {"an older journal without the mark", true, "2026-01-01 00:00:00.000\tfin\t0\t0\t0.0\r\n"},
        {"an older journal with the mark", true, std::string(kMark) + "2026-01-01 00:00:00.000\tx\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir("journal");
        const std::string log = dir / "balayo.log";
        if (c.there) test::WriteAll(log, c.before);
        {
            TJournal j(log);
            j.Begin("essai");
            j.Removed(L"\\\\?\\C:\\caf\u00e9.txt", 12);
            j.End(1, 12, 0.1);
            EXPECT_TRUE(j.Error().empty()) << j.Error();
        }
        const std::string text = test::ReadAll(log);
        const std::string start = c.before.empty() ? std::string(kMark) : c.before;
        ASSERT_EQ(text.substr(0, start.size()), start);
        // One mark at the start of a file that the journal began; none added
        // to an older journal that had none.
        EXPECT_EQ(Count(text, kMark), Count(start, kMark));
        EXPECT_EQ(Count(text, kMark), c.before.empty() || c.before.rfind(kMark, 0) == 0 ? 1u : 0u);
        const std::vector<std::string> lines = test::Lines(text.substr(start.size()));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].substr(0, 2), "20");  // the date, right after the mark
        EXPECT_EQ(What(lines[0]), Utf8("début\tessai"));
        EXPECT_EQ(What(lines[1]), "effac\xC3\xA9\tC:\\caf\xC3\xA9.txt\t12");
    }
}

TEST(Journal, TheEndLineReadsAsFrench) {
    constexpr int64_t kMi = 1024 * 1024;
    struct {
        int files, folders;
        int64_t bytes;
        double seconds;
        const char* text;  // ANSI, as written here; the journal holds it in UTF-8
    } cases[] = {
        {0, 0, 0, 0.0, "fin\xA0: 0 fichier effacé, 0 dossier à la corbeille, 0 o, 0,0 s"},
        {1, 1, 512, 0.04, "fin\xA0: 1 fichier effacé, 1 dossier à la corbeille, 512 o, 0,0 s"},
        {11, 2, 13 * kMi / 4, 0.4,
         "fin\xA0: 11 fichiers effacés, 2 dossiers à la corbeille, 3,3 Mo, 0,4 s"},
        {20001, 0, 5 * 1024 * kMi, 1234.56,
         "fin\xA0: 20\xA0" "001 fichiers effacés, 0 dossier à la corbeille, 5,0 Go, 1\xA0" "234,6 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir("journal");
        TJournal j(dir / "balayo.log");
        j.Begin("essai");
        j.End(c.files, c.folders, c.bytes, c.seconds);
        const std::vector<std::string> lines = test::Lines(test::ReadAll(dir / "balayo.log"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(What(lines[1]), Utf8(c.text));
    }
    // The separator is a no-break space in UTF-8: C2 A0.
    EXPECT_NE(Utf8(cases[3].text).find("20\xC2\xA0" "001 fichiers effac\xC3\xA9s"), std::string::npos);
}

TEST(Journal, WithoutTheirCountItsEndLineTellsTheFoldersThatItsRunMoved) {
    test::TempDir dir("journal");
    const std::string log = dir / "balayo.log";
    for (int folders : {2, 0, 1}) {
        SCOPED_TRACE(folders);
        TJournal j(log);
        j.Begin("essai");
        j.Removed(L"\\\\?\\C:\\t\\a.tmp", 100);
        for (int i = 0; i < folders; ++i) j.Moved(L"\\\\?\\C:\\t\\sub" + std::to_wstring(i), 10);
        j.End(1, 100, 0.2);
        const std::vector<std::string> lines = test::Lines(test::ReadAll(log));
        const std::string folderText = folders == 0   ? "0 dossier"
                                       : folders == 1 ? "1 dossier"
                                                      : "2 dossiers";
        EXPECT_EQ(What(lines.back()), Utf8("fin\xA0: 1 fichier effacé, " + folderText +
                                           " à la corbeille, 100 o, 0,2 s"));
    }
}
