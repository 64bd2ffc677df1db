#include "app/PreviewRows.h"

#include "win/Win.h"

#include <algorithm>
#include <stdexcept>

void TPreviewRows::Start() {
    rows_.clear();
    stepTotals_.clear();
    total_ = TPreviewList::TTotals();
    counted_ = 0;
    sortColumn_ = kRunOrder;
    ascending_ = true;
}

void TPreviewRows::Follow(const TPreviewList& list) {
    // Only the lines found since the last report are looked at: the list
    // grows at the end, in the run's order.
    const size_t n = list.Lines.size();
    rows_.reserve(n);
    for (size_t i = counted_; i < n; ++i) {
        const TPreviewLine& line = list.Lines[i];
        if (line.Kind != TPreviewKind::Trace) {
            ++total_.Files;
            total_.Bytes += line.Size;
        }
        rows_.push_back(static_cast<int32_t>(i));
    }
    counted_ = n;
}

void TPreviewRows::SortBy(int column, bool ascending) {
    sortColumn_ = column;
    ascending_ = ascending;
}

void TPreviewRows::Build(const TPreviewList& list) {
    const size_t steps = list.Steps.size();
    stepTotals_.assign(steps, TPreviewList::TTotals());
    total_ = TPreviewList::TTotals();
    std::vector<size_t> perStep(steps + 1, 0);
    for (const TPreviewLine& line : list.Lines) {
        const size_t s = line.Step < steps ? line.Step : steps;
        ++perStep[s];
        if (line.Kind == TPreviewKind::Trace || s == steps) continue;
        ++stepTotals_[s].Files;
        stepTotals_[s].Bytes += line.Size;
        ++total_.Files;
        total_.Bytes += line.Size;
    }
    rows_.clear();
    rows_.reserve(list.Lines.size() + steps + 1);
    auto pushTotals = [&](size_t s) {
        if (stepTotals_[s].Files > 0) rows_.push_back(-1 - static_cast<int32_t>(s));
    };

    if (sortColumn_ == kColumnFichier || sortColumn_ == kColumnTaille) {
        // Every line in one order, whatever its step; the totals follow, the
        // steps' in the run's order, then the whole.
        for (size_t i = 0; i < list.Lines.size(); ++i) rows_.push_back(static_cast<int32_t>(i));
        const std::vector<TPreviewLine>& lines = list.Lines;
        auto less = [&](int32_t a, int32_t b) {
            const TPreviewLine& x = lines[static_cast<size_t>(a)];
            const TPreviewLine& y = lines[static_cast<size_t>(b)];
            if (sortColumn_ == kColumnTaille) {
                // A trace line frees no room on the disk.
                const int64_t sx = x.Kind == TPreviewKind::Trace ? 0 : x.Size;
                const int64_t sy = y.Kind == TPreviewKind::Trace ? 0 : y.Size;
                return sx < sy;
            }
            return ::CompareStringOrdinal(x.Text.c_str(), static_cast<int>(x.Text.size()),
                                          y.Text.c_str(), static_cast<int>(y.Text.size()),
                                          TRUE) == CSTR_LESS_THAN;
        };
        if (ascending_)
            std::stable_sort(rows_.begin(), rows_.end(), less);
        else
            std::stable_sort(rows_.begin(), rows_.end(),
                             [&](int32_t a, int32_t b) { return less(b, a); });
        for (size_t s = 0; s < steps; ++s) pushTotals(s);
    } else {
        // Step by step, each step's lines in the order found and its total
        // under them; the steps in the run's order, or by their names.
        std::vector<size_t> order(steps);
        for (size_t s = 0; s < steps; ++s) order[s] = s;
        if (sortColumn_ == kColumnEtape) {
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                const int c = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE,
                                               list.Steps[a].c_str(), -1, list.Steps[b].c_str(), -1);
                return ascending_ ? c == CSTR_LESS_THAN : c == CSTR_GREATER_THAN;
            });
        }
        // The lines by step in one pass: where each step's lines begin.
        std::vector<size_t> start(steps + 2, 0);
        for (size_t s = 0; s <= steps; ++s) start[s + 1] = start[s] + perStep[s];
        std::vector<int32_t> byStep(list.Lines.size());
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < list.Lines.size(); ++i) {
            const size_t s = list.Lines[i].Step < steps ? list.Lines[i].Step : steps;
            byStep[next[s]++] = static_cast<int32_t>(i);
        }
        for (size_t s : order) {
            rows_.insert(rows_.end(), byStep.begin() + static_cast<long>(start[s]),
                         byStep.begin() + static_cast<long>(start[s + 1]));
            pushTotals(s);
        }
        // Lines of no known step come last, without a total of their own.
        rows_.insert(rows_.end(), byStep.begin() + static_cast<long>(start[steps]), byStep.end());
    }
    if (!list.Lines.empty()) rows_.push_back(kTotalRow);
}

TPreviewRows::TKind TPreviewRows::Kind(int row) const {
    const int32_t r = rows_.at(static_cast<size_t>(row));
    return r >= 0 ? TKind::Line : r == kTotalRow ? TKind::Total : TKind::StepTotal;
}

size_t TPreviewRows::Index(int row) const {
    const int32_t r = rows_.at(static_cast<size_t>(row));
    if (r >= 0) return static_cast<size_t>(r);
    return r == kTotalRow ? stepTotals_.size() : static_cast<size_t>(-1 - r);
}

bool TPreviewRows::IsLine(int row) const {
    return row >= 0 && row < Count() && rows_[static_cast<size_t>(row)] >= 0;
}
