#pragma once
// The controls that the program's windows place: pictures and labels drawn
// by their form, the system's check box, edit, push button, radio group and
// drop-down box, a hidden line buffer, and the popup menu.
//
// Each is made as a member of its form with its bounds, then given its
// settings and events; for instance:
//
//     win::TCheckBox CheckBox7{*this, 216, 235, 14, 17};
//     ...
//     CheckBox7.OnClick = [this] { CheckBox7Click(); };
#include "win/Forms.h"
#include "win/Graphics.h"

#include <functional>
#include <string>
#include <vector>

namespace win {

// Shows a picture at its own size, from its top-left corner or centred.
class TImage : public TControl {
public:
    TImage(TForm& parent, int left, int top, int width, int height);

    TPicture Picture;
    bool Center() const { return center_; }
    void SetCenter(bool center);
    // A transparent bitmap lets what lies under it show through its pixels
    // of the colour of its bottom-left pixel.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    void Paint(HDC dc) override;

private:
    bool center_ = false;
    bool transparent_ = false;
};

enum class TAlignment { LeftJustify, RightJustify, Center };

// A line of text of a fixed size, drawn over what lies under it when
// transparent.
class TLabel : public TControl {
public:
    TLabel(TForm& parent, int left, int top, int width, int height,
           const std::string& caption = std::string());

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const TFontSpec& Font() const { return fontSpec_; }
    void SetFont(const TFontSpec& font);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // The background when not transparent.
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);

    // The font in which the caption is drawn: the label's own, or the same
    // with a smaller height when the caption would not fit the label's width
    // (FittedFont), so that a text is shrunk rather than cut.
    const TFontSpec& DrawnFont() const;

    void Paint(HDC dc) override;

private:
    std::string caption_;
    TFontSpec fontSpec_;
    UniqueFont font_;
    // What DrawnFont found, and for which caption, font and width.
    mutable TFontSpec drawnSpec_, drawnFrom_;
    mutable UniqueFont drawnFont_;
    mutable std::string drawnFor_;
    mutable int drawnWidth_ = -1;
    mutable bool drawnFits_ = true;
    TAlignment alignment_ = TAlignment::LeftJustify;
    bool transparent_ = false;
    COLORREF color_;
};

// A check box; with an empty caption it is only its box, and its text is
// part of the picture behind it.
class TCheckBox : public TWinControl {
public:
    TCheckBox(TForm& parent, int left, int top, int width, int height,
              const std::string& caption = std::string());

    bool Checked() const;
    // Setting the state does not count as a click.
    void SetChecked(bool checked);
    // The user changed the state.
    std::function<void()> OnClick;

    void Command(HWND from, WORD code) override;
};

class TEdit : public TWinControl {
public:
    TEdit(TForm& parent, int left, int top, int width, int height);

    std::string Text() const { return GetText(); }
    void SetText(const std::string& text) { TWinControl::SetText(text); }
    std::function<void()> OnChange;

    void Command(HWND from, WORD code) override;

protected:
    int SystemColorIndex() const override { return COLOR_WINDOW; }
};

class TButton : public TWinControl {
public:
    TButton(TForm& parent, int left, int top, int width, int height, const std::string& caption);

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& caption) { SetText(caption); }
    std::function<void()> OnClick;
    // The window's default button: drawn with a heavier border, as the one
    // that Enter presses when the focus is on no other button. The window
    // binds Enter to it (TForm::OnEnterKey).
    void SetDefault(bool isDefault);
    bool IsDefault() const;

    void Command(HWND from, WORD code) override;
};

// Text to read, on several lines, with a scroll bar when it is longer than
// the box; the user can select and copy it but not change it.
class TTextView : public TWinControl {
public:
    TTextView(TForm& parent, int left, int top, int width, int height);

    std::string Text() const { return GetText(); }
    // Lines end with "\n" (or "\r\n").
    void SetText(const std::string& text);
    // The first line on display.
    int TopLine() const;
    // Puts the line that holds the character at `index` (of Text()) at the
    // top, with the caret at that character.
    void ShowAt(size_t index);
};

