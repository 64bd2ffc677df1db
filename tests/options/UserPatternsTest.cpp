/*
 * Checks how the typed list of user file patterns is split on semicolons, which single patterns
 * are accepted, and that StoredPatternOf gives what ReadOptionsFile reads back from a file made by
 * WriteOptionsFile. It also checks that UserPatternsText turns slots xt11 to xt20 into the edit
 * box's text, and that this text splits back into the same slots.
 */
#include "options/OptionsFile.h"
#include "options/UserPatterns.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using Parts = std::vector<std::string>;

// Each semicolon ends a part and blanks are kept, but an empty part after the last semicolon is
// dropped: "*.a;" gives one part, ";" gives one empty part, and "" gives none.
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

// Empty or blank slots pass; patterns such as *, *.*, *. or ?, and any holding a backslash, a
// slash, a drive colon or "..", are refused, also when the blanks or quotes around them would be
// stripped on reading.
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
        // The ten typed values go to slots xt11 to xt20, so typed[i] is read back from Patterns[11
        // + i].
        EXPECT_EQ(StoredPatternOf(typed[i]), read.Patterns[11 + i]);
    }
}

// Only slots 11 to 20 make the text, joined by semicolons up to the last filled one; an empty slot
// before it leaves an empty part, so slot 20 alone gives nine semicolons.
TEST(UserPatternsText, TheSavedSlotsAsTheEditBoxShowsThemAndSplitsThemBack) {
    struct {
        std::vector<std::pair<int, const char*>> slots;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{{11, "*.wbk"}}, "*.wbk"},
        {{{11, "*.wbk"}, {12, "*.dmp"}}, "*.wbk;*.dmp"},
        {{{12, "*.a"}}, ";*.a"},
        {{{11, "*.a"}, {13, "*.c"}}, "*.a;;*.c"},
        {{{20, "*.z"}}, ";;;;;;;;;*.z"},
        // The fixed patterns and xt10, which the window never writes, are
        // not the user's.
        {{{1, "*.tmp"}, {9, "*.$*"}, {10, "*.zz"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<std::string, 21> slots;
        for (const auto& [n, p] : c.slots) slots[n] = p;
        EXPECT_EQ(UserPatternsText(slots), c.text);
        // Split again, the parts fill the same slots from xt11 on.
        std::array<std::string, 21> back;
        int n = 11;
        // Text made from ten slots splits into at most ten parts, so n stays within 11 to 20 of
        // the 21-place array.
        for (const std::string& part : SplitUserPatterns(c.text)) back[n++] = part;
        for (int i = 11; i <= 20; ++i) EXPECT_EQ(back[i], slots[i]) << i;
    }
}
