/*
 * Tests the options file from both ends: WriteOptionsFile turns a list of lines into CRLF-ended
 * bytes at a path, and ReadOptionsFile fills a TCleanOptions from the [Dossiers] and [Fichiers]
 * sections. Each test works in a fresh TempDir and reads back through the Read helper, so no case
 * sees another's state. Together they fix the exact byte layout and the reading rules for key
 * case, trimming, length, the xtN slots and a missing file. They also check that a failed or
 * redirected write leaves the old file and any neighbouring file untouched, and which patterns
 * IsSafePattern accepts.
 */
#include "options/OptionsFile.h"
#include "support/TestSupport.h"
#include "win/Errors.h"

#include <gtest/gtest.h>

namespace {

// The same content as kExampleBytes, given as lines. There is no xt10 line, so slot 10 must read
// back empty.
const char* const kExampleLines[] = {
    "[Dossiers]",
    "Cache=C:\\WINDOWS\\Temporary Internet Files",
    "History=C:\\WINDOWS\\History",
    "Recent=C:\\WINDOWS\\Recent",
    "Cookies=C:\\WINDOWS\\Cookies",
    "DocFind=\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU",
    "Temp=C:\\WINDOWS\\TEMP",
    "Sbdr=C:\\WINDOWS\\SYSBCKUP",
    "TypedURL=\\Software\\Microsoft\\Internet Explorer\\TypedURLs",
    "Netscape=OK",
    "Opera=OK",
    "[Fichiers]",
    "xt1=*.tmp",
    "xt2=*.bak",
    "xt3=*.gid",
    "xt4=*.chk",
    "xt5=*.log",
    "xt6=*.old",
    "xt7=*.---",
    "xt8=*.~*",
    "xt9=*.$*",
    "xt11=*.wbk",
    "xt12=*.dmp",
    "[config]",
    "param=",
};

// Each line of kExampleLines is followed by "\r\n", the last one included, with nothing added
// before or between.
const char kExampleBytes[] =
    "[Dossiers]\r\n"
    "Cache=C:\\WINDOWS\\Temporary Internet Files\r\n"
    "History=C:\\WINDOWS\\History\r\n"
    "Recent=C:\\WINDOWS\\Recent\r\n"
    "Cookies=C:\\WINDOWS\\Cookies\r\n"
    "DocFind=\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU\r\n"
    "Temp=C:\\WINDOWS\\TEMP\r\n"
    "Sbdr=C:\\WINDOWS\\SYSBCKUP\r\n"
    "TypedURL=\\Software\\Microsoft\\Internet Explorer\\TypedURLs\r\n"
    "Netscape=OK\r\n"
    "Opera=OK\r\n"
    "[Fichiers]\r\n"
    "xt1=*.tmp\r\n"
    "xt2=*.bak\r\n"
    "xt3=*.gid\r\n"
    "xt4=*.chk\r\n"
    "xt5=*.log\r\n"
    "xt6=*.old\r\n"
    "xt7=*.---\r\n"
    "xt8=*.~*\r\n"
    "xt9=*.$*\r\n"
    "xt11=*.wbk\r\n"
    "xt12=*.dmp\r\n"
    "[config]\r\n"
    "param=\r\n";

// Starts from a default TCleanOptions and returns it by value, so each read is independent of the
// ones before.
TCleanOptions Read(const std::string& path) {
    TCleanOptions o;
    ReadOptionsFile(o, path);
    return o;
}

}  // namespace

TEST(OptionsFile, WritesTheExampleByteForByteAndReadsItBack) {
    test::TempDir dir;
    const std::string path = dir / "options.ini";
    WriteOptionsFile(std::vector<std::string>(std::begin(kExampleLines), std::end(kExampleLines)),
                     path);
    EXPECT_EQ(test::ReadAll(path), kExampleBytes);
    // A successful write must not leave its ".new" file beside the target.
    EXPECT_FALSE(test::Exists(path + ".new"));

    TCleanOptions o = Read(path);
    EXPECT_EQ(o.Cache, "C:\\WINDOWS\\Temporary Internet Files");
    EXPECT_EQ(o.History, "C:\\WINDOWS\\History");
    EXPECT_EQ(o.Recent, "C:\\WINDOWS\\Recent");
    EXPECT_EQ(o.Cookies, "C:\\WINDOWS\\Cookies");
    EXPECT_EQ(o.Temp, "C:\\WINDOWS\\TEMP");
    EXPECT_EQ(o.Sbdr, "C:\\WINDOWS\\SYSBCKUP");
    EXPECT_EQ(o.DocFind, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU");
    EXPECT_EQ(o.TypedURL, "\\Software\\Microsoft\\Internet Explorer\\TypedURLs");
    EXPECT_EQ(o.Netscape, "OK");
    EXPECT_EQ(o.Opera, "OK");
    // Indexed by slot number, with index 0 unused. Slot 10 is empty because the example skips
    // xt10, and slots 13 to 20 stay empty because nothing sets them.
    const char* slots[] = {"", "*.tmp", "*.bak", "*.gid", "*.chk", "*.log", "*.old", "*.---",
                           "*.~*", "*.$*", "", "*.wbk", "*.dmp"};
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(o.Patterns[n], n <= 12 ? slots[n] : "") << "slot " << n;
    }
}

