#include "win/ListView.h"

#include "win/App.h"
#include "win/Errors.h"
#include "win/Handle.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace win {

namespace {

// The space that the list leaves before a cell's text (measured on the
// list's own drawing).
constexpr int kSpanTextMargin = 5;

// A hit on the box itself: a row selected whole may answer "on the item"
// (box, icon and label at once) anywhere along it.
bool OnBox(UINT flags) {
    return (flags & LVHT_ONITEM) == LVHT_ONITEMSTATEICON;
}

void InitCommonControlClasses() {
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES;
    done = ::InitCommonControlsEx(&icc) != FALSE;
}

// The check boxes' pictures: a cleared box and a ticked one, in the
// system's classic drawing, on a masked background so that a selected row's
// colour shows around them.
HIMAGELIST MakeCheckImages() {
    const int size = ::GetSystemMetrics(SM_CXSMICON);
    HIMAGELIST images = ::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0);
    if (!images) return nullptr;
    const COLORREF key = RGB(255, 0, 255);
    UniqueWindowDc screen = GetDcOf(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    for (UINT state : {0u, static_cast<UINT>(DFCS_CHECKED)}) {
        UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), size, size));
        UniqueBrush back(::CreateSolidBrush(key));
        {
            // The picture leaves the DC before the list takes it.
            UniqueSelection drawing = SelectInto(dc.get(), bitmap.get());
            RECT all = {0, 0, size, size};
            ::FillRect(dc.get(), &all, back.get());
            const int box = size - 3;
            RECT r = {(size - box) / 2, (size - box) / 2, (size - box) / 2 + box,
                      (size - box) / 2 + box};
            ::DrawFrameControl(dc.get(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | state);
        }
        ::ImageList_AddMasked(images, bitmap.get(), key);
    }
    return images;
}

}  // namespace

// ---------------------------------------------------------------------------
// TListView

TListView::TListView(TForm& parent, int left, int top, int width, int height)
    : TWinControl(parent, (InitCommonControlClasses(), WC_LISTVIEWA),
                  WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
                  WS_EX_CLIENTEDGE, left, top, width, height) {
    // Notifications in Unicode: the cells' text is lent as it is kept.
    ::SendMessageW(hwnd_, CCM_SETUNICODEFORMAT, TRUE, 0);
    const DWORD ex = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_HEADERDRAGDROP;
    ::SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    // The list's own keys and presses pass through this object first. The
    // procedure is swapped by hand: the common controls' subclassing keeps
    // its data in a window property, which Wine asks its server for at
    // every message, a tenth of a millisecond each.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TListView::ListProc)));
}

TListView::~TListView() {
    if (::IsWindow(hwnd_) && listProc_) {
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
}

LRESULT CALLBACK TListView::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TListView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->listProc_) return ::DefWindowProcW(hwnd, msg, wp, lp);
    const WNDPROC system = self->listProc_;
    if (msg == WM_NCDESTROY) {
        // The window goes before its object (its form went first): the
        // object is let go of.
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(system));
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->listProc_ = nullptr;
        return ::CallWindowProcW(system, hwnd, msg, wp, lp);
    }
    LRESULT result = 0;
    Guarded([&] { result = self->ListMessage(msg, wp, lp); });
    return result;
}

// A list view repaints each row whose state changes, one by one; Wine's, at
// about a tenth of a millisecond a row, so selecting or clearing a hundred
// thousand rows would hold the program for seconds. Such changes are made
// with the drawing off, and the list drawn once afterwards.
template <typename F>
void TListView::InBulk(F&& f) {
    ::SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    auto redraw = MakeScopeExit([this] {
        ::SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(hwnd_, nullptr, TRUE);
    });
    f();
}

