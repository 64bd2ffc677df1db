/*
 * Implements the program's controls in two kinds. TImage and TLabel are drawn by their form: their
 * setters store a value and call Invalidate, and Paint draws from the stored state. The others
 * wrap a system window: they query and set it by message, and the form passes WM_COMMAND
 * notifications to Command, which turns the codes into the std::function events. TRadioGroup also
 * subclasses its frame window and finds itself again through a window property. TPopupMenu builds
 * a new system menu on each Popup and runs the chosen item's handler afterwards.
 */
#include "win/Controls.h"

#include "win/App.h"
#include "win/Errors.h"

namespace win {

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TForm& parent, int left, int top, int width, int height)
    : TControl(parent, left, top, width, height) {
    // A new or changed picture repaints the control without the caller having to ask.
    Picture.OnChange = [this] { Invalidate(); };
}

void TImage::SetCenter(bool center) {
    center_ = center;
    Invalidate();
}

void TImage::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Invalidate();
}

// An empty picture draws nothing at all.
void TImage::Paint(HDC dc) {
    if (Picture.Empty()) return;
    int x = 0, y = 0;
    if (center_) {
        // The offset is negative when the picture is larger than the control, so its middle shows.
        // For example, a width of 100 and a picture 140 wide give x = -20.
        x = (Width() - Picture.Width()) / 2;
        y = (Height() - Picture.Height()) / 2;
    }
    Picture.Draw(dc, x, y, transparent_);
}

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TForm& parent, int left, int top, int width, int height, const std::string& caption)
    : TControl(parent, left, top, width, height),
      caption_(caption),
      font_(CreateFontOf(fontSpec_)),
      color_(::GetSysColor(COLOR_BTNFACE)) {}

void TLabel::SetCaption(const std::string& caption) {
    // Setting the same caption again costs no repaint.
    if (caption == caption_) return;
    caption_ = caption;
    Invalidate();
}

void TLabel::SetFont(const TFontSpec& font) {
    fontSpec_ = font;
    // The handle is rebuilt from the spec on each change, so font_ always matches fontSpec_.
    font_ = CreateFontOf(font);
    Invalidate();
}

void TLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Invalidate();
}

void TLabel::SetColor(COLORREF color) {
    color_ = color;
    Invalidate();
}

// This caches its result. It runs FittedFont again only when the width, the caption, or one of the
// compared font fields differs from those used last time.
const TFontSpec& TLabel::DrawnFont() const {
    const TFontSpec& f = fontSpec_;
    const TFontSpec& was = drawnFrom_;
    // drawnWidth_ starts at -1, so the first call never finds a match and always computes.
    const bool known = drawnWidth_ == Width() && drawnFor_ == caption_ && was.Name == f.Name &&
                       was.Height == f.Height && was.Bold == f.Bold && was.Charset == f.Charset &&
                       was.Color == f.Color;
    if (known) return drawnSpec_;
    drawnSpec_ = FittedFont(f, caption_, Width());
    const bool shrunk = drawnSpec_.Height != f.Height;
    // drawnFont_ is made only for a shrunk height. Otherwise it is left empty and Paint uses
    // font_.
    drawnFont_ = shrunk ? CreateFontOf(drawnSpec_) : UniqueFont();
    // An unshrunk font counts as fitting. A shrunk one is measured again, because even the
    // smallest height FittedFont gives may still be too wide.
    drawnFits_ = !shrunk || TextWidth(drawnSpec_, caption_) <= Width();
    drawnFrom_ = f;
    drawnFor_ = caption_;
    drawnWidth_ = Width();
    return drawnSpec_;
}