TEST(OptionsFile, EveryOptionOffIsFourLines) {
    test::TempDir dir;
    const std::string path = dir / "options.ini";
    // The smallest file the writer produces: the three section headers and "param=". Read back,
    // every field is empty.
    WriteOptionsFile({"[Dossiers]", "[Fichiers]", "[config]", "param="}, path);
    EXPECT_EQ(test::ReadAll(path), "[Dossiers]\r\n[Fichiers]\r\n[config]\r\nparam=\r\n");
    TCleanOptions o = Read(path);
    EXPECT_EQ(o.Cache, "");
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(o.Patterns[n], "");
}

TEST(OptionsFile, ReadingRules) {
    // A 3000-character value is read back cut to its first 2047 characters by the "2047 characters
    // at most" case.
    const std::string longValue(3000, 'a');
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const TCleanOptions&)> check;
    } cases[] = {
        {"only xt2", "[Fichiers]\r\nxt2=*.bak\r\n",
         [](const TCleanOptions& o) {
             for (int n = 1; n <= 20; ++n) EXPECT_EQ(o.Patterns[n], n == 2 ? "*.bak" : "");
         }},
        {"xt10 by hand, xt21 ignored", "[Fichiers]\r\nxt10=*.x10\r\nxt21=*.x21\r\nxt20=*.x20\r\n",
         [](const TCleanOptions& o) {
             // xt10 is read even though the example never writes it. xt21 is past slot 20 and is
             // dropped, while xt20, which comes after it, still lands.
             EXPECT_EQ(o.Patterns[10], "*.x10");
             EXPECT_EQ(o.Patterns[20], "*.x20");
         }},
        {"key case", "[DOSSIERS]\r\nnetscape=OK\r\nOPERA=OK\r\n",
         [](const TCleanOptions& o) {
             EXPECT_EQ(o.Netscape, "OK");
             EXPECT_EQ(o.Opera, "OK");
         }},
        {"empty value is off", "[Dossiers]\r\nCache=\r\n",
         [](const TCleanOptions& o) { EXPECT_EQ(o.Cache, ""); }},
        {"values trimmed", "[Dossiers]\r\nTemp =   C:\\T  \r\n[Fichiers]\r\nxt1=  *.tmp \r\n",
         [](const TCleanOptions& o) {
             EXPECT_EQ(o.Temp, "C:\\T");
             EXPECT_EQ(o.Patterns[1], "*.tmp");
         }},
        {"Erreur is an empty slot, erreur is not", "[Fichiers]\r\nxt3=Erreur\r\nxt4=erreur\r\n",
         [](const TCleanOptions& o) {
             // Only the exact text "Erreur" empties a slot; the comparison is case-sensitive, so
             // "erreur" is kept as a pattern.
             EXPECT_EQ(o.Patterns[3], "");
             EXPECT_EQ(o.Patterns[4], "erreur");
         }},
        {"2047 characters at most", "[Dossiers]\r\nRecent=" + longValue + "\r\n",
         [](const TCleanOptions& o) { EXPECT_EQ(o.Recent, std::string(2047, 'a')); }},
        {"order of keys does not matter", "[Fichiers]\r\nxt5=*.log\r\n[Dossiers]\r\nSbdr=S\r\n",
         [](const TCleanOptions& o) {
             EXPECT_EQ(o.Sbdr, "S");
             EXPECT_EQ(o.Patterns[5], "*.log");
         }},
    };
    // Files are written raw with WriteAll, so the reader sees bytes that WriteOptionsFile never
    // shaped, such as odd case and extra spaces.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::WriteAll(dir / "options.ini", c.file);
        c.check(Read(dir / "options.ini"));
    }
}

TEST(OptionsFile, MissingFileReadsAllOff) {
    test::TempDir dir;
    TCleanOptions o;
    o.Cache = "before";
    o.Patterns[7] = "before";
    // OptionsConfirmed is set to show that the reader leaves fields outside the file alone. The
    // file fields above it are still cleared when no file exists.
    o.OptionsConfirmed = true;
    ReadOptionsFile(o, dir / "options.ini");
    EXPECT_EQ(o.Cache, "");
    EXPECT_EQ(o.Patterns[7], "");
    EXPECT_TRUE(o.OptionsConfirmed);  // not a field of the file
}

