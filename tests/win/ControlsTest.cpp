/*
 * Tests the wrapper controls placed on a hidden form: each control is created as a child of a
 * fresh TForm, driven with the window messages a user's action would produce (BM_CLICK, WM_CHAR,
 * WM_KEYDOWN) and checked through its accessors and event callbacks. Colours are checked by
 * sending the form the WM_CTLCOLOR* message the system would send for a child and reading back
 * what it set on a device context. The text-fitting rule is tested alone, with a width function
 * that grows linearly with height.
 */
#include "support/TestSupport.h"
#include "win/App.h"
#include "win/Controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A form to put the system's controls on; it stays hidden.
class ControlsTest : public ::testing::Test {
protected:
    // The fixture's constructor builds a fresh form for every test, and the controls are created
    // as its children.
    ControlsTest() : form(100, 100, 320, 240) {}
    win::TForm form;
};

// The colours that the form hands out for a control's window.
struct Colours {
    // What the device context held after the form answered, and whether it handed back a brush.
    COLORREF text, back;
    bool brush;
};

// Sends the colour message straight to the form with a memory DC and the child's window, as the
// system would when the child paints; the form sets the DC's colours, and a nonzero result is the
// brush it returns for the background.
Colours ColoursOf(win::TForm& form, UINT msg, HWND child) {
    win::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    LRESULT brush =
        form.Perform(msg, reinterpret_cast<WPARAM>(dc.get()), reinterpret_cast<LPARAM>(child));
    return {::GetTextColor(dc.get()), ::GetBkColor(dc.get()), brush != 0};
}

}  // namespace

TEST(FitText, TheLargestHeightThatFitsAndNeverBelowTheMinimum) {
    // A text 10 pixels wide per pixel of height.
    auto widthAt = [](int h) { return 10 * h; };
    struct {
        int height, minimum, room, fitted;
    } cases[] = {
        {15, 9, 150, 15},  // fits as it is
        {15, 9, 400, 15},
        {15, 9, 149, 14},
        {15, 9, 100, 10},
        {15, 9, 95, 9},    // the minimum, whether it fits or not
        {15, 9, 10, 9},
        {8, 9, 10, 8},     // already below the minimum: never made bigger
    };
    // With widths of 10 per pixel, room 149 takes 14 (140 fits, 150 does not); room 95 gives 9 (90
    // fits); room 10 still gives 9, the minimum; and a height of 8 stays 8 even though 80 exceeds
    // 10.
    for (const auto& c : cases) {
        EXPECT_EQ(win::FitTextHeight(c.height, c.minimum, c.room, widthAt), c.fitted)
            << c.height << " " << c.minimum << " " << c.room;
    }
}

TEST_F(ControlsTest, ALabelShrinksATextTooWideForItAndKeepsItsFontOtherwise) {
    win::TLabel label(form, 10, 10, 250, 17);
    win::TFontSpec font;
    font.Name = "Century Gothic";
    font.Height = -15;
    font.Bold = true;
    label.SetFont(font);
    // Whether a text needs a smaller font is what the font in use measures,
    // not what the designed font would: the cases are a short text, one a
    // little too wide and one far too wide for the smallest height.
    struct {
        const char* text;
        bool fits;
    } cases[] = {
        {"0 ko", true},
        {"Suppression de l'historique des documents", true},
        {"Un texte bien trop long pour tenir dans une si petite étiquette, même en petit", false},
    };
    // Without a middle text wider than the label in the designed font, no case would exercise
    // shrinking.
    ASSERT_GT(win::TextWidth(font, cases[1].text), label.Width()) << "no case needs shrinking";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        label.SetCaption(c.text);
        const win::TFontSpec& drawn = label.DrawnFont();
        // The drawn height differs from the designed one exactly when the text is too wide at the
        // designed font.
        EXPECT_EQ(drawn.Height != font.Height, win::TextWidth(font, c.text) > label.Width());
        // Heights are negative character heights, hence the negation before comparing with the
        // minimum.
        EXPECT_GE(-drawn.Height, win::MinimumTextHeight());
        // fits says whether the text fits even after shrinking; the third text stays too wide at
        // the smallest height.
        EXPECT_EQ(win::TextWidth(drawn, c.text) <= label.Width(), c.fits);
        EXPECT_EQ(drawn.Name, font.Name);
        EXPECT_EQ(drawn.Bold, font.Bold);
    }
    // A wider label takes the text back at its own height.
    label.SetCaption(cases[1].text);
    // Widening the label fits the current caption again, at its own height this time.
    label.SetBounds(10, 10, 400, 17);
    EXPECT_EQ(label.DrawnFont().Height, font.Height);
}

