#pragma once
// The system's list view and tab control, for the windows of the system's own
// kind (the preview window).
//
// The list view is virtual (LVS_OWNERDATA): it holds no items, only their
// count, and asks for the text of each cell it draws. So a list of a hundred
// thousand lines costs nothing to fill and draws as fast as a short one. Its
// text is wide: the control is switched to Unicode notifications, and a cell's
// text is lent to it straight from its owner's strings.
#include "win/Forms.h"
#include "win/Win.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace win {

class TListView : public TWinControl {
public:
    TListView(TForm& parent, int left, int top, int width, int height);
    ~TListView() override;

    // Adds a column at the right.
    void AddColumn(const std::wstring& caption, int width, bool alignRight = false);
    int ColumnCount() const { return columns_; }
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    // The number of rows. The rows on display are asked for again; the
    // scroll position and the selection stay where they are.
    void SetRowCount(int count);
    int RowCount() const;

    // The text of a cell, asked for as the list draws it. The text returned
    // must stay as it is until the owner is asked again.
    std::function<const wchar_t*(int row, int column)> OnCellText;

    // Check boxes, drawn by the owner's answer for each row: the list shows
    // none, a cleared or a ticked box (OnCheckState), and a click on the box
    // or Space on the selected rows calls OnToggle (the focused row first);
    // the owner changes their state and the list draws them again.
    enum class TCheck { None, Cleared, Ticked };
    void EnableCheckBoxes();
    std::function<TCheck(int row)> OnCheckState;
    std::function<void(const std::vector<int>& rows)> OnToggle;

    // Rows drawn in bold (totals, say).
    std::function<bool(int row)> OnRowBold;
    // Rows whose first cell's text runs on over the next columns, up to the
    // column answered (by index; the number of columns for the whole row),
    // as a heading does; 0 or 1 for a row of cells. Those columns' own
    // cells must be empty.
    std::function<int(int row)> OnRowSpan;

    // A click on a column's header.
    std::function<void(int column)> OnColumnClick;
    // Shows the sort arrow on one column's header (none on the others); -1
    // for none.
    void SetSortArrow(int column, bool ascending);

    std::vector<int> SelectedRows() const;
    int SelectedCount() const;
    // Selects a row or clears it; -1 for every row.
    void SelectRow(int row, bool selected);
    void ClearSelection();
    int FocusedRow() const;
    // The first row on display.
    int TopRow() const;
    void EnsureVisible(int row);
    // Draws the rows on display again.
    void Redraw();

    // Where the check box of a row is, in the list's coordinates (for who
    // clicks it); false when the row is not on display.
    bool CheckBoxPoint(int row, POINT& at) const;

    bool Notify(const NMHDR& n, LRESULT& result) override;

protected:
    int SystemColorIndex() const override { return COLOR_WINDOW; }
    void FontChanged(HFONT font) override;

private:
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT ListMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Runs what may change the state of many rows at once without the list
    // drawing each of them, then draws it whole.
    template <typename F>
    void InBulk(F&& f);
    void ToggleSelected();
    void ClearFewFirst();
    void GetDisplayInfo(NMLVDISPINFOW& info);
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
    void DrawSpan(HDC dc, int row, int span);
    void GetDisplayInfoA(NMLVDISPINFOA& info);
    int columns_ = 0;
    bool checkBoxes_ = false;
    std::string narrow_;  // the last text given to a list that asked in ANSI
    UniqueFont bold_;     // the list's font in bold
    HFONT font_ = nullptr;  // the list's font (its owner's)
    WNDPROC listProc_ = nullptr;  // the system's procedure of the list view
};

class TTabControl : public TWinControl {
public:
    TTabControl(TForm& parent, int left, int top, int width, int height);

    void AddTab(const std::wstring& caption);
    int TabCount() const;
    int TabIndex() const;
    // Selects a tab; as a click would, OnChange follows.
    void SetTabIndex(int index);
    std::function<void()> OnChange;

    // The height that shows the row of tabs: the control is used as a strip
    // of tabs above the pages, whose controls lie on the form itself, in its
    // colour, rather than over the control's own page.
    int StripHeight() const;

    bool Notify(const NMHDR& n, LRESULT& result) override;
    // Alt with the letter underlined in a tab's caption ("&" before it)
    // selects that tab; Ctrl+Tab turns to the next tab, with Shift to the
    // previous one. The tab control takes the focus.
    bool Mnemonic(WPARAM ch) override;
    bool TurnTab(bool backward) override;
};

}  // namespace win
