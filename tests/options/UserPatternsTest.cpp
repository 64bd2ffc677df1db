#include "options/OptionsFile.h"
#include "options/UserPatterns.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using Parts = std::vector<std::string>;

TEST(UserPatterns, TheTextIsSplitOnEverySemicolonExactlyAsTyped) {
    struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"", {}},
        {"*.wbk", {"*.wbk"}},
        {"*.wbk;*.dmp", {"*.wbk", "*.dmp"}},
        {"*.a;;*.c", {"*.a", "", "*.c"}},
        {";*.a", {"", "*.a"}},
        {"*.a;", {"*.a"}},
        {";", {""}},
        {";;", {"", ""}},
        {"*.a;;", {"*.a", ""}},
        {" *.a ; b ", {" *.a ", " b "}},
        {" ", {" "}},
        {"a;b;c;d;e;f;g;h;i;j;k;l", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitUserPatterns(c.text), c.parts);
    }
}

TEST(UserPatterns, OnlyPatternsThatNameFilesOfAFolderAreAccepted) {
    struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"", true},  // an empty slot
        {" ", true},
        {"\"\"", true},
        {"*.wbk", true},
        {"~*.tmp", true},
        {" *.wbk ", true},
        {"a*b?.c", true},
        {"*.", false},
        {"*", false},
        {"*.*", false},
        {"?", false},
        {"...", false},
        {"*.* ", false},   // read back as "*.*"
        {"\t*\t", false},  // read back as "*"
        {"\"*.*\"", false},
        {"'?'", false},
        {"..\\*.tmp", false},
        {"x\\*.tmp", false},
        {"x/*.tmp", false},
        {"c:*.tmp", false},
        {"a..b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(IsAcceptedUserPattern(c.typed), c.accepted);
    }
}

// What the check takes for the value read back must be what the run really
// reads from the file.
TEST(UserPatterns, TheStoredFormIsWhatTheProfileReaderGivesBack) {
    test::TempDir dir;
    const std::string path = dir / "options.ini";
    const char* typed[] = {" *.a ", "\t*.b", "\"*.c\"", "'*.d'", "\"*.e", "' x '", "\"\"",
                           " \" *.f \" ", "*.g\"", "a \"b\""};
    std::vector<std::string> lines = {"[Fichiers]"};
    for (size_t i = 0; i < std::size(typed); ++i)
        lines.push_back("xt" + std::to_string(11 + i) + "=" + typed[i]);
    WriteOptionsFile(lines, path);
    TCleanOptions read;
    ReadOptionsFile(read, path);
    for (size_t i = 0; i < std::size(typed); ++i) {
        SCOPED_TRACE(typed[i]);
        EXPECT_EQ(StoredPatternOf(typed[i]), read.Patterns[11 + i]);
    }
}
