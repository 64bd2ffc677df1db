// The preview list's rows without the window: their order in each sort, the
// totals of each step and of the whole, and the rows that follow a preview
// under way.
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
    const char* text;
    int64_t size;
};

// Three steps in the run's order (not their names' order): a step of files,
// a step of files and a folder, a step that clears values. Two lines of the
// first step differ only in case and are as large; one line has no step.
// The values' count is larger than some files: by size, a trace line still
// counts as nothing.
TPreviewList Sample() {
    TPreviewList list;
    list.Steps = {"Cache", "Temp", "Adresses"};
    const Line lines[] = {
        {0, TPreviewKind::File, "C:\\c\\b.gif", 300},
        {1, TPreviewKind::File, "C:\\t\\x.tmp", 100},
        {0, TPreviewKind::File, "C:\\c\\A.htm", 200},
        {2, TPreviewKind::Trace, "Adresses tapees", 150},
        {1, TPreviewKind::Folder, "C:\\t\\sub", 5000},
        {0, TPreviewKind::File, "C:\\c\\a.HTM", 200},
        {kNoStep, TPreviewKind::File, "C:\\z\\orphan", 50},
    };
    for (const Line& l : lines) {
        TPreviewLine line;
        line.Kind = l.kind;
        line.Step = l.step;
        line.Text = win::Widen(l.text);
        line.Size = l.size;
        list.Lines.push_back(line);
    }
    return list;
}

std::string Figures(const TPreviewList::TTotals& t) {
    return std::to_string(t.Files) + "/" + std::to_string(t.Bytes);
}

// Each row as one word: a line's text, "= step files/bytes" for a step's
// total, "== files/bytes" for the whole's.
std::vector<std::string> Shown(const TPreviewRows& rows, const TPreviewList& list) {
    std::vector<std::string> v;
    for (int row = 0; row < rows.Count(); ++row) {
        const size_t i = rows.Index(row);
        switch (rows.Kind(row)) {
        case TPreviewRows::TKind::Line:
            EXPECT_TRUE(rows.IsLine(row));
            v.push_back(win::Narrow(list.Lines.at(i).Text));
            break;
        case TPreviewRows::TKind::StepTotal:
            EXPECT_FALSE(rows.IsLine(row));
            v.push_back("= " + list.Steps.at(i) + " " + Figures(rows.StepTotals().at(i)));
            break;
        case TPreviewRows::TKind::Total:
            EXPECT_FALSE(rows.IsLine(row));
            EXPECT_EQ(i, list.Steps.size());
            v.push_back("== " + Figures(rows.Total()));
            break;
        }
    }
    return v;
}

const char* const kB = "C:\\c\\b.gif";
const char* const kX = "C:\\t\\x.tmp";
const char* const kUpper = "C:\\c\\A.htm";
const char* const kTyped = "Adresses tapees";
const char* const kSub = "C:\\t\\sub";
const char* const kLower = "C:\\c\\a.HTM";
const char* const kOrphan = "C:\\z\\orphan";
const char* const kCache = "= Cache 3/700";
const char* const kTemp = "= Temp 2/5100";
const char* const kWhole = "== 5/5800";

}  // namespace

TEST(PreviewRowsTest, EachOrderShowsEveryLineOnceWithTheSameTotals) {
    const struct {
        const char* name;
        int column;
        bool ascending;
        std::vector<std::string> rows;
    } cases[] = {
        // Step by step in the run's order, each step's lines as found, its
        // total under them; the values' step has no total; the line of no
        // step comes last, in no total.
        {"run's order", TPreviewRows::kRunOrder, true,
         {kB, kUpper, kLower, kCache, kX, kSub, kTemp, kTyped, kOrphan, kWhole}},
        // The run's order whichever way is asked.
        {"run's order, down", TPreviewRows::kRunOrder, false,
         {kB, kUpper, kLower, kCache, kX, kSub, kTemp, kTyped, kOrphan, kWhole}},
        // The steps by name, each still with its lines as found.
        {"step up", TPreviewRows::kColumnEtape, true,
         {kTyped, kB, kUpper, kLower, kCache, kX, kSub, kTemp, kOrphan, kWhole}},
        {"step down", TPreviewRows::kColumnEtape, false,
         {kX, kSub, kTemp, kB, kUpper, kLower, kCache, kTyped, kOrphan, kWhole}},
        // Every line in one order, case aside; the two that differ only in
        // case keep their order found both ways. The totals come after, the
        // steps' in the run's order.
        {"path up", TPreviewRows::kColumnFichier, true,
         {kTyped, kUpper, kLower, kB, kSub, kX, kOrphan, kCache, kTemp, kWhole}},
        {"path down", TPreviewRows::kColumnFichier, false,
         {kOrphan, kX, kSub, kB, kUpper, kLower, kTyped, kCache, kTemp, kWhole}},
        // The values' line frees no room: it is the smallest.
        {"size up", TPreviewRows::kColumnTaille, true,
         {kTyped, kOrphan, kX, kUpper, kLower, kB, kSub, kCache, kTemp, kWhole}},
        {"size down", TPreviewRows::kColumnTaille, false,
         {kSub, kB, kUpper, kLower, kX, kOrphan, kTyped, kCache, kTemp, kWhole}},
    };
    const TPreviewList list = Sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPreviewRows rows;
        rows.SortBy(c.column, c.ascending);
        rows.Build(list);
        EXPECT_EQ(rows.SortColumn(), c.column);
        EXPECT_EQ(rows.SortAscending(), c.ascending);
        EXPECT_EQ(Shown(rows, list), c.rows);
        // The totals do not depend on the order: files and folders of each
        // step; the values' step and the line of no step count in none.
        ASSERT_EQ(rows.StepTotals().size(), 3u);
        EXPECT_EQ(Figures(rows.StepTotals()[0]), "3/700");
        EXPECT_EQ(Figures(rows.StepTotals()[1]), "2/5100");
        EXPECT_EQ(Figures(rows.StepTotals()[2]), "0/0");
        EXPECT_EQ(Figures(rows.Total()), "5/5800");
    }
}