TEST_F(ControlsTest, CheckBoxClicksOnlyWhenTheUserChangesIt) {
    win::TCheckBox box(form, 216, 235, 14, 17);
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    // Setting the state from code does not fire OnClick; the BM_CLICK below acts as the user,
    // toggling it back to unchecked and firing once.
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 0);
    ::SendMessageA(box.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box.Left(), 216);
    EXPECT_EQ(box.Width(), 14);
}

TEST_F(ControlsTest, EditAndButton) {
    win::TEdit edit(form, 24, 245, 150, 21);
    win::TButton button(form, 56, 202, 81, 21, "OK");
    int changes = 0, clicks = 0;
    edit.OnChange = [&] { ++changes; };
    button.OnClick = [&] { ++clicks; };
    edit.SetText("*.wbk;*.dmp");
    EXPECT_EQ(edit.Text(), "*.wbk;*.dmp");
    ::SendMessageA(edit.Handle(), WM_CHAR, 'x', 0);
    // The typed character is inserted wherever the caret is, so only the new length (11 characters
    // plus one) and its presence are checked; changes is only required to be at least 1 because
    // SetText may also have fired OnChange.
    EXPECT_EQ(edit.Text().size(), 12u);
    EXPECT_NE(edit.Text().find('x'), std::string::npos);
    EXPECT_GE(changes, 1);
    ::SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.Caption(), "OK");
}

