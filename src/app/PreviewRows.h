#pragma once
// The rows of the preview window's list, without the window: which lines of
// a preview are shown in which order, under a heading for each step, with a
// total line for each step and one for the whole.
//
// The steps come in the run's order, each as a heading row, its lines, then
// its total. Lines of no known step come after the steps, with neither
// heading nor total. The total of the whole comes last, unless there is no
// line to show. A step's total is shown only when the step has file or
// folder lines: a step that clears a list of values frees no room on the
// disk.
//
// Inside each step the lines are in the order found (the run's order), or
// sorted by one column: the name, the folder, the size or the pattern. Names,
// folders and patterns sort in the French order of win::CollateCompare (the
// file manager's: accents and case aside, numbers by value); a trace line
// counts as no room on the disk. Ties keep the order found, whichever way the
// sort goes.
//
// A trace line that would clear nothing (a count of 0) is not shown.
//
// Totals count the ticked lines only, files and folders apart, to the exact
// byte; trace lines count in none. While a preview fills, the rows follow the
// run's order as lines come in (Follow), headings included, with no step
// totals yet; once it is whole, Build puts them in the order chosen, and
// Recount brings the totals up to date after the ticks changed.
#include "cleaning/Preview.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TPreviewRows {
public:
    // The list's columns, as the preview window shows them.
    enum { kColumnNom = 0, kColumnDossier = 1, kColumnTaille = 2, kColumnMotif = 3, kColumns = 4 };
    // The run's order: no column chosen.
    static constexpr int kRunOrder = -1;

    // What a row is: a step's heading, a line of the preview, a step's total
    // or the total of the whole.
    enum class TKind { Heading, Line, StepTotal, Total };

    struct TTotals {
        size_t Files = 0;
        size_t Folders = 0;
        int64_t Bytes = 0;
        bool operator==(const TTotals& o) const {
            return Files == o.Files && Folders == o.Folders && Bytes == o.Bytes;
        }
    };

    // Whether a line is shown at all: not a trace line with nothing to clear.
    static bool Shown(const TPreviewLine& line);
    // What the columns show of a file or folder line: its name (after the
    // last "\") and the folder it is in ("C:\" for a drive's root). A trace
    // line is all name.
    static std::wstring_view NameOf(const TPreviewLine& line);
    static std::wstring_view FolderOf(const TPreviewLine& line);

    // A new preview: no rows, nothing counted, the run's order.
    void Start();
    // Adds the lines found since the last call (the list grows at its end),
    // in the order found, a heading each time the step changes, and counts
    // them into the totals of the whole; step totals wait for Build.
    void Follow(const TPreviewList& list);
    // How many lines of the list Follow has looked at since Start.
    size_t Followed() const { return counted_; }
    // Counts the whole list anew and puts its rows in the order chosen.
    void Build(const TPreviewList& list);
    // Counts the ticked lines anew, the rows staying as they are.
    void Recount(const TPreviewList& list);

    // The order that the next Build takes: a column (kRunOrder for the
    // run's), ascending or not.
    void SortBy(int column, bool ascending);
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }
    // The order after a click on a column's header: that column ascending,
    // a second click descending, a third back to the run's order.
    void NextOrder(int column);

    int Count() const { return static_cast<int>(rows_.size()); }
    // Of a row in [0, Count()); out of that range they raise
    // std::out_of_range.
    TKind Kind(int row) const;
    // The line's index in the list (Line), the step's (Heading, StepTotal),
    // or the number of steps (Total).
    size_t Index(int row) const;
    // Whether the row exists and is a line: headings and totals have no
    // check box.
    bool IsLine(int row) const;

    // The ticked files and folders of each step and of the whole, as Build
    // or Recount (or, for the whole, Follow) counted them; lines of no known
    // step count in the whole. Found: every line shown, ticked or not.
    const std::vector<TTotals>& StepTotals() const { return stepTotals_; }
    const TTotals& Total() const { return total_; }
    const TTotals& Found() const { return found_; }

private:
    // A line's index; kHeading - 2 * step for a heading, kStepTotal - 2 *
    // step for a step's total; kTotalRow for the whole.
    static constexpr int32_t kHeading = -1, kStepTotal = -2;
    static constexpr int32_t kTotalRow = INT32_MIN;
    void AddLine(const TPreviewLine& line, TTotals& ticked, TTotals& found) const;

    std::vector<int32_t> rows_;
    std::vector<TTotals> stepTotals_;
    TTotals total_, found_;
    size_t counted_ = 0;        // the lines that Follow has looked at so far
    size_t followedStep_ = 0;   // the step of the last line that Follow added
    bool followedAny_ = false;  // whether it added one
    int sortColumn_ = kRunOrder;
    bool ascending_ = true;
};