void TLabel::Paint(HDC dc) {
    RECT r = {0, 0, Width(), Height()};
    if (!transparent_) {
        UniqueBrush b(::CreateSolidBrush(color_));
        ::FillRect(dc, &r, b.get());
    }
    // Calling DrawnFont first refreshes drawnFont_ and drawnFits_, which the next lines read. The
    // shrunk test is the same one DrawnFont uses.
    const bool shrunk = DrawnFont().Height != fontSpec_.Height;
    UniqueSelection chosen = SelectInto(dc, shrunk ? drawnFont_.get() : font_.get());
    ::SetTextColor(dc, fontSpec_.Color);
    ::SetBkMode(dc, TRANSPARENT);
    UINT align = alignment_ == TAlignment::Center         ? DT_CENTER
                 : alignment_ == TAlignment::RightJustify ? DT_RIGHT
                                                          : DT_LEFT;
    // DT_NOPREFIX draws "&" as itself rather than underlining the next letter.
    UINT format = DT_EXPANDTABS | DT_NOPREFIX | align;
    // A smaller text stands in the middle of the band the designed one
    // filled; one that still does not fit at the smallest height shows that
    // it goes on.
    if (shrunk) format |= DT_SINGLELINE | DT_VCENTER;
    // The ellipsis is added only when even the shrunk font leaves the caption wider than the
    // label.
    if (!drawnFits_) format |= DT_END_ELLIPSIS;
    ::DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r, format);
}

// ---------------------------------------------------------------------------
// TCheckBox, TEdit, TButton

