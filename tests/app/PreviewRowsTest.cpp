// The preview list's rows without the window: their order in each sort (the
// French order of names, numbers by value), the headings of the steps, the
// totals of the lines ticked, and the rows that follow a preview under way.
#include "app/PreviewRows.h"
#include "win/Files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr size_t kNoStep = 99;  // a line whose step is not on the list

struct Line {
    size_t step;  // index in Steps, or kNoStep
    TPreviewKind kind;
    const wchar_t* text;
    int64_t size;
    const char* pattern = "";
};

TPreviewList ListOf(std::vector<std::string> steps, const std::vector<Line>& lines) {
    TPreviewList list;
    list.Steps = std::move(steps);
    for (const Line& l : lines) {
        TPreviewLine line;
        line.Kind = l.kind;
        line.Step = l.step;
        line.Text = l.text;
        line.Size = l.size;
        line.Pattern = l.pattern;
        list.Lines.push_back(line);
    }
    return list;
}

// Four steps in the run's order (not their names' order), their lines
// together as the run finds them: a step of files whose names an ordinal
// sort would put out of French order (an accent, numbers), two of them as
// large; a step of files of the sweep and a folder; a step that clears
// values (a count larger than some files: by size it still counts as
// nothing); a step that would clear nothing. Then a line of no known step.
TPreviewList Sample() {
    return ListOf({"Cache", "Temp", "Adresses", "Vide"},
                  {
                      {0, TPreviewKind::File, L"C:\\c\\fichier10.gif", 300},
                      {0, TPreviewKind::File, L"C:\\c\\Été.htm", 200},
                      {0, TPreviewKind::File, L"C:\\c\\fichier2.gif", 200},
                      {0, TPreviewKind::File, L"D:\\b\\ete.htm", 10},
                      {1, TPreviewKind::File, L"C:\\t\\x.tmp", 100, "*.tmp"},
                      {1, TPreviewKind::Folder, L"C:\\t\\sub", 5000},
                      {1, TPreviewKind::File, L"C:\\t\\a.bak", 100, "*.bak"},
                      {2, TPreviewKind::Trace, L"Adresses tapées", 150},
                      {3, TPreviewKind::Trace, L"Rien", 0},
                      {kNoStep, TPreviewKind::File, L"C:\\z\\orphan", 50},
                  });
}

std::string Figures(const TPreviewRows::TTotals& t) {
    return std::to_string(t.Files) + "/" + std::to_string(t.Folders) + "/" + std::to_string(t.Bytes);
}

// Each row as one word: "# step" for a heading, a line's text, "= step
// files/folders/bytes" for a step's total, "== files/folders/bytes" for the
// whole's.
std::vector<std::string> Shown(const TPreviewRows& rows, const TPreviewList& list) {
    std::vector<std::string> v;
    for (int row = 0; row < rows.Count(); ++row) {
        const size_t i = rows.Index(row);
        EXPECT_EQ(rows.IsLine(row), rows.Kind(row) == TPreviewRows::TKind::Line);
        switch (rows.Kind(row)) {
        case TPreviewRows::TKind::Heading:
            v.push_back("# " + list.Steps.at(i));
            break;
        case TPreviewRows::TKind::Line:
            v.push_back(win::NarrowUtf8(list.Lines.at(i).Text));
            break;
        case TPreviewRows::TKind::StepTotal:
            v.push_back("= " + list.Steps.at(i) + " " + Figures(rows.StepTotals().at(i)));
            break;
        case TPreviewRows::TKind::Total:
            EXPECT_EQ(i, list.Steps.size());
            v.push_back("== " + Figures(rows.Total()));
            break;
        }
    }
    return v;
}