TEST_F(ControlsTest, RadioGroupKeepsOneSelectedItem) {
    win::TRadioGroup group(form, 8, 40, 297, 137, "Je veux ...");
    group.SetItems({"un", "deux", "trois"});
    // No item is selected until a button is clicked or an index is set.
    EXPECT_EQ(group.ItemIndex(), -1);
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    ::SendMessageA(group.ButtonOf(1), BM_CLICK, 0, 0);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    ::SendMessageA(group.ButtonOf(2), BM_CLICK, 0, 0);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(::SendMessageA(group.ButtonOf(1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Setting the index from code unchecks the other buttons but fires no click, so the count
    // stays at 2.
    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(::SendMessageA(group.ButtonOf(2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(clicks, 2);
    // An index past the three items leaves none selected.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), -1);

    // Its colours reach the frame and the buttons inside it.
    win::TFontSpec f;
    f.Height = -13;
    f.Color = RGB(255, 128, 0);
    group.SetFont(f);
    group.SetColor(RGB(0, 0, 0));
    // Both the group's frame and a button inside it must get the group's colours.
    for (HWND h : {group.Handle(), group.ButtonOf(0)}) {
        Colours c = ColoursOf(form, WM_CTLCOLORSTATIC, h);
        EXPECT_EQ(c.text, RGB(255, 128, 0));
        EXPECT_EQ(c.back, RGB(0, 0, 0));
        EXPECT_TRUE(c.brush);
    }
}

TEST_F(ControlsTest, ComboBoxReportsTypingAndPicking) {
    win::TComboBox box(form, 56, 178, 185, 21);
    box.SetText("Skin");
    box.AddItem("Bleu nuit");
    box.AddItem("Ardoise");
    EXPECT_EQ(box.Items(), (std::vector<std::string>{"Bleu nuit", "Ardoise"}));
    EXPECT_EQ(box.Text(), "Skin");
    // "Skin" matches no item, so the index stays -1.
    EXPECT_EQ(box.ItemIndex(), -1);
    std::vector<int> changes;
    box.OnChange = [&] { changes.push_back(box.ItemIndex()); };

    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    // GetComboBoxInfo gives the combo's edit child, which is where typed characters arrive.
    ASSERT_TRUE(::GetComboBoxInfo(box.Handle(), &info));
    ::SendMessageA(info.hwndItem, WM_CHAR, 'z', 0);
    // Typed text matching no item reports index -1 in OnChange; the text is then "Skin" plus the
    // typed z, five characters.
    EXPECT_EQ(changes, std::vector<int>{-1});
    EXPECT_EQ(box.Text().size(), 5u);
    EXPECT_NE(box.Text().find('z'), std::string::npos);

    changes.clear();
    ::SendMessageA(box.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), box.ItemIndex());
    EXPECT_GE(box.ItemIndex(), 0);

    // The colours reach its edit field too.
    win::TFontSpec f;
    f.Bold = true;
    f.Color = RGB(255, 255, 255);
    box.SetFont(f);
    box.SetColor(RGB(0, 128, 192));
    // The colour message is asked for the edit child, which must still get the combo's colours.
    Colours c = ColoursOf(form, WM_CTLCOLOREDIT, info.hwndItem);
    EXPECT_EQ(c.text, RGB(255, 255, 255));
    EXPECT_EQ(c.back, RGB(0, 128, 192));
    box.Clear();
    EXPECT_TRUE(box.Items().empty());
}

TEST_F(ControlsTest, PopupMenuRunsTheChosenItemOnceClosed) {
    std::vector<std::string> got;
    win::TPopupMenu menu;
    menu.Owner = form.Handle();
    for (const char* caption : {"Afficher Balayo", "Options...", "Quitter"})
        menu.Items.push_back({caption, [&got, caption] {
                                  // The menu is closed by the time a handler runs.
                                  got.push_back(std::string(caption) +
                                                (::FindWindowA("#32768", nullptr) &&
                                                         ::IsWindowVisible(::FindWindowA("#32768", nullptr))
                                                     ? " (menu open)"
                                                     : ""));
                              }});
    // Once the menu waits for the user, pick the second item with the keys.
    bool picked = false;
    // The system sends WM_ENTERIDLE with MSGF_MENU to the owner while the menu's loop waits for
    // input; picked makes sure the keys are posted once. Two downs reach the second item and
    // Return chooses it; the key-up lParam sets the previous-state and transition bits of a real
    // release.
    form.WindowProcHook = [&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        if (msg == WM_ENTERIDLE && wp == MSGF_MENU && !picked) {
            picked = true;
            for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
                ::PostMessageA(form.Handle(), WM_KEYDOWN, key, 0);
                ::PostMessageA(form.Handle(), WM_KEYUP, key, 0xC0000000);
            }
        }
        // Returning false lets the form handle the message as usual.
        return false;
    };
    // Popup returns only once the menu has closed, so both picked and got are checked afterwards.
    menu.Popup(150, 150);
    EXPECT_TRUE(picked);
    EXPECT_EQ(got, std::vector<std::string>{"Options..."});
}

TEST_F(ControlsTest, MemoIsALineBufferThatIsNeverShown) {
    // The memo is built without a form, as a plain list of lines.
    win::TMemo memo(0, 0, 17, 17);
    EXPECT_FALSE(memo.Visible);
    memo.Lines.push_back("[Dossiers]");
    memo.Lines.push_back(std::string(300, 'x'));  // long lines stay whole
    EXPECT_EQ(memo.Lines.size(), 2u);
    EXPECT_EQ(memo.Lines[1].size(), 300u);
}
