// What counts as an earlier saved list, which a new one may replace: a list
// as saved now, or as older versions saved it, and nothing else.
#include "cleaning/Preview.h"

#include <gtest/gtest.h>

#include <string>

TEST(ListText, AnEarlierListAndNothingElse) {
    TPreviewList list;
    TPreviewLine file;
    file.Step = list.StepIndex("Suppression du cache Internet Explorer");
    file.Kind = TPreviewKind::File;
    file.Path = L"\\\\?\\C:\\cache\\caf\u00e9.htm";
    file.Size = 4711;
    list.Lines.push_back(file);
    TPreviewLine trace;
    trace.Step = list.StepIndex("Historique des URL du syst\xE8me");
    trace.Kind = TPreviewKind::Trace;
    trace.Text = L"Historique des URL";
    trace.Size = -1;  // a count not known
    list.Lines.push_back(trace);

    // The column names as saved now, in UTF-8.
    const std::string header = "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille\r\n";
    const std::string mark = "\xEF\xBB\xBF";
    struct {
        std::string bytes;
        bool list;
    } cases[] = {
        {PreviewListText(list), true},
        {PreviewListText(TPreviewList()), true},
        // As saved now.
        {mark + header, true},
        {header, true},
        {mark + header + "oui\ta\tb\t12\r\n", true},
        {mark + header + "non\ta\tb\t\r\n", true},
        {mark + header + "oui\t\tb\t0\r\nnon\tc\td\t2\r\n", true},
        {"Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille\noui\ta\tb\t12\n", true},
        {mark + header + "oui\ta\tb\t12", true},  // the last line not ended
        // Not as saved now.
        {mark + header + "oui\ta\tb\t-1\r\n", false},  // no negative count any more
        {mark + header + "Oui\ta\tb\t1\r\n", false},
        {mark + header + "vrai\ta\tb\t1\r\n", false},
        {mark + header + "\ta\tb\t1\r\n", false},
        {mark + header + "a\tb\t1\r\n", false},  // an older line under the names
        {mark + header + "oui\ta\tb\tc\t1\r\n", false},
        {mark + header + "oui\ta\tb\t1x\r\n", false},
        {mark + header + "oui\ta\tb\t1\r\n\r\n", false},  // an empty line
        {mark + header + header, false},  // the names twice
        {"a\tb\t1\r\n" + header, false},  // the names not first
        {"oui\ta\tb\t1\r\n", false},  // ticks without the names
        {"Coch\xE9\t\xC9tape\tFichier\tTaille\r\n", false},  // the names in ANSI
        {"Coche\tEtape\tFichier\tTaille\r\n", false},
        {mark + "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille (octets)\r\n", false},
        // As older versions saved it.
        {"Suppression du cache Internet Explorer\tC:\\cache\\caf\xC3\xA9.htm\t4711\r\n"
         "Historique des URL du syst\xC3\xA8me\tHistorique des URL\t-1\r\n",
         true},
        {"", true},
        {"\xEF\xBB\xBF", true},
        {"\xEF\xBB\xBF" "a\tb\t1\r\n", true},
        {"a\tb\t12\r\n", true},
        {"a\tb\t12\n", true},
        {"a\tb\t12", true},  // the last line not ended
        {"a\tb\t\r\n", true},
        {"a\tb\t-1\r\n", true},
        {"\tb\t0\r\n", true},
        {"a\tb\t1\r\nc\td\t2\r\n", true},
        // Anything else.
        {"hello\r\n", false},
        {"[Dossiers]\r\nCache=C:\\cache\r\n", false},
        {"a\tb\r\n", false},
        {"a\tb\tc\td\r\n", false},
        {"a\tb\t12x\r\n", false},
        {"a\tb\t 12\r\n", false},
        {"a\tb\t-\r\n", false},
        {"a\tb\t1.5\r\n", false},
        {"a\tb\t1\r\n\r\n", false},           // an empty line
        {"a\tb\t1\r\nhello", false},          // one line of something else
        {"a\tb\t1\rc\td\t2\r\n", false},      // a lone carriage return
        {std::string("a\0b\tc\t1\r\n", 10), false},
        {"a\x1b" "b\tc\t1\r\n", false},
        {"\xEF\xBB\xBFhello", false},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "a\tb\t1\r\n", true},  // the second mark is text
        {"MZ\x90\0\x03", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPreviewListText(c.bytes), c.list) << c.bytes;
}
