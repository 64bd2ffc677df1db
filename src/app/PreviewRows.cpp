/*
 * Turns a preview's lines into the rows of a list, each row held as one int32_t: a line's index
 * when zero or more, or a negative code for a step's heading, a step's total or the total of the
 * whole, which Kind and Index decode. Follow appends rows while the list still grows, remembering
 * how many lines it has looked at and the last step it added. Build recounts everything, groups
 * the shown lines by step with a counting pass, sorts each group if a column is chosen, then lays
 * out heading, lines and total for each step. SortBy and NextOrder only choose the order that the
 * next Build uses; Recount refreshes the totals and leaves the rows alone.
 */
#include "app/PreviewRows.h"

#include "win/Collate.h"
#include "win/Files.h"

#include <algorithm>
#include <stdexcept>
#include <string>

// A trace line of negative size (a count not known) is still shown.
bool TPreviewRows::Shown(const TPreviewLine& line) {
    return line.Kind != TPreviewKind::Trace || line.Size != 0;
}

std::wstring_view TPreviewRows::NameOf(const TPreviewLine& line) {
    const std::wstring_view text = line.Text;
    if (line.Kind == TPreviewKind::Trace) return text;
    // For example, "C:\a\b.txt" gives "b.txt", and a text with no "\" is its own name.
    const size_t cut = text.find_last_of(L'\\');
    return cut == std::wstring_view::npos ? text : text.substr(cut + 1);
}

// For example, "C:\a\b.txt" gives "C:\a", and "C:\x" gives "C:\"; a trace line, or a text with no
// "\", has an empty folder.
std::wstring_view TPreviewRows::FolderOf(const TPreviewLine& line) {
    const std::wstring_view text = line.Text;
    if (line.Kind == TPreviewKind::Trace) return std::wstring_view();
    const size_t cut = text.find_last_of(L'\\');
    if (cut == std::wstring_view::npos) return std::wstring_view();
    // "C:\x" is in "C:\", not in "C:" (which names the drive's current folder).
    return text.substr(0, cut == 2 && text[1] == L':' ? cut + 1 : cut);
}

// The rows Follow adds come in the run's order, so the sort is put back to it here too.
void TPreviewRows::Start() {
    rows_.clear();
    stepTotals_.clear();
    total_ = TTotals();
    found_ = TTotals();
    counted_ = 0;
    followedAny_ = false;
    sortColumn_ = kRunOrder;
    ascending_ = true;
}

// Found counts every file or folder line and ticked only the checked ones, each adding its Size to
// Bytes; trace lines count in neither.
void TPreviewRows::AddLine(const TPreviewLine& line, TTotals& ticked, TTotals& found) const {
    if (line.Kind == TPreviewKind::Trace) return;
    const bool folder = line.Kind == TPreviewKind::Folder;
    ++(folder ? found.Folders : found.Files);
    found.Bytes += line.Size;
    if (!line.Checked) return;
    ++(folder ? ticked.Folders : ticked.Files);
    ticked.Bytes += line.Size;
}

void TPreviewRows::Follow(const TPreviewList& list) {
    // Only the lines found since the last report are looked at: the list
    // grows at the end, in the run's order, each step's lines together.
    const size_t n = list.Lines.size();
    const size_t steps = list.Steps.size();
    rows_.reserve(n);
    for (size_t i = counted_; i < n; ++i) {
        const TPreviewLine& line = list.Lines[i];
        if (!Shown(line)) continue;
        AddLine(line, total_, found_);
        // Step 0's heading is -1 and step 1's is -3. A line of unknown step gets no heading, but
        // it still becomes followedStep_, so a known step that comes after it gets a fresh
        // heading.
        if (line.Step < steps && (!followedAny_ || line.Step != followedStep_))
            rows_.push_back(kHeading - 2 * static_cast<int32_t>(line.Step));
        followedAny_ = true;
        followedStep_ = line.Step;
        rows_.push_back(static_cast<int32_t>(i));
    }
    counted_ = n;
}

void TPreviewRows::SortBy(int column, bool ascending) {
    // A column out of range means the run's order, and the run's order is always ascending.
    sortColumn_ = column >= 0 && column < kColumns ? column : kRunOrder;
    ascending_ = sortColumn_ == kRunOrder || ascending;
}

// Clicking column 2 three times gives ascending, then descending, then the run's order; clicking a
// different column starts again at ascending.
void TPreviewRows::NextOrder(int column) {
    if (column != sortColumn_)
        SortBy(column, true);
    else if (ascending_)
        SortBy(column, false);
    else
        SortBy(kRunOrder, true);
}

void TPreviewRows::Recount(const TPreviewList& list) {
    const size_t steps = list.Steps.size();
    // Lines of unknown step count only in the whole. For a step's total, the found counts go to
    // `ignored`.
    stepTotals_.assign(steps, TTotals());
    total_ = TTotals();
    found_ = TTotals();
    TTotals ignored;
    for (const TPreviewLine& line : list.Lines) {
        if (!Shown(line)) continue;
        AddLine(line, total_, found_);
        if (line.Step < steps) AddLine(line, stepTotals_[line.Step], ignored);
    }
}