LRESULT TListView::ListMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // A press or a key may change many states at once: when many rows are
    // selected (one click clears them all), or with Shift (a range).
    constexpr int kMany = 64;
    // Only for the few messages below: the list gets many others (the
    // owner's questions), and under Wine a key's state is asked of its
    // server.
    if (msg != WM_KEYDOWN && msg != WM_CHAR && msg != WM_LBUTTONDOWN && msg != WM_RBUTTONDOWN &&
        msg != WM_LBUTTONUP && msg != WM_RBUTTONUP)
        return ::CallWindowProcW(listProc_, hwnd_, msg, wp, lp);
    const bool shift = ::GetKeyState(VK_SHIFT) < 0, control = ::GetKeyState(VK_CONTROL) < 0;
    switch (msg) {
    case WM_KEYDOWN:
        if (wp == VK_SPACE && checkBoxes_) {
            // Space turns the ticks of the selection, which stays as it is.
            ToggleSelected();
            return 0;
        }
        if (wp == 'A' && control && !(::GetWindowLongA(hwnd_, GWL_STYLE) & LVS_SINGLESEL)) {
            InBulk([&] { SelectRow(-1, true); });
            return 0;
        }
        if (!shift && !control &&
            (wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT || wp == VK_HOME ||
             wp == VK_END))
            ClearFewFirst();
        break;
    case WM_LBUTTONDOWN:
        if (!shift && !control) ClearFewFirst();
        break;
    case WM_CHAR:
        // Space and Ctrl+A are the keys above, not a search by first letters.
        if ((wp == L' ' && checkBoxes_) || wp == 1) return 0;
        return ::CallWindowProcW(listProc_, hwnd_, msg, wp, lp);
    }
    switch (msg) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:  // a press on a selected row clears the others here
    case WM_RBUTTONUP:
        if (shift || SelectedCount() > kMany) {
            LRESULT result = 0;
            InBulk([&] { result = ::CallWindowProcW(listProc_, hwnd_, msg, wp, lp); });
            return result;
        }
        break;
    }
    return ::CallWindowProcW(listProc_, hwnd_, msg, wp, lp);
}

void TListView::ClearFewFirst() {
    // Wine's list view clears a selection before it makes a new one by
    // visiting every row, a millisecond for ten thousand, unless none is
    // selected: a key that moves the selection, or a click, would cost a
    // tenth of a second in a list of a hundred thousand. The few rows
    // selected are cleared here first, one by one.
    const int n = SelectedCount();
    if (n <= 0 || n > 64) return;
    for (int row : SelectedRows()) SelectRow(row, false);
}

void TListView::ToggleSelected() {
    if (!OnToggle) return;
    // The focused row comes first: its state decides for all.
    std::vector<int> rows = SelectedRows();
    const int focused = FocusedRow();
    auto at = std::find(rows.begin(), rows.end(), focused);
    if (at != rows.end())
        std::rotate(rows.begin(), at, at + 1);
    else if (rows.empty() && focused >= 0)
        rows.push_back(focused);
    if (!rows.empty()) OnToggle(rows);
}

void TListView::AddColumn(const std::wstring& caption, int width, bool alignRight) {
    LVCOLUMNW c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // The first column of a list view is always left-aligned.
    c.fmt = alignRight && columns_ > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    c.cx = width;
    c.pszText = const_cast<wchar_t*>(caption.c_str());
    c.iSubItem = columns_;
    if (::SendMessageW(hwnd_, LVM_INSERTCOLUMNW, columns_, reinterpret_cast<LPARAM>(&c)) < 0)
        RaiseLastOSError();
    ++columns_;
}

int TListView::ColumnWidth(int column) const {
    return static_cast<int>(::SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, column, 0));
}

void TListView::SetColumnWidth(int column, int width) {
    ::SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
}

void TListView::SetRowCount(int count) {
    ::SendMessageW(hwnd_, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

int TListView::RowCount() const {
    return static_cast<int>(::SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
}

void TListView::EnableCheckBoxes() {
    if (checkBoxes_) return;
    // The list owns the pictures from here on and frees them with itself.
    if (HIMAGELIST images = MakeCheckImages())
        ::SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(images));
    // The state pictures are the owner's: the list asks for them with the
    // text.
    ::SendMessageW(hwnd_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    checkBoxes_ = true;
}

void TListView::SetSortArrow(int column, bool ascending) {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(hwnd_, LVM_GETHEADER, 0, 0));
    if (!header) return;
    for (int i = 0; i < columns_; ++i) {
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        if (!::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) continue;
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        ::SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
}

int TListView::SelectedCount() const {
    return static_cast<int>(::SendMessageW(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0));
}

std::vector<int> TListView::SelectedRows() const {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(std::max(SelectedCount(), 0)));
    int i = -1;
    while ((i = static_cast<int>(
                ::SendMessageW(hwnd_, LVM_GETNEXTITEM, i, MAKELPARAM(LVNI_SELECTED, 0)))) >= 0)
        rows.push_back(i);
    return rows;
}

void TListView::SelectRow(int row, bool selected) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = selected ? LVIS_SELECTED : 0;
    ::SendMessageW(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

void TListView::ClearSelection() {
    if (SelectedCount() > 1)
        InBulk([&] { SelectRow(-1, false); });
    else
        SelectRow(-1, false);
}

int TListView::FocusedRow() const {
    return static_cast<int>(::SendMessageW(hwnd_, LVM_GETNEXTITEM, -1, MAKELPARAM(LVNI_FOCUSED, 0)));
}

int TListView::TopRow() const {
    return static_cast<int>(::SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
}

void TListView::EnsureVisible(int row) {
    ::SendMessageW(hwnd_, LVM_ENSUREVISIBLE, row, FALSE);
}

void TListView::Redraw() {
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

bool TListView::CheckBoxPoint(int row, POINT& at) const {
    RECT bounds = {};
    bounds.left = LVIR_BOUNDS;
    if (!::SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds)))
        return false;
    // The box lies at the row's left end; its exact place depends on the
    // system's margins, so the list itself is asked.
    const int y = (bounds.top + bounds.bottom) / 2;
    for (int x = bounds.left; x < bounds.left + 64; ++x) {
        LVHITTESTINFO hit = {};
        hit.pt = {x, y};
        if (::SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row &&
            OnBox(hit.flags)) {
            // The middle of the box: from here to its right edge.
            int right = x;
            for (;; ++right) {
                LVHITTESTINFO next = {};
                next.pt = {right + 1, y};
                if (::SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&next)) != row ||
                    !OnBox(next.flags) || right > x + 64)
                    break;
            }
            at = {(x + right) / 2, y};
            return true;
        }
    }
    return false;
}

void TListView::FontChanged(HFONT font) {
    TWinControl::FontChanged(font);
    font_ = font;
    TFontSpec bold = Font();
    bold.Bold = true;
    bold_ = CreateFontOf(bold);
}

LRESULT TListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return OnRowBold || OnRowSpan ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
        LRESULT result = CDRF_DODEFAULT;
        if (OnRowBold && bold_ && OnRowBold(row)) {
            // Not a selection of ours to undo: with CDRF_NEWFONT the list
            // takes the font for this row and puts its own back after it.
            ::SelectObject(draw.nmcd.hdc, bold_.get());
            result |= CDRF_NEWFONT;
        }
        if (OnRowSpan && OnRowSpan(row) > 1) result |= CDRF_NOTIFYPOSTPAINT;
        return result;
    }
    case CDDS_ITEMPOSTPAINT:
        if (OnRowSpan) DrawSpan(draw.nmcd.hdc, row, OnRowSpan(row));
        return CDRF_DODEFAULT;
    }
    return CDRF_DODEFAULT;
}