TEST(OptionsFile, TwelveUserPatternsOnlyTenTakeEffect) {
    test::TempDir dir;
    std::vector<std::string> lines = {"[Dossiers]", "[Fichiers]"};
    // Writes twelve patterns, xt11 to xt22. Only slots 11 to 20 exist to receive them, so xt21 and
    // xt22 have no effect.
    for (int n = 11; n <= 22; ++n) lines.push_back("xt" + std::to_string(n) + "=*.u" + std::to_string(n));
    lines.push_back("[config]");
    lines.push_back("param=");
    WriteOptionsFile(lines, dir / "options.ini");
    TCleanOptions o = Read(dir / "options.ini");
    for (int n = 11; n <= 20; ++n) EXPECT_EQ(o.Patterns[n], "*.u" + std::to_string(n));
}

TEST(OptionsFile, RewritingIsSeenByTheNextRead) {
    test::TempDir dir;
    const std::string path = dir / "options.ini";
    // Each write replaces the whole file. After the third write, which has no Cache key, Cache
    // reads back empty.
    WriteOptionsFile({"[Dossiers]", "Cache=A"}, path);
    EXPECT_EQ(Read(path).Cache, "A");
    WriteOptionsFile({"[Dossiers]", "Cache=B"}, path);
    EXPECT_EQ(Read(path).Cache, "B");
    WriteOptionsFile({"[Dossiers]"}, path);
    EXPECT_EQ(Read(path).Cache, "");
}

TEST(OptionsFile, FailedWriteRaisesTheSystemMessageAndKeepsTheOldFile) {
    test::TempDir dir;
    // The folder does not exist.
    try {
        // The parent folder does not exist. The raised error must name the file and carry a
        // nonzero system code.
        WriteOptionsFile({"[Dossiers]"}, dir / "missing\\options.ini");
        FAIL() << "no error";
    } catch (const win::EOSError& e) {
        EXPECT_NE(std::string(e.what()).find("options.ini"), std::string::npos);
        EXPECT_NE(e.Code(), 0u);
    }

    // The file is there but cannot be replaced: it keeps its whole content.
    const std::string path = dir / "options.ini";
    WriteOptionsFile({"[Dossiers]", "Cache=old"}, path);
    // Share mode 0 denies every other open while this handle lives, so the replace below fails.
    HANDLE locked = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_THROW(WriteOptionsFile({"[Dossiers]", "Cache=new"}, path), win::EOSError);
    ::CloseHandle(locked);
    // The old bytes are intact, and the FindFirstFileA search below checks that no "*.new" file
    // was left in the folder.
    EXPECT_EQ(test::ReadAll(path), "[Dossiers]\r\nCache=old\r\n");
    WIN32_FIND_DATAA fd;
    HANDLE left = ::FindFirstFileA((dir / "*.new").c_str(), &fd);
    // The streamed message is built only when the check fails, that is when the search found a
    // file, so fd is filled by then.
    EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "left behind: " << fd.cFileName;
    if (left != INVALID_HANDLE_VALUE) ::FindClose(left);
}

TEST(OptionsFile, ALeftoverFileBesideItIsNeverWrittenThrough) {
    // A file left beside the options file under the name that an older
    // version wrote to first, and a link there to some other file.
    test::TempDir dir;
    test::MakeFile(dir / "precious.txt", 0);
    test::WriteAll(dir / "precious.txt", "precious");
    const std::string path = dir / "options.ini";
    // Uses a Unix shell script and Unix-form paths to make options.ini.new a symbolic link to
    // precious.txt.
    ASSERT_TRUE(test::RunUnixScript("ln -s '" + test::UnixPathOf(dir / "precious.txt") + "' '" +
                                    test::UnixPathOf(dir.Path()) + "/options.ini.new'\n"));
    // The write must not go through the link: precious.txt keeps its text and options.ini gets the
    // new bytes.
    WriteOptionsFile({"[Dossiers]", "Cache=C:\\cache"}, path);
    EXPECT_EQ(test::ReadAll(dir / "precious.txt"), "precious");
    EXPECT_EQ(test::ReadAll(path), "[Dossiers]\r\nCache=C:\\cache\r\n");
}

TEST(OptionsFile, SafePatterns) {
    struct {
        const char* pattern;
        bool safe;
    } cases[] = {
        {"*.tmp", true},   {"*.~*", true},    {"*.$*", true},     {"*.---", true},
        {"~*.doc", true},  {"a?c.txt", true}, {"*", false},       {"*.*", false},
        {"?", false},      {"..", false},     {"*.?", false},     {"..\\*.txt", false},
        {"a/b", false},    {"c:*.tmp", false}, {"\\*.tmp", false}, {"x..y", false},
        {"", false},
    };
    // From the table: "*.~*" and "~*.doc" pass, while bare wildcards such as "*", "*.*" and "*.?"
    // fail. Anything with "..", a slash, a backslash, a drive prefix, or an empty text fails too.
    for (const auto& c : cases) EXPECT_EQ(IsSafePattern(c.pattern), c.safe) << c.pattern;
}
