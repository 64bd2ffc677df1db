// The system's file and folder dialogs, answered as a user would: a timer
// that fires inside the dialogs' own message loops finds the innermost
// dialog box of this thread and presses one of its buttons.
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "win/Dialogs.h"
#include "win/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

bool IsDialogBox(HWND hwnd) {
    char cls[16] = {};
    ::GetClassNameA(hwnd, cls, sizeof cls);
    return std::string(cls) == "#32770" && ::IsWindowVisible(hwnd);
}

BOOL CALLBACK AddDialogBox(HWND hwnd, LPARAM boxes) {
    if (IsDialogBox(hwnd)) reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(hwnd);
    return TRUE;
}

// The visible dialog box of this thread that owns no other one: the one
// the user faces.
HWND InnermostDialog() {
    std::vector<HWND> boxes;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddDialogBox, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
        bool owns = false;
        for (HWND other : boxes) owns |= other != box && ::GetWindow(other, GW_OWNER) == box;
        if (!owns) return box;
    }
    return nullptr;
}

// Presses the buttons given, one on each dialog box that comes up, in
// order; a box that comes up after them is cancelled, and said so, so that
// no test waits for ever. Each box's title is written down.
class Answers {
public:
    explicit Answers(std::vector<int> buttons) : buttons_(std::move(buttons)) {
        current_ = this;
        timer_ = ::SetTimer(nullptr, 0, 100, Fire);
    }
    ~Answers() {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    std::vector<std::string> Titles;
    bool Unanswered = false;

private:
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->Answer();
    }
    void Answer() {
        HWND box = InnermostDialog();
        if (!box) return;
        char title[256] = {};
        ::GetWindowTextA(box, title, sizeof title);
        Titles.push_back(title);
        int button = IDCANCEL;
        if (next_ < buttons_.size())
            button = buttons_[next_++];
        else
            Unanswered = true;
        ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }

    static Answers* current_;
    std::vector<int> buttons_;
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
};
Answers* Answers::current_ = nullptr;

std::string CurrentFolder() {
    char buf[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof buf, buf);
    return buf;
}

class DialogsTest : public test::WindowTest {};

}  // namespace

TEST_F(DialogsTest, SaveAsOffersTheNameAsksBeforeReplacingAndAddsTheExtension) {
    test::MakeFile(dir / "old.txt", 10);
    const std::string here = CurrentFolder();
    const struct {
        const char* name;
        std::string offered;
        bool extension;  // the texts name one
        std::vector<int> buttons;
        bool chosen;
        std::string file;  // what `file` holds after
        size_t boxes;      // dialog boxes that came up
    } cases[] = {
        {"cancelled", dir / "liste", true, {IDCANCEL}, false, dir / "liste", 1},
        {"a new name", dir / "liste", true, {IDOK}, true, dir / "liste.txt", 1},
        {"a new name, no extension asked", dir / "liste", false, {IDOK}, true, dir / "liste", 1},
        {"over a file, yes", dir / "old.txt", true, {IDOK, IDYES}, true, dir / "old.txt", 2},
        {"over a file, no, then cancelled", dir / "old.txt", true, {IDOK, IDNO, IDCANCEL}, false,
         dir / "old.txt", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::TFileDialogTexts texts;
        texts.Title = L"Enregistrer la liste";
        texts.Filter = L"Texte (*.txt)\0*.txt\0Tous les fichiers (*.*)\0*.*\0";
        if (c.extension) texts.DefaultExtension = L"txt";
        std::wstring file = win::Widen(c.offered);
        Answers answers(c.buttons);
        const bool chosen = win::AskSaveFileName(nullptr, texts, file);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_TRUE(win::EqualNoCase(file, win::Widen(c.file))) << win::Narrow(file);
        EXPECT_FALSE(answers.Unanswered);
        ASSERT_EQ(answers.Titles.size(), c.boxes);
        EXPECT_EQ(answers.Titles[0], "Enregistrer la liste");
        // Nothing was written, whatever was chosen.
        EXPECT_FALSE(test::Exists(dir / "liste.txt"));
        EXPECT_EQ(test::ReadAll(dir / "old.txt").size(), 10u);
        EXPECT_EQ(CurrentFolder(), here);
    }
}

TEST_F(DialogsTest, OpenTakesOnlyAFileThatIsThere) {
    test::MakeFile(dir / "garder.doc", 10);
    const std::string here = CurrentFolder();
    const struct {
        const char* name;
        std::string offered;
        std::vector<int> buttons;
        bool chosen;
        size_t boxes;
    } cases[] = {
        {"there", dir / "garder.doc", {IDOK}, true, 1},
        {"cancelled", dir / "garder.doc", {IDCANCEL}, false, 1},
        // The system says that it is not there; the dialog stays.
        {"not there", dir / "absent.doc", {IDOK, IDOK, IDCANCEL}, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::TFileDialogTexts texts;
        texts.Title = L"Fichier à toujours garder";
        texts.Filter = L"Tous les fichiers (*.*)\0*.*\0";
        std::wstring file = win::Widen(c.offered);
        Answers answers(c.buttons);
        const bool chosen = win::AskOpenFileName(nullptr, texts, file);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_TRUE(win::EqualNoCase(file, win::Widen(c.offered))) << win::Narrow(file);
        EXPECT_FALSE(answers.Unanswered);
        ASSERT_EQ(answers.Titles.size(), c.boxes);
        EXPECT_EQ(answers.Titles[0], "Fichier à toujours garder");
        EXPECT_EQ(CurrentFolder(), here);
    }
}

TEST_F(DialogsTest, AFolderDialogCancelledLeavesTheFolderAsItWas) {
    std::wstring folder = L"C:\\avant";
    Answers answers({IDCANCEL});
    EXPECT_FALSE(win::AskFolderName(nullptr, L"Dossier à toujours garder :", folder));
    EXPECT_EQ(folder, L"C:\\avant");
    EXPECT_FALSE(answers.Unanswered);
    EXPECT_EQ(answers.Titles.size(), 1u);
}

TEST_F(DialogsTest, OpenShowsTheFolderAskedForFirst) {
    test::MakeFile(dir / "documents\\lettre.doc", 10);
    test::MakeFile(dir / "ailleurs\\lettre.doc", 10);
    const std::string here = CurrentFolder();
    // A name alone, taken as the user would type it: it is the initial
    // folder's file that is chosen.
    for (const char* folder : {"documents", "ailleurs"}) {
        SCOPED_TRACE(folder);
        const std::wstring initial = win::Widen(dir / folder);
        win::TFileDialogTexts texts;
        texts.Title = L"Fichier à toujours garder";
        texts.Filter = L"Tous les fichiers (*.*)\0*.*\0";
        texts.InitialFolder = initial.c_str();
        std::wstring file = L"lettre.doc";
        Answers answers({IDOK});
        EXPECT_TRUE(win::AskOpenFileName(nullptr, texts, file));
        EXPECT_TRUE(win::EqualNoCase(file, win::Widen(dir / (std::string(folder) + "\\lettre.doc"))))
            << win::Narrow(file);
        EXPECT_FALSE(answers.Unanswered);
        EXPECT_EQ(CurrentFolder(), here);
    }
}