// A buffer of lines with the bounds of the multi-line text box that it
// stands for; it is never shown.
class TMemo {
public:
    TMemo(int left, int top, int width, int height)
        : Left(left), Top(top), Width(width), Height(height) {}
    std::vector<std::string> Lines;
    int Left, Top, Width, Height;
    bool Visible = false;
};

// A frame with a caption and one radio button per item.
class TRadioGroup : public TWinControl {
public:
    TRadioGroup(TForm& parent, int left, int top, int width, int height,
                const std::string& caption);
    ~TRadioGroup() override;

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& caption) { SetText(caption); }
    const std::vector<std::string>& Items() const { return items_; }
    // Replaces the buttons; none is selected afterwards.
    void SetItems(const std::vector<std::string>& items);
    // The selected item's position, or -1 when none is.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // The user picked an item.
    std::function<void()> OnClick;
    // The radio button of an item, for whoever needs to press it.
    HWND ButtonOf(int index) const;

    bool Owns(HWND hwnd) const override;

protected:
    void FontChanged(HFONT font) override;

private:
    static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
    void ArrangeButtons();
    // Tab reaches the group at one button, the selected one (or the first
    // when none is); the arrows go from button to button.
    void KeepOneTabStop();
    void Command(HWND from, WORD code) override;

    WNDPROC frameProc_ = nullptr;
    std::vector<std::string> items_;
    std::vector<HWND> buttons_;
    // The smaller fonts of the items that do not fit in the group's own.
    std::vector<UniqueFont> itemFonts_;
    int itemIndex_ = -1;
    HFONT font_ = nullptr;
};

// A list of lines, of which the user picks one.
class TListBox : public TWinControl {
public:
    TListBox(TForm& parent, int left, int top, int width, int height);

    std::vector<std::string> Items() const;
    // Replaces the lines; none is selected afterwards.
    void SetItems(const std::vector<std::string>& items);
    // The selected line's position, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The user picked another line (a click, the arrows).
    std::function<void()> OnChange;

    void Command(HWND from, WORD code) override;

protected:
    int SystemColorIndex() const override { return COLOR_WINDOW; }
};

// A text of the system's own drawing, wrapped on several lines when it is
// longer than its width. Unless `plain`, "&" underlines a letter: Alt with
// it gives the focus to the control that follows in the Tab order, as a
// dialog box's label does. A text that may hold "&" of its own (a path) is
// plain.
class TStaticText : public TWinControl {
public:
    TStaticText(TForm& parent, int left, int top, int width, int height,
                const std::string& caption, bool plain = false);

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& caption) { SetText(caption); }
};

// A drop-down list with an edit field in which the user may also type.
class TComboBox : public TWinControl {
public:
    TComboBox(TForm& parent, int left, int top, int width, int height);

    std::vector<std::string> Items() const;
    void Clear();
    void AddItem(const std::string& item);
    std::string Text() const { return GetText(); }
    void SetText(const std::string& text) { TWinControl::SetText(text); }
    // The selected item's position as the box reports it, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetItemHeight(int height);
    // The text changed by typing, or an item was picked.
    std::function<void()> OnChange;

    bool Owns(HWND hwnd) const override;
    void Command(HWND from, WORD code) override;

protected:
    int SystemColorIndex() const override { return COLOR_WINDOW; }
};

// An item of a menu. "&" before a letter of the caption underlines it: the
// key that chooses the item while the menu is open. A caption of "-" alone is
// a separator line.
struct TMenuItem {
    std::string Caption;
    std::function<void()> OnClick;
    bool Enabled = true;
    // The item in bold: what a double click does, where the menu stands for
    // something that can be double-clicked (an icon).
    bool Default = false;
    bool IsSeparator() const { return Caption == "-"; }
};

// A menu opened at a point of the screen.
class TPopupMenu {
public:
    std::vector<TMenuItem> Items;
    // Runs just before the menu opens, so that its items can follow the
    // state of things (enabled or not).
    std::function<void()> OnPopup;
    // The window that owns the menu while it is open; the application's
    // window when none is given.
    HWND Owner = nullptr;
    // Opens the menu at screen coordinates and returns once it has closed;
    // the chosen item's handler has run by then.
    void Popup(int x, int y);
};

}  // namespace win