TEST(PreviewRowsTest, StepsWhoseNamesDifferOnlyInCaseKeepTheRunsOrderBothWays) {
    TPreviewList list;
    list.Steps = {"temp", "Cache", "TEMP"};
    for (size_t step : {2u, 0u, 1u}) {
        TPreviewLine line;
        line.Step = step;
        line.Text = win::Widen("f" + std::to_string(step));
        line.Size = 1;
        list.Lines.push_back(line);
    }
    const struct {
        bool ascending;
        std::vector<std::string> rows;
    } cases[] = {
        {true, {"f1", "= Cache 1/1", "f0", "= temp 1/1", "f2", "= TEMP 1/1", "== 3/3"}},
        {false, {"f0", "= temp 1/1", "f2", "= TEMP 1/1", "f1", "= Cache 1/1", "== 3/3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ascending ? "up" : "down");
        TPreviewRows rows;
        rows.SortBy(TPreviewRows::kColumnEtape, c.ascending);
        rows.Build(list);
        EXPECT_EQ(Shown(rows, list), c.rows);
    }
}

TEST(PreviewRowsTest, ManyLinesAlikeKeepTheirOrderFoundWhicheverWayTheSortGoes) {
    // Forty names that differ only in case, all of one size: enough for a
    // sort that is not stable to mix them up.
    TPreviewList list;
    list.Steps = {"Temp"};
    std::vector<std::string> found;
    for (int i = 0; i < 40; ++i) {
        std::string name = "abcdef";
        for (int bit = 0; bit < 6; ++bit)
            if (((i * 37 + 11) % 64) & (1 << bit)) name[static_cast<size_t>(bit)] -= 'a' - 'A';
        TPreviewLine line;
        line.Text = win::Widen(name);
        line.Size = 4096;
        list.Lines.push_back(line);
        found.push_back(name);
    }
    found.push_back("= Temp 40/163840");
    found.push_back("== 40/163840");
    for (int column : {int(TPreviewRows::kColumnFichier), int(TPreviewRows::kColumnTaille)}) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(std::to_string(column) + (ascending ? " up" : " down"));
            TPreviewRows rows;
            rows.SortBy(column, ascending);
            rows.Build(list);
            EXPECT_EQ(Shown(rows, list), found);
        }
    }
}

TEST(PreviewRowsTest, WhatHasNoFilesHasNoTotalButALineAloneHasTheWholes) {
    const struct {
        const char* name;
        std::vector<Line> lines;
        std::vector<std::string> rows;
    } cases[] = {
        {"nothing found", {}, {}},
        {"values only", {{0, TPreviewKind::Trace, "v", 3}}, {"v", "== 0/0"}},
        {"one file", {{1, TPreviewKind::File, "f", 7}}, {"f", "= Temp 1/7", "== 1/7"}},
        {"no known step", {{kNoStep, TPreviewKind::File, "f", 7}}, {"f", "== 0/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPreviewList list;
        list.Steps = {"Adresses", "Temp"};
        for (const Line& l : c.lines) {
            TPreviewLine line;
            line.Kind = l.kind;
            line.Step = l.step;
            line.Text = win::Widen(l.text);
            line.Size = l.size;
            list.Lines.push_back(line);
        }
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
    EXPECT_EQ(Figures(rows.Total()), "0/0");

    const struct {
        size_t found;  // lines found so far
        std::vector<std::string> rows;
        const char* total;
    } reports[] = {
        {0, {}, "0/0"},
        {3, {kB, kX, kUpper}, "3/600"},
        {3, {kB, kX, kUpper}, "3/600"},  // nothing new: nothing added twice
        // Values count in no total; the line of no step does, until the
        // list is whole.
        {7, {kB, kX, kUpper, kTyped, kSub, kLower, kOrphan}, "6/5850"},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.found);
        list.Lines.assign(whole.Lines.begin(), whole.Lines.begin() + static_cast<long>(r.found));
        rows.Follow(list);
        EXPECT_EQ(rows.Followed(), r.found);
        EXPECT_EQ(Shown(rows, list), r.rows);
        EXPECT_EQ(Figures(rows.Total()), r.total);
    }
    // Once whole, the totals come.
    rows.Build(list);
    EXPECT_EQ(Shown(rows, list), (std::vector<std::string>{kB, kUpper, kLower, kCache, kX, kSub,
                                                           kTemp, kTyped, kOrphan, kWhole}));
}

TEST(PreviewRowsTest, ARowOutsideTheListIsNoLineAndCannotBeAskedFor) {
    const TPreviewList list = Sample();
    TPreviewRows rows;
    rows.Build(list);
    ASSERT_EQ(rows.Count(), 10);
    for (int row : {-1, 10, 1000}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(rows.IsLine(row));
        EXPECT_THROW(rows.Kind(row), std::out_of_range);
        EXPECT_THROW(rows.Index(row), std::out_of_range);
    }
}