void TPreviewRows::Build(const TPreviewList& list) {
    Recount(list);
    const size_t steps = list.Steps.size();
    const std::vector<TPreviewLine>& lines = list.Lines;

    // The lines shown, by step in one pass (lines of no known step last),
    // each step's in the order found.
    std::vector<size_t> perStep(steps + 1, 0);
    // A step gets a total row only when this is set for it.
    std::vector<bool> hasRoom(steps, false);  // file or folder lines
    for (const TPreviewLine& line : lines) {
        if (!Shown(line)) continue;
        // Index `steps` is the bucket for lines of no known step.
        const size_t s = line.Step < steps ? line.Step : steps;
        ++perStep[s];
        if (s < steps && line.Kind != TPreviewKind::Trace) hasRoom[s] = true;
    }
    // Prefix sums, so that start[s] is bucket s's first slot. For example, perStep {2,0,3,1} gives
    // start {0,2,2,5,6}.
    std::vector<size_t> start(steps + 2, 0);
    for (size_t s = 0; s <= steps; ++s) start[s + 1] = start[s] + perStep[s];
    std::vector<int32_t> byStep(start[steps + 1]);
    // These are fill cursors, one per bucket. Filling in index order keeps each bucket in the
    // order found.
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!Shown(lines[i])) continue;
        const size_t s = lines[i].Step < steps ? lines[i].Step : steps;
        byStep[next[s]++] = static_cast<int32_t>(i);
    }

    if (sortColumn_ != kRunOrder) {
        // The patterns are ANSI: widened once, not at each comparison.
        std::vector<std::wstring> patterns;
        if (sortColumn_ == kColumnMotif) {
            // Indexed by line index, so the vector spans every line, but only the shown lines are
            // widened.
            patterns.resize(lines.size());
            for (int32_t i : byStep)
                patterns[static_cast<size_t>(i)] = win::Widen(lines[static_cast<size_t>(i)].Pattern);
        }
        auto less = [&](int32_t a, int32_t b) {
            const TPreviewLine& x = lines[static_cast<size_t>(a)];
            const TPreviewLine& y = lines[static_cast<size_t>(b)];
            switch (sortColumn_) {
            case kColumnTaille: {
                // A trace line frees no room on the disk.
                const int64_t sx = x.Kind == TPreviewKind::Trace ? 0 : x.Size;
                const int64_t sy = y.Kind == TPreviewKind::Trace ? 0 : y.Size;
                return sx < sy;
            }
            case kColumnMotif:
                return win::CollateCompare(patterns[static_cast<size_t>(a)],
                                           patterns[static_cast<size_t>(b)]) < 0;
            case kColumnDossier: {
                const int c = win::CollateCompare(FolderOf(x), FolderOf(y));
                return c != 0 ? c < 0 : win::CollateCompare(NameOf(x), NameOf(y)) < 0;
            }
            default: {
                const int c = win::CollateCompare(NameOf(x), NameOf(y));
                return c != 0 ? c < 0 : win::CollateCompare(FolderOf(x), FolderOf(y)) < 0;
            }
            }
        };
        // Each bucket is sorted on its own, the unknown one too. stable_sort keeps ties in the
        // order found, also with the swapped comparator used for descending.
        for (size_t s = 0; s <= steps; ++s) {
            const auto first = byStep.begin() + static_cast<long>(start[s]);
            const auto last = byStep.begin() + static_cast<long>(start[s + 1]);
            if (ascending_)
                std::stable_sort(first, last, less);
            else
                std::stable_sort(first, last, [&](int32_t a, int32_t b) { return less(b, a); });
        }
    }

    rows_.clear();
    // The lines, plus a heading and a total per step, plus the total of the whole.
    rows_.reserve(byStep.size() + 2 * steps + 1);
    for (size_t s = 0; s < steps; ++s) {
        // A step with no shown line gets neither heading nor total.
        if (perStep[s] == 0) continue;
        rows_.push_back(kHeading - 2 * static_cast<int32_t>(s));
        rows_.insert(rows_.end(), byStep.begin() + static_cast<long>(start[s]),
                     byStep.begin() + static_cast<long>(start[s + 1]));
        if (hasRoom[s]) rows_.push_back(kStepTotal - 2 * static_cast<int32_t>(s));
    }
    rows_.insert(rows_.end(), byStep.begin() + static_cast<long>(start[steps]), byStep.end());
    if (!byStep.empty()) rows_.push_back(kTotalRow);
}

TPreviewRows::TKind TPreviewRows::Kind(int row) const {
    const int32_t r = rows_.at(static_cast<size_t>(row));
    if (r >= 0) return TKind::Line;
    if (r == kTotalRow) return TKind::Total;
    // Headings are the odd negatives (-1, -3, …) and step totals the even ones (-2, -4, …).
    // kTotalRow is tested before this parity check.
    return (r - kHeading) % 2 == 0 ? TKind::Heading : TKind::StepTotal;
}

size_t TPreviewRows::Index(int row) const {
    const int32_t r = rows_.at(static_cast<size_t>(row));
    if (r >= 0) return static_cast<size_t>(r);
    if (r == kTotalRow) return stepTotals_.size();
    // For example, -3 gives (-1 + 3) / 2 = 1, and -4 gives (-2 + 4) / 2 = 1.
    return static_cast<size_t>((r - kHeading) % 2 == 0 ? (kHeading - r) / 2 : (kStepTotal - r) / 2);
}

bool TPreviewRows::IsLine(int row) const {
    // Checks the bounds itself, so an out-of-range row gives false rather than an exception.
    return row >= 0 && row < Count() && rows_[static_cast<size_t>(row)] >= 0;
}