const char* const k10 = "C:\\c\\fichier10.gif";
const char* const kEte = "C:\\c\\\xC3\x89t\xC3\xA9.htm";  // "Été.htm", in UTF-8
const char* const k2 = "C:\\c\\fichier2.gif";
const char* const kete = "D:\\b\\ete.htm";
const char* const kX = "C:\\t\\x.tmp";
const char* const kSub = "C:\\t\\sub";
const char* const kBak = "C:\\t\\a.bak";
const char* const kTyped = "Adresses tap\xC3\xA9" "es";
const char* const kOrphan = "C:\\z\\orphan";
const char* const kCache = "# Cache";
const char* const kTemp = "# Temp";
const char* const kAdresses = "# Adresses";
const char* const kCacheTotal = "= Cache 4/0/710";
const char* const kTempTotal = "= Temp 2/1/5200";
const char* const kWhole = "== 7/1/5960";

}  // namespace

TEST(PreviewRowsTest, EachOrderSortsInsideEachStepInFrenchOrder) {
    const struct {
        const char* name;
        int column;
        bool ascending;
        std::vector<std::string> rows;
    } cases[] = {
        // Under each step's heading its lines as found, then its total; the
        // values' step has no total; the step that clears nothing is not
        // there; the line of no step comes last, with neither.
        {"run's order", TPreviewRows::kRunOrder, true,
         {kCache, k10, kEte, k2, kete, kCacheTotal, kTemp, kX, kSub, kBak, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        // The run's order whichever way is asked.
        {"run's order, down", TPreviewRows::kRunOrder, false,
         {kCache, k10, kEte, k2, kete, kCacheTotal, kTemp, kX, kSub, kBak, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        // Names in French: accents and case aside ("ete" before "Été", both
        // before "fichier"), numbers by value ("2" before "10").
        {"name up", TPreviewRows::kColumnNom, true,
         {kCache, kete, kEte, k2, k10, kCacheTotal, kTemp, kBak, kSub, kX, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        {"name down", TPreviewRows::kColumnNom, false,
         {kCache, k10, k2, kEte, kete, kCacheTotal, kTemp, kX, kSub, kBak, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        // By folder, then by name inside one folder.
        {"folder up", TPreviewRows::kColumnDossier, true,
         {kCache, kEte, k2, k10, kete, kCacheTotal, kTemp, kBak, kSub, kX, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        {"folder down", TPreviewRows::kColumnDossier, false,
         {kCache, kete, k10, k2, kEte, kCacheTotal, kTemp, kX, kSub, kBak, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        // Two files as large keep their order found both ways.
        {"size up", TPreviewRows::kColumnTaille, true,
         {kCache, kete, kEte, k2, k10, kCacheTotal, kTemp, kX, kBak, kSub, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        {"size down", TPreviewRows::kColumnTaille, false,
         {kCache, k10, kEte, k2, kete, kCacheTotal, kTemp, kSub, kX, kBak, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        // No pattern first; lines of no pattern keep their order found.
        {"pattern up", TPreviewRows::kColumnMotif, true,
         {kCache, k10, kEte, k2, kete, kCacheTotal, kTemp, kSub, kBak, kX, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
        {"pattern down", TPreviewRows::kColumnMotif, false,
         {kCache, k10, kEte, k2, kete, kCacheTotal, kTemp, kX, kBak, kSub, kTempTotal, kAdresses,
          kTyped, kOrphan, kWhole}},
    };
    const TPreviewList list = Sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPreviewRows rows;
        rows.SortBy(c.column, c.ascending);
        rows.Build(list);
        EXPECT_EQ(rows.SortColumn(), c.column);
        EXPECT_EQ(rows.SortAscending(), c.ascending || c.column == TPreviewRows::kRunOrder);
        EXPECT_EQ(Shown(rows, list), c.rows);
        // The totals do not depend on the order: files and folders of each
        // step apart; values count in none, the line of no step in the
        // whole.
        ASSERT_EQ(rows.StepTotals().size(), 4u);
        EXPECT_EQ(Figures(rows.StepTotals()[0]), "4/0/710");
        EXPECT_EQ(Figures(rows.StepTotals()[1]), "2/1/5200");
        EXPECT_EQ(Figures(rows.StepTotals()[2]), "0/0/0");
        EXPECT_EQ(Figures(rows.StepTotals()[3]), "0/0/0");
        EXPECT_EQ(Figures(rows.Total()), "7/1/5960");
        EXPECT_EQ(Figures(rows.Found()), "7/1/5960");
    }
}

TEST(PreviewRowsTest, NamesSortAsTheFileManagerSortsThemNotByTheirCodes) {
    const std::vector<const wchar_t*> names = {
        L"photo10.jpg", L"Zèbre.txt", L"photo2.jpg", L"zebre.txt", L"élan.doc",
        L"Photo1.jpg",  L"œuvre.txt", L"oeuvre.txt", L"_notes.txt", L"2024.log",
    };
    const std::vector<std::string> ascending = {
        "_notes.txt", "2024.log", "\xC3\xA9lan.doc", "oeuvre.txt", "\xC5\x93uvre.txt",
        "Photo1.jpg", "photo2.jpg", "photo10.jpg", "zebre.txt", "Z\xC3\xA8" "bre.txt",
    };
    std::vector<Line> lines;
    for (const wchar_t* n : names) lines.push_back({0, TPreviewKind::File, n, 1});
    TPreviewList list = ListOf({"Temp"}, lines);
    for (TPreviewLine& l : list.Lines) l.Text = L"C:\\t\\" + l.Text;
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        TPreviewRows rows;
        rows.SortBy(TPreviewRows::kColumnNom, up);
        rows.Build(list);
        std::vector<std::string> expected = {"# Temp"};
        if (up)
            for (const std::string& n : ascending) expected.push_back("C:\\t\\" + n);
        else
            for (auto n = ascending.rbegin(); n != ascending.rend(); ++n)
                expected.push_back("C:\\t\\" + *n);
        expected.push_back("= Temp 10/0/10");
        expected.push_back("== 10/0/10");
        EXPECT_EQ(Shown(rows, list), expected);
    }
}

TEST(PreviewRowsTest, TotalsCountTheTickedLinesOnlyToTheByte) {
    TPreviewList list = Sample();
    TPreviewRows rows;
    rows.Build(list);
    const struct {
        const char* name;
        std::vector<size_t> unticked;  // lines of the sample
        const char* cache;
        const char* temp;
        const char* whole;
    } cases[] = {
        {"all ticked", {}, "4/0/710", "2/1/5200", "7/1/5960"},
        {"a file and the folder", {1, 5}, "3/0/510", "2/0/200", "6/0/760"},
        // A trace line counts in no total, ticked or not.
        {"the values", {7}, "4/0/710", "2/1/5200", "7/1/5960"},
        {"the line of no step", {9}, "4/0/710", "2/1/5200", "6/1/5910"},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0/0/0", "0/0/0", "0/0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (TPreviewLine& l : list.Lines) l.Checked = true;
        for (size_t i : c.unticked) list.Lines[i].Checked = false;
        const std::vector<std::string> before = Shown(rows, list);
        rows.Recount(list);
        EXPECT_EQ(Figures(rows.StepTotals()[0]), c.cache);
        EXPECT_EQ(Figures(rows.StepTotals()[1]), c.temp);
        EXPECT_EQ(Figures(rows.Total()), c.whole);
        // What was found stays; so do the rows, totals included.
        EXPECT_EQ(Figures(rows.Found()), "7/1/5960");
        EXPECT_EQ(Shown(rows, list).size(), before.size());
        // Build counts the same.
        TPreviewRows built;
        built.Build(list);
        EXPECT_EQ(Figures(built.Total()), c.whole);
    }
}

TEST(PreviewRowsTest, ALineTakesItsNameAndFolderFromItsText) {
    const struct {
        TPreviewKind kind;
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* folder;
    } cases[] = {
        {TPreviewKind::File, L"C:\\c\\a.txt", L"a.txt", L"C:\\c"},
        {TPreviewKind::File, L"C:\\a.txt", L"a.txt", L"C:\\"},
        {TPreviewKind::Folder, L"C:\\t\\sub", L"sub", L"C:\\t"},
        {TPreviewKind::File, L"\\\\serveur\\part\\f.tmp", L"f.tmp", L"\\\\serveur\\part"},
        {TPreviewKind::File, L"seul", L"seul", L""},
        // A trace line is all name, whatever it holds.
        {TPreviewKind::Trace, L"Entrées de C:\\x", L"Entrées de C:\\x", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::NarrowUtf8(c.text));
        TPreviewLine line;
        line.Kind = c.kind;
        line.Text = c.text;
        EXPECT_EQ(TPreviewRows::NameOf(line), c.name);
        EXPECT_EQ(TPreviewRows::FolderOf(line), c.folder);
    }
}

TEST(PreviewRowsTest, AThirdClickOnAHeaderGoesBackToTheRunsOrder) {
    TPreviewRows rows;
    const struct {
        int click;
        int column;
        bool ascending;
    } clicks[] = {
        {TPreviewRows::kColumnNom, TPreviewRows::kColumnNom, true},
        {TPreviewRows::kColumnNom, TPreviewRows::kColumnNom, false},
        {TPreviewRows::kColumnNom, TPreviewRows::kRunOrder, true},
        {TPreviewRows::kColumnTaille, TPreviewRows::kColumnTaille, true},
        // Another column starts ascending, whatever the last one was at.
        {TPreviewRows::kColumnNom, TPreviewRows::kColumnNom, true},
        {TPreviewRows::kColumnNom, TPreviewRows::kColumnNom, false},
        {TPreviewRows::kColumnMotif, TPreviewRows::kColumnMotif, true},
        {TPreviewRows::kColumnMotif, TPreviewRows::kColumnMotif, false},
        {TPreviewRows::kColumnMotif, TPreviewRows::kRunOrder, true},
        {TPreviewRows::kColumnDossier, TPreviewRows::kColumnDossier, true},
    };
    int n = 0;
    for (const auto& c : clicks) {
        SCOPED_TRACE(++n);
        rows.NextOrder(c.click);
        EXPECT_EQ(rows.SortColumn(), c.column);
        EXPECT_EQ(rows.SortAscending(), c.ascending);
    }
    // A column that is not there is the run's order.
    rows.SortBy(7, false);
    EXPECT_EQ(rows.SortColumn(), TPreviewRows::kRunOrder);
    EXPECT_TRUE(rows.SortAscending());
}

TEST(PreviewRowsTest, ManyLinesAlikeKeepTheirOrderFoundWhicheverWayTheSortGoes) {
    // Forty lines of one name, folder and size, told apart by their
    // patterns: enough for a sort that is not stable to mix them up.
    TPreviewList list;
    list.Steps = {"Temp"};
    std::vector<std::string> found = {"# Temp"};
    std::vector<std::string> patterns;
    for (int i = 0; i < 40; ++i) {
        TPreviewLine line;
        line.Text = L"C:\\t\\abcdef";
        line.Size = 4096;
        line.Pattern = "p" + std::to_string((i * 37 + 11) % 64);
        list.Lines.push_back(line);
        patterns.push_back(line.Pattern);
    }
    for (int column : {int(TPreviewRows::kColumnNom), int(TPreviewRows::kColumnDossier),
                       int(TPreviewRows::kColumnTaille)}) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(std::to_string(column) + (ascending ? " up" : " down"));
            TPreviewRows rows;
            rows.SortBy(column, ascending);
            rows.Build(list);
            ASSERT_EQ(rows.Count(), 43);
            std::vector<std::string> order;
            for (int row = 1; row <= 40; ++row) order.push_back(list.Lines.at(rows.Index(row)).Pattern);
            EXPECT_EQ(order, patterns);
            EXPECT_EQ(Shown(rows, list).back(), "== 40/0/163840");
        }
    }
}

TEST(PreviewRowsTest, WhatHasNoFilesHasNoTotalAndNothingToClearIsNoLine) {
    const struct {
        const char* name;
        std::vector<Line> lines;
        std::vector<std::string> rows;
    } cases[] = {
        {"nothing found", {}, {}},
        // A store that holds nothing: no line, no heading, no total.
        {"nothing to clear", {{0, TPreviewKind::Trace, L"v", 0}}, {}},
        {"values only", {{0, TPreviewKind::Trace, L"v", 3}}, {"# Adresses", "v", "== 0/0/0"}},
        {"a count not known", {{0, TPreviewKind::Trace, L"v", -1}}, {"# Adresses", "v", "== 0/0/0"}},
        {"one file", {{1, TPreviewKind::File, L"f", 7}}, {"# Temp", "f", "= Temp 1/0/7", "== 1/0/7"}},
        {"one folder", {{1, TPreviewKind::Folder, L"d", 7}}, {"# Temp", "d", "= Temp 0/1/7", "== 0/1/7"}},
        {"no known step", {{kNoStep, TPreviewKind::File, L"f", 7}}, {"f", "== 1/0/7"}},
        // Lines of one step found apart are shown together.
        {"a step found twice",
         {{1, TPreviewKind::File, L"f", 1}, {0, TPreviewKind::Trace, L"v", 2},
          {1, TPreviewKind::File, L"g", 2}},
         {"# Adresses", "v", "# Temp", "f", "g", "= Temp 2/0/3", "== 2/0/3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPreviewList list = ListOf({"Adresses", "Temp"}, c.lines);
        for (int column : {TPreviewRows::kRunOrder, int(TPreviewRows::kColumnTaille)}) {
            TPreviewRows rows;
            rows.SortBy(column, true);
            rows.Build(list);
            EXPECT_EQ(Shown(rows, list), c.rows) << "column " << column;
        }
    }
}

TEST(PreviewRowsTest, DuringAPreviewTheRowsFollowTheLinesAsFoundWithoutStepTotals) {
    const TPreviewList whole = Sample();
    TPreviewList list;
    list.Steps = whole.Steps;
    TPreviewRows rows;
    // An order left from an earlier preview goes: a new one fills in the
    // run's order.
    rows.SortBy(TPreviewRows::kColumnTaille, false);
    rows.Build(whole);
    rows.Start();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.SortColumn(), TPreviewRows::kRunOrder);
    EXPECT_TRUE(rows.SortAscending());
    EXPECT_TRUE(rows.StepTotals().empty());
    EXPECT_EQ(Figures(rows.Total()), "0/0/0");

    const struct {
        size_t found;  // lines found so far
        std::vector<std::string> rows;
        const char* total;
    } reports[] = {
        {0, {}, "0/0/0"},
        {3, {kCache, k10, kEte, k2}, "3/0/700"},
        {3, {kCache, k10, kEte, k2}, "3/0/700"},  // nothing new: nothing added twice
        // A new step, its heading; within one report too.
        {6, {kCache, k10, kEte, k2, kete, kTemp, kX, kSub}, "5/1/5810"},
        // Values count in no total; nothing to clear is not shown.
        {10,
         {kCache, k10, kEte, k2, kete, kTemp, kX, kSub, kBak, kAdresses, kTyped, kOrphan},
         "7/1/5960"},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.found);
        list.Lines.assign(whole.Lines.begin(), whole.Lines.begin() + static_cast<long>(r.found));
        rows.Follow(list);
        EXPECT_EQ(rows.Followed(), r.found);
        EXPECT_EQ(Shown(rows, list), r.rows);
        EXPECT_EQ(Figures(rows.Total()), r.total);
        EXPECT_EQ(Figures(rows.Found()), r.total);
    }
    // Once whole, the totals come.
    rows.Build(list);
    EXPECT_EQ(Shown(rows, list),
              (std::vector<std::string>{kCache, k10, kEte, k2, kete, kCacheTotal, kTemp, kX, kSub,
                                        kBak, kTempTotal, kAdresses, kTyped, kOrphan, kWhole}));
}

TEST(PreviewRowsTest, ARowOutsideTheListIsNoLineAndCannotBeAskedFor) {
    const TPreviewList list = Sample();
    TPreviewRows rows;
    rows.Build(list);
    ASSERT_EQ(rows.Count(), 15);
    for (int row : {-1, 15, 1000}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(rows.IsLine(row));
        EXPECT_THROW(rows.Kind(row), std::out_of_range);
        EXPECT_THROW(rows.Index(row), std::out_of_range);
    }
}
