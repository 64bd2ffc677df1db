#pragma once
// The rows of the preview window's list, without the window: which lines of
// a preview are shown in which order, with a total line for each step and
// one for the whole.
//
// While a preview fills, the rows follow the run's order as lines come in,
// with no totals (Follow). Once it is whole (Build), the order is the one
// chosen:
// - the run's order (no column) or by step name: each step's lines in the
//   order found, then that step's total; lines of no known step last, with
//   no total of their own;
// - by path or by size: every line in one order whatever its step, then the
//   steps' totals in the run's order.
// The total of the whole comes last, unless there are no lines at all. A
// step's total is shown only when the step has file or folder lines: a step
// that clears a list of values frees no room on the disk. Ties keep the
// order found, whichever way the sort goes.
#include "cleaning/Preview.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TPreviewRows {
public:
    // The list's columns, as the preview window shows them.
    enum { kColumnEtape = 0, kColumnFichier = 1, kColumnTaille = 2 };
    // The run's order: no column chosen.
    static constexpr int kRunOrder = -1;

    // What a row is: a line of the preview, a step's total or the total of
    // the whole.
    enum class TKind { Line, StepTotal, Total };

    // A new preview: no rows, nothing counted, the run's order.
    void Start();
    // Adds the lines found since the last call (the list grows at its end),
    // in the order found, and counts their files and bytes into the total of
    // the whole; step totals wait for Build.
    void Follow(const TPreviewList& list);
    // How many lines Follow has added since Start.
    size_t Followed() const { return counted_; }
    // Counts the whole list anew and puts its rows in the order chosen.
    void Build(const TPreviewList& list);

    // The order that the next Build takes: a column (kRunOrder for the
    // run's), ascending or not.
    void SortBy(int column, bool ascending);
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }

    int Count() const { return static_cast<int>(rows_.size()); }
    // Of a row in [0, Count()); out of that range they raise
    // std::out_of_range.
    TKind Kind(int row) const;
    // The line's index in the list (Line), the step's (StepTotal), or the
    // number of steps (Total).
    size_t Index(int row) const;
    // Whether the row exists and is a line: totals have no check box.
    bool IsLine(int row) const;

    // Files and bytes of each step and of the whole, as Build (or, for the
    // whole, Follow) counted them. Trace lines count in neither; lines of no
    // known step are left out of the whole too once Build has counted.
    const std::vector<TPreviewList::TTotals>& StepTotals() const { return stepTotals_; }
    const TPreviewList::TTotals& Total() const { return total_; }

private:
    // A line's index; -1 - step for a step's total; kTotalRow for the whole.
    static constexpr int32_t kTotalRow = INT32_MIN;
    std::vector<int32_t> rows_;
    std::vector<TPreviewList::TTotals> stepTotals_;
    TPreviewList::TTotals total_;
    size_t counted_ = 0;  // the lines that Follow has added so far
    int sortColumn_ = kRunOrder;
    bool ascending_ = true;
};