void TListView::DrawSpan(HDC dc, int row, int span) {
    // The list has drawn the row as usual, its first text cut at its
    // column's edge; that text is drawn again, whole, over the empty
    // columns that follow. The row's background (selected or not, themed or
    // not) is taken from where the list left it empty.
    if (span <= 1 || !OnCellText) return;
    RECT label = {};
    label.left = LVIR_LABEL;
    if (!::SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label))) return;
    RECT end = {};
    end.left = LVIR_BOUNDS;
    if (span >= columns_) {
        if (!::SendMessageW(hwnd_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&end))) return;
        end.left = end.right;
    } else {
        end.top = span;
        if (!::SendMessageW(hwnd_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&end))) return;
    }
    // A column moved before the first one by the user: nothing to span.
    if (end.left <= label.right) return;
    const COLORREF back = ::GetPixel(dc, end.left - 2, (label.top + label.bottom) / 2);
    if (back == CLR_INVALID) return;
    const wchar_t* text = OnCellText(row, 0);
    if (!text) return;
    // Inside the focus frame, which the list draws along the row's edges.
    RECT area = {label.left, label.top + 1, end.left - 1, label.bottom - 1};
    UniqueBrush brush(::CreateSolidBrush(back));
    ::FillRect(dc, &area, brush.get());
    const bool selected =
        (::SendMessageW(hwnd_, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(
        dc, ::GetSysColor(selected && ::GetFocus() == hwnd_ ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    {
        const bool bold = OnRowBold && bold_ && OnRowBold(row);
        HFONT f = bold ? bold_.get() : font_;
        if (!f) f = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
        UniqueSelection font = SelectInto(dc, f);
        RECT textArea = {label.left + kSpanTextMargin, label.top, end.left - kSpanTextMargin,
                         label.bottom};
        ::DrawTextW(dc, text, -1, &textArea,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
    }
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
}

void TListView::GetDisplayInfo(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if (item.mask & LVIF_TEXT) {
        const wchar_t* text = OnCellText ? OnCellText(item.iItem, item.iSubItem) : nullptr;
        item.pszText = const_cast<wchar_t*>(text ? text : L"");
    }
    if ((item.mask & LVIF_STATE) && checkBoxes_) {
        const TCheck check = OnCheckState ? OnCheckState(item.iItem) : TCheck::None;
        const UINT image = check == TCheck::None ? 0 : check == TCheck::Cleared ? 1 : 2;
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

void TListView::GetDisplayInfoA(NMLVDISPINFOA& info) {
    // A list that asks in ANSI after all: the same answers, narrowed.
    LVITEMA& item = info.item;
    if (item.mask & LVIF_TEXT) {
        const wchar_t* text = OnCellText ? OnCellText(item.iItem, item.iSubItem) : nullptr;
        narrow_.clear();
        if (text && *text) {
            const int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
            narrow_.resize(n > 0 ? static_cast<size_t>(n) : 1);
            ::WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow_[0], n, nullptr, nullptr);
        }
        item.pszText = const_cast<char*>(narrow_.c_str());
    }
    if ((item.mask & LVIF_STATE) && checkBoxes_) {
        const TCheck check = OnCheckState ? OnCheckState(item.iItem) : TCheck::None;
        const UINT image = check == TCheck::None ? 0 : check == TCheck::Cleared ? 1 : 2;
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

bool TListView::Notify(const NMHDR& n, LRESULT& result) {
    switch (n.code) {
    case LVN_GETDISPINFOW:
        GetDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&n)));
        result = 0;
        return true;
    case LVN_GETDISPINFOA:
        GetDisplayInfoA(*reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(&n)));
        result = 0;
        return true;
    case NM_CUSTOMDRAW:
        result = CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&n)));
        return true;
    case LVN_ODFINDITEMW:
    case LVN_ODFINDITEMA:
        // Typing a row's first letters finds nothing: Space is the check
        // boxes' key, not a search.
        result = -1;
        return true;
    case LVN_COLUMNCLICK: {
        const auto& lv = reinterpret_cast<const NMLISTVIEW&>(n);
        if (OnColumnClick) OnColumnClick(lv.iSubItem);
        result = 0;
        return true;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
        // Every click on a box turns it, the second of a double click too.
        if (!checkBoxes_ || !OnToggle) return false;
        const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(n);
        LVHITTESTINFO hit = {};
        hit.pt = click.ptAction;
        const int row =
            static_cast<int>(::SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (row >= 0 && OnBox(hit.flags) &&
            (!OnCheckState || OnCheckState(row) != TCheck::None))
            OnToggle({row});
        result = 0;
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------
// TTabControl

TTabControl::TTabControl(TForm& parent, int left, int top, int width, int height)
    : TWinControl(parent, (InitCommonControlClasses(), WC_TABCONTROLA),
                  WS_VISIBLE | WS_TABSTOP | TCS_TABS | TCS_FOCUSONBUTTONDOWN, 0, left, top, width,
                  height) {
    ::SendMessageW(hwnd_, CCM_SETUNICODEFORMAT, TRUE, 0);
}

void TTabControl::AddTab(const std::wstring& caption) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    if (::SendMessageW(hwnd_, TCM_INSERTITEMW, TabCount(), reinterpret_cast<LPARAM>(&item)) < 0)
        RaiseLastOSError();
}

int TTabControl::TabCount() const {
    return static_cast<int>(::SendMessageW(hwnd_, TCM_GETITEMCOUNT, 0, 0));
}

int TTabControl::TabIndex() const {
    return static_cast<int>(::SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
}

void TTabControl::SetTabIndex(int index) {
    ::SendMessageW(hwnd_, TCM_SETCURSEL, index, 0);
    if (OnChange) OnChange();
}

int TTabControl::StripHeight() const {
    RECT r = {};
    if (!::SendMessageW(hwnd_, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r))) return 24;
    // The tabs, and the page's top border under them.
    return r.bottom + 3;
}

bool TTabControl::Mnemonic(WPARAM ch) {
    const int n = TabCount();
    for (int i = 0; i < n; ++i) {
        wchar_t text[128] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        if (!::SendMessageW(hwnd_, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item))) continue;
        // The first "&" that is not doubled marks the letter.
        const wchar_t* p = text;
        while ((p = std::wcschr(p, L'&')) && p[1] == L'&') p += 2;
        if (!p || !p[1]) continue;
        // The character comes in the program's code page.
        char narrow[2] = {static_cast<char>(ch), 0};
        wchar_t wide[2] = {};
        ::MultiByteToWideChar(CP_ACP, 0, narrow, 1, wide, 1);
        if (::CharUpperW(reinterpret_cast<wchar_t*>(static_cast<ULONG_PTR>(p[1]))) !=
            ::CharUpperW(reinterpret_cast<wchar_t*>(static_cast<ULONG_PTR>(wide[0]))))
            continue;
        ::SetFocus(hwnd_);
        if (TabIndex() != i) SetTabIndex(i);
        return true;
    }
    return false;
}

bool TTabControl::TurnTab(bool backward) {
    const int n = TabCount();
    if (n < 2) return false;
    ::SetFocus(hwnd_);
    SetTabIndex((TabIndex() + (backward ? n - 1 : 1)) % n);
    return true;
}

bool TTabControl::Notify(const NMHDR& n, LRESULT& result) {
    if (n.code != TCN_SELCHANGE) return false;
    if (OnChange) OnChange();
    result = 0;
    return true;
}

}  // namespace win