TCheckBox::TCheckBox(TForm& parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TWinControl(parent, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, left, top, width,
                  height, caption) {}

bool TCheckBox::Checked() const {
    // Only BST_CHECKED reads as true, so an indeterminate state would read as unchecked.
    return ::SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    ::SendMessageA(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(HWND, WORD code) {
    // The event runs only when a handler is set, and for a click only.
    if (code == BN_CLICKED && OnClick) OnClick();
}

TEdit::TEdit(TForm& parent, int left, int top, int width, int height)
    : TWinControl(parent, "EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, left,
                  top, width, height) {}

void TEdit::Command(HWND, WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange();
}

TButton::TButton(TForm& parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TWinControl(parent, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, left, top, width,
                  height, caption) {}

void TButton::Command(HWND, WORD code) {
    if (code == BN_CLICKED && OnClick) OnClick();
}

void TButton::SetDefault(bool isDefault) {
    ::SendMessageA(hwnd_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

bool TButton::IsDefault() const {
    // BS_TYPEMASK keeps only the button-type bits of the style, so other style flags do not spoil
    // the comparison.
    return (::GetWindowLongA(hwnd_, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// ---------------------------------------------------------------------------
// TTextView

TTextView::TTextView(TForm& parent, int left, int top, int width, int height)
    : TWinControl(parent, "EDIT",
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                  0, left, top, width, height) {}

void TTextView::SetText(const std::string& text) {
    // The system's multi-line box breaks lines only at "\r\n".
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A "\r" is inserted only before a bare "\n", so existing "\r\n" pairs stay as they are.
        // For example, "a\nb\r\nc" becomes "a\r\nb\r\nc". The i == 0 test covers a leading
        // newline.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
        crlf += text[i];
    }
    TWinControl::SetText(crlf);
}

int TTextView::TopLine() const {
    return static_cast<int>(::SendMessageA(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
}

void TTextView::ShowAt(size_t index) {
    ::SendMessageA(hwnd_, EM_SETSEL, index, index);
    const LRESULT line = ::SendMessageA(hwnd_, EM_LINEFROMCHAR, index, 0);
    ::SendMessageA(hwnd_, EM_LINESCROLL, 0, line - TopLine());
}

// ---------------------------------------------------------------------------
// TRadioGroup
//
// The radio buttons are children of the frame, so that they move and hide
// with it and uncheck one another. The frame passes their notifications and
// colour requests on to the form, which hands them back to this object.

namespace {
// The frame window holds a pointer to its TRadioGroup under this property name; FrameProc reads it
// back.
const char kRadioGroupProp[] = "Balayo.RadioGroup";
}

TRadioGroup::TRadioGroup(TForm& parent, int left, int top, int width, int height,
                         const std::string& caption)
    : TWinControl(parent, "BUTTON", WS_VISIBLE | BS_GROUPBOX, WS_EX_CONTROLPARENT, left, top,
                  width, height, caption) {
    // WS_EX_CONTROLPARENT: the dialog keys look for tab stops among its
    // buttons.
    ::SetPropA(hwnd_, kRadioGroupProp, this);
    // The property is set before the window procedure is replaced, so FrameProc finds its object
    // from the first message. The old procedure is kept for chaining and restoring.
    frameProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
}

TRadioGroup::~TRadioGroup() {
    // This undoes the subclassing only while the frame window still exists. Once it is destroyed,
    // the WM_NCDESTROY case of FrameProc has already done so.
    if (Parent().Handle() && ::IsWindow(hwnd_)) {
        ::SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc_));
        ::RemovePropA(hwnd_, kRadioGroupProp);
    }
}

LRESULT CALLBACK TRadioGroup::FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<TRadioGroup*>(::GetPropA(hwnd, kRadioGroupProp));
    // Without the property, there is no object to consult and no saved procedure to chain to.
    if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ::SendMessageA(::GetParent(hwnd), msg, wp, lp);
    case WM_ERASEBKGND:
        // CLR_INVALID means no colour of its own, so the frame's own procedure erases the
        // background.
        if (self->Color() != CLR_INVALID) {
            RECT r;
            ::GetClientRect(hwnd, &r);
            UniqueBrush b(::CreateSolidBrush(self->Color()));
            ::FillRect(reinterpret_cast<HDC>(wp), &r, b.get());
            // Returning nonzero tells the system the background is erased.
            return 1;
        }
        break;
    case WM_NCDESTROY: {
        // The procedure and property are restored before the last message is passed on. No later
        // message can then reach FrameProc with a pointer to this object.
        WNDPROC old = self->frameProc_;
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        ::RemovePropA(hwnd, kRadioGroupProp);
        return ::CallWindowProcA(old, hwnd, msg, wp, lp);
    }
    }
    return ::CallWindowProcA(self->frameProc_, hwnd, msg, wp, lp);
}

bool TRadioGroup::Owns(HWND hwnd) const {
    // This lets the form recognise both the frame and each of its buttons as belonging to this
    // control.
    if (hwnd == hwnd_) return true;
    for (HWND b : buttons_)
        if (b == hwnd) return true;
    return false;
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    // The old buttons go before the new ones are made, and the selection is reset along with them.
    for (HWND b : buttons_) ::DestroyWindow(b);
    buttons_.clear();
    items_ = items;
    itemIndex_ = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        // WS_GROUP on the first button starts the group, so the arrow keys move among these
        // buttons only.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
        // Control IDs are i + 1, so none is 0. WS_EX_NOPARENTNOTIFY keeps creation and destruction
        // from notifying the frame.
        HWND b = ::CreateWindowExA(WS_EX_NOPARENTNOTIFY, "BUTTON", items_[i].c_str(), style, 0, 0, 0,
                                   0, hwnd_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(i + 1)),
                                   ::GetModuleHandleA(nullptr), nullptr);
        if (!b) RaiseLastOSError();
        // font_ stays null until FontChanged, and until then the buttons keep the default font.
        if (font_) ::SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        buttons_.push_back(b);
    }
    KeepOneTabStop();
    ArrangeButtons();
}

void TRadioGroup::KeepOneTabStop() {
    // The system's radio buttons take the tab stop when checked and drop it
    // when cleared: with none checked the group would be out of reach.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // With itemIndex_ = 2, only button 2 is a tab stop; with -1, only button 0 is.
        const bool stop = itemIndex_ >= 0 ? static_cast<int>(i) == itemIndex_ : i == 0;
        LONG style = ::GetWindowLongA(buttons_[i], GWL_STYLE);
        style = stop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        ::SetWindowLongA(buttons_[i], GWL_STYLE, style);
    }
}

void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    TEXTMETRICA tm = {};
    {
        // The DC exists only inside this block, long enough to measure the font the buttons will
        // use.
        UniqueWindowDc dc = GetDcOf(hwnd_);
        UniqueSelection chosen = SelectInto(
            dc.get(), font_ ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
        ::GetTextMetricsA(dc.get(), &tm);
    }
    // One column under the caption, the rows sharing the height left.
    const int n = static_cast<int>(buttons_.size());
    // For example, a height of 100, a text height of 16 and 4 items give room 79, row height 19
    // and top 16 + 1 + 1 = 18. The remainder of 3 is split about evenly above and below.
    const int room = Height() - tm.tmHeight - 5;
    // When the caption leaves no room, each row takes one text height and the rows run past the
    // frame.
    const int rowHeight = room > 0 ? room / n : tm.tmHeight;
    const int top = tm.tmHeight + 1 + (room > 0 ? (room % n) / 2 : 0);
    // 8 pixels of margin on the left and 4 on the right.
    const int width = Width() - 12;
    for (int i = 0; i < n; ++i)
        ::SetWindowPos(buttons_[i], nullptr, 8, top + i * rowHeight, width, rowHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // An item too long for its button in the font drawn here (a substitute
    // may be wider than the designed font) gets a smaller one of its own
    // rather than be cut. The text starts after the round box and a gap.
    const int textRoom = width - ::GetSystemMetrics(SM_CXMENUCHECK) - 8;
    itemFonts_.clear();
    // There is one slot per button, left empty when the group's own font fits that item.
    itemFonts_.resize(buttons_.size());
    for (int i = 0; i < n; ++i) {
        const TFontSpec fitted = FittedFont(Font(), items_[i], textRoom);
        HFONT f = font_;
        if (fitted.Height != Font().Height) {
            itemFonts_[i] = CreateFontOf(fitted);
            f = itemFonts_[i].get();
        }
        // f is null only when the group has no font of its own and the item fits; the button then
        // keeps its font.
        if (f) ::SendMessageA(buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    }
}

void TRadioGroup::FontChanged(HFONT font) {
    font_ = font;
    TWinControl::FontChanged(font);
    for (HWND b : buttons_) ::SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // A new font changes the text height, so the rows and each item's fitted font are worked out
    // again.
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int index) {
    // An out-of-range index, such as 5 with 3 items, clears every button, the same as -1.
    if (index < 0 || index >= static_cast<int>(buttons_.size())) index = -1;
    itemIndex_ = index;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
        ::SendMessageA(buttons_[i], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    KeepOneTabStop();
}

HWND TRadioGroup::ButtonOf(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[index];
}

void TRadioGroup::Command(HWND from, WORD code) {
    if (code != BN_CLICKED) return;
    // The clicked button is found by its handle. A click from a window not in buttons_ changes
    // nothing.
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        if (buttons_[i] == from) {
            // itemIndex_ is updated before OnClick, so the handler reads the new selection.
            itemIndex_ = i;
            KeepOneTabStop();
            if (OnClick) OnClick();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// TComboBox

namespace {
// Room for the list below the edit field when it drops down.
constexpr int kDropDownHeight = 160;
}

// A drop-down combo box's window height includes its list. The extra height is room for the list,
// and the system sizes the edit field itself.
TComboBox::TComboBox(TForm& parent, int left, int top, int width, int height)
    : TWinControl(parent, "COMBOBOX",
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, left,
                  top, width, height + kDropDownHeight) {}

std::vector<std::string> TComboBox::Items() const {
    std::vector<std::string> items;
    LRESULT n = ::SendMessageA(hwnd_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = ::SendMessageA(hwnd_, CB_GETLBTEXTLEN, i, 0);
        // The length is read first and the buffer given one more char for the terminator, then
        // trimmed. A negative (error) length gives an empty item.
        std::string s(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
        ::SendMessageA(hwnd_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&s[0]));
        s.resize(static_cast<size_t>(len < 0 ? 0 : len));
        items.push_back(s);
    }
    return items;
}

void TComboBox::Clear() {
    ::SendMessageA(hwnd_, CB_RESETCONTENT, 0, 0);
}

void TComboBox::AddItem(const std::string& item) {
    ::SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int TComboBox::ItemIndex() const {
    // CB_ERR, -1, comes back when no item is selected.
    return static_cast<int>(::SendMessageA(hwnd_, CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
    ::SendMessageA(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TComboBox::SetItemHeight(int height) {
    ::SendMessageA(hwnd_, CB_SETITEMHEIGHT, 0, height);
}

bool TComboBox::Owns(HWND hwnd) const {
    // This covers the box, its child windows such as the edit field, and the list and item windows
    // GetComboBoxInfo reports.
    if (hwnd == hwnd_ || ::GetParent(hwnd) == hwnd_) return true;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    return ::GetComboBoxInfo(hwnd_, &info) && (hwnd == info.hwndList || hwnd == info.hwndItem);
}

void TComboBox::Command(HWND, WORD code) {
    // Typing in the field and picking from the list both raise the same event.
    if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && OnChange) OnChange();
}

// ---------------------------------------------------------------------------
// TListBox

TListBox::TListBox(TForm& parent, int left, int top, int width, int height)
    : TWinControl(parent, "LISTBOX",
                  WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                  WS_EX_CLIENTEDGE, left, top, width, height) {}

std::vector<std::string> TListBox::Items() const {
    std::vector<std::string> items;
    const LRESULT n = ::SendMessageA(hwnd_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = ::SendMessageA(hwnd_, LB_GETTEXTLEN, i, 0);
        std::string s(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
        ::SendMessageA(hwnd_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&s[0]));
        s.resize(static_cast<size_t>(len < 0 ? 0 : len));
        items.push_back(s);
    }
    return items;
}

void TListBox::SetItems(const std::vector<std::string>& items) {
    ::SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
    // Without LBS_SORT in the style, the lines keep the order of `items`.
    for (const std::string& item : items)
        ::SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int TListBox::ItemIndex() const {
    return static_cast<int>(::SendMessageA(hwnd_, LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int index) {
    ::SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TListBox::Command(HWND, WORD code) {
    if (code == LBN_SELCHANGE && OnChange) OnChange();
}

// ---------------------------------------------------------------------------
// TStaticText

TStaticText::TStaticText(TForm& parent, int left, int top, int width, int height,
                         const std::string& caption, bool plain)
    : TWinControl(parent, "STATIC", WS_VISIBLE | SS_LEFT | (plain ? SS_NOPREFIX : 0), 0, left, top,
                  width, height, caption) {}

// ---------------------------------------------------------------------------
// TPopupMenu

void TPopupMenu::Popup(int x, int y) {
    // A new menu is built on each call, so changes to Items, including those OnPopup makes just
    // before, always show.
    UniqueMenu menu(::CreatePopupMenu());
    if (!menu) RaiseLastOSError();
    if (OnPopup) OnPopup();
    for (size_t i = 0; i < Items.size(); ++i) {
        const TMenuItem& item = Items[i];
        if (item.IsSeparator()) {
            ::AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        ::AppendMenuA(menu.get(), MF_STRING | (item.Enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                      item.Caption.c_str());
        // FALSE means the item is given by its command ID, not by its position.
        if (item.Default) ::SetMenuDefaultItem(menu.get(), static_cast<UINT>(i + 1), FALSE);
    }
    HWND owner = Owner ? Owner : Application().Handle;
    // The chosen item comes back as the result, once the menu has closed.
    UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, owner,
        nullptr));
    // Lets the menu's owner see a message, so that a menu opened from the
    // notification area closes on the next click elsewhere.
    ::PostMessageA(owner, WM_NULL, 0, 0);
    // 0 or any value outside the items means no item ran. The handler is copied first, so it stays
    // alive even if it changes Items while it runs.
    if (chosen >= 1 && chosen <= Items.size()) {
        std::function<void()> handler = Items[chosen - 1].OnClick;
        if (handler) handler();
    }
}

}  // namespace win
