/*
 * Tests for the win layer's forms and application. They cover how mouse messages sent to a form
 * reach its child controls, and how exceptions that escape handlers or form creation become
 * message boxes while the program goes on. They also cover how system error codes become French
 * text, and how closing, window regions, help, printing and broadcast requests are handled. The
 * fixture empties the record of shown message boxes and clears Terminated before each test. After
 * each test it pumps pending messages and clears Terminated again, since closing a main window
 * leaves a request to end the loop in the queue.
 */
#include "support/PictureFiles.h"
#include "support/TestSupport.h"
#include "win/App.h"
#include "win/Controls.h"
#include "win/Errors.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <new>

#include <string>
#include <vector>

namespace {

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test then counts only the message boxes it caused itself.
        test::ShownBoxes().clear();
        win::Application().Terminated = false;
    }
    void TearDown() override {
        // A close of a main window posts the end of the loop: take it out.
        win::Application().ProcessMessages();
        win::Application().Terminated = false;
    }
};

// Packs client coordinates into a mouse message's LPARAM the way MAKELPARAM does: x in the low
// word, y in the high word.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

}  // namespace

// The start is half the screen minus half the size, each halved by integer division. For 1024 and
// 395 that is 512 - 197 = 315. For 300 and 395 it is 150 - 197 = -47, so a window larger than the
// screen starts before its edge.
TEST(Centring, HalvesAreIntegerDivisionsRoundedTowardZero) {
    struct {
        int screen, size, start;
    } cases[] = {
        {1024, 395, 315},  // 512 - 197
        {1024, 392, 316},  // 512 - 196
        {1023, 395, 314},  // 511 - 197
        {800, 482, 159},   // 400 - 241
        {300, 395, -47},   // a window larger than the screen starts before it
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::CenteredStart(c.screen, c.size), c.start) << c.screen << " " << c.size;
}

// Both right presses reach the image's handler, which throws each time. Each error is caught and
// shown in its own box with a stop icon, and the form's window still exists afterwards, so the
// program is left running.
TEST_F(FormTest, AnErrorThatEscapesAHandlerIsShownAndTheProgramGoesOn) {
    win::TForm form(0, 0, 100, 100);
    win::TImage image(form, 0, 0, 100, 100);
    int presses = 0;
    image.OnMouseDown = [&](win::TControl&, win::TMouseButton, WPARAM, int, int) {
        ++presses;
        throw win::EInvalidGraphic("Image bitmap incorrecte");
    };
    form.Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(5, 5));
    form.Perform(WM_RBUTTONDOWN, MK_RBUTTON, At(6, 6));
    EXPECT_EQ(presses, 2);
    ASSERT_EQ(test::ShownBoxes().size(), 2u);
    // The shown text gains a closing full stop that the exception's message did not have.
    EXPECT_EQ(test::ShownBoxes()[0].text, "Image bitmap incorrecte.");
    EXPECT_EQ(test::ShownBoxes()[0].caption, "Balayo 2001");
    EXPECT_TRUE(test::ShownBoxes()[0].flags & MB_ICONSTOP);
    EXPECT_TRUE(::IsWindow(form.Handle()));
}

// For each code, SysErrorMessage must give the French text when one is listed. Otherwise
// FrenchErrorText must return null while the system's own text is still non-empty. RaiseOSError
// must then throw an EOSError carrying that same text and the code.
TEST_F(FormTest, SystemErrorsAUserMeetsAreSaidInFrenchAndOthersInTheSystemsWords) {
    struct {
        DWORD code;
        const char* text;  // null: the system's own text
    } cases[] = {
        {ERROR_ACCESS_DENIED, "Accès refusé"},
        {ERROR_SHARING_VIOLATION, "Le fichier est utilisé par un autre programme"},
        {ERROR_LOCK_VIOLATION, "Le fichier est utilisé par un autre programme"},
        {ERROR_DISK_FULL, "Le disque est plein"},
        {ERROR_HANDLE_DISK_FULL, "Le disque est plein"},
        {ERROR_PATH_NOT_FOUND, "Chemin d'accès introuvable"},
        {ERROR_FILE_NOT_FOUND, "Fichier introuvable"},
        {ERROR_NOT_ENOUGH_MEMORY, "Mémoire insuffisante"},
        {ERROR_OUTOFMEMORY, "Mémoire insuffisante"},
        {ERROR_WRITE_PROTECT, "Le disque est protégé en écriture"},
        // The same errors as COM results.
        {static_cast<DWORD>(E_ACCESSDENIED), "Accès refusé"},
        {static_cast<DWORD>(E_OUTOFMEMORY), "Mémoire insuffisante"},
        {ERROR_INVALID_FUNCTION, nullptr},
        {ERROR_BAD_NETPATH, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string text = win::SysErrorMessage(c.code);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(win::FrenchErrorText(c.code), nullptr);
            EXPECT_FALSE(text.empty());
        }
        try {
            win::RaiseOSError(c.code);
        } catch (const win::EOSError& e) {
            EXPECT_EQ(e.what(), text);
            EXPECT_EQ(e.Code(), c.code);
        }
    }
}

// A std::bad_alloc escaping a call run through Guarded is shown with the French text for want of
// memory, plus the closing full stop.
TEST_F(FormTest, WantOfMemoryIsShownInFrench) {
    win::Guarded([] { throw std::bad_alloc(); });
    ASSERT_EQ(test::ShownBoxes().size(), 1u);
    EXPECT_EQ(test::ShownBoxes()[0].text, "Mémoire insuffisante.");
}

// Three controls overlap. back covers 0..99, front covers 50..69 and lies above back, and hidden
// covers 0..9 but is invisible. The handler that runs gets coordinates relative to its own
// control: 55,57 lands in front as 5,7, while 49,57 misses front and falls to back. A press at
// 150,150 is over no control, and 5,5 skips the hidden image.
TEST_F(FormTest, PressesGoToTheTopmostVisibleControlUnderThePointer) {
    win::TForm form(0, 0, 200, 200);
    win::TImage back(form, 0, 0, 100, 100);
    win::TLabel front(form, 50, 50, 20, 20, "x");
    win::TImage hidden(form, 0, 0, 10, 10);
    hidden.SetVisible(false);
    std::vector<std::string> got;
    // Builds a handler that records the control's name, the word right for a right button, and the
    // coordinates it was given.
    auto record = [&](const char* name) {
        return [&got, name](win::TControl&, win::TMouseButton b, WPARAM, int x, int y) {
            got.push_back(std::string(name) + (b == win::TMouseButton::Right ? " right " : " ") +
                          std::to_string(x) + "," + std::to_string(y));
        };
    };
    back.OnMouseDown = record("back");
    front.OnMouseDown = record("front");
    hidden.OnMouseDown = record("hidden");
    struct {
        UINT msg;
        int x, y;
        const char* expected;  // null: nobody
    } cases[] = {
        {WM_RBUTTONDOWN, 55, 57, "front right 5,7"},
        {WM_RBUTTONDOWN, 49, 57, "back right 49,57"},
        {WM_RBUTTONDOWN, 5, 5, "back right 5,5"},
        {WM_RBUTTONDOWN, 150, 150, nullptr},
        {WM_MBUTTONDOWN, 70, 70, "back 70,70"},  // the label ends at 69
    };
    for (const auto& c : cases) {
        got.clear();
        // wParam is 0, so the button is told by the message alone: the middle press is recorded
        // without right.
        form.Perform(c.msg, 0, At(c.x, c.y));
        if (c.expected) {
            EXPECT_EQ(got, std::vector<std::string>{c.expected});
        } else {
            EXPECT_TRUE(got.empty()) << got.front();
        }
    }
}

// A left press at 20,20 inside the image placed at 10,10 makes the image the capture control. The
// release ends the capture and always reaches OnMouseUp with coordinates relative to the image,
// even outside it: 150,150 gives 140,140 and 5,5 gives -5,-5. OnClick runs, before OnMouseUp, only
// when the release is inside.
TEST_F(FormTest, ALeftPressCapturesTheMouseAndClicksOnlyWhenReleasedInside) {
    win::TForm form(0, 0, 200, 200);
    win::TImage image(form, 10, 10, 50, 50);
    std::vector<std::string> got;
    image.OnClick = [&](win::TControl&) { got.push_back("click"); };
    image.OnMouseUp = [&](win::TControl&, win::TMouseButton, WPARAM, int x, int y) {
        got.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    struct {
        int upX, upY;
        std::vector<std::string> expected;
    } cases[] = {
        {30, 30, {"click", "up 20,20"}},
        {150, 150, {"up 140,140"}},  // outside: the capture still brings the release
        {5, 5, {"up -5,-5"}},
    };
    for (const auto& c : cases) {
        got.clear();
        form.Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
        EXPECT_EQ(form.CaptureControl(), &image);
        form.Perform(WM_LBUTTONUP, 0, At(c.upX, c.upY));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(form.CaptureControl(), nullptr);
    }
}

// The first form given to CreateForm becomes MainForm. Closing any other form only hides it.
TEST_F(FormTest, ClosingTheMainWindowEndsTheLoopAndClosingAnotherHidesIt) {
    win::TForm main(0, 0, 50, 50), other(60, 0, 50, 50);
    win::Application().CreateForm(main);
    win::Application().CreateForm(other);
    ASSERT_EQ(win::Application().MainForm, &main);
    other.Show();
    other.Close();
    EXPECT_FALSE(other.Visible());
    // Hiding a form posts nothing that ends the loop, so pumping messages leaves Terminated false.
    win::Application().ProcessMessages();
    EXPECT_FALSE(win::Application().Terminated);

    main.Show();
    main.Perform(WM_CLOSE);
    // The window stays: only the message loop is asked to stop.
    EXPECT_TRUE(::IsWindow(main.Handle()));
    // The stop request is posted, so Terminated is set only once the queue is processed.
    win::Application().ProcessMessages();
    EXPECT_TRUE(win::Application().Terminated);
}

namespace {

// A form whose FormCreate counts its call and then throws, to see what CreateForm does with an
// error raised during creation. Its position 411,307 is checked after the failure.
class FailingForm : public win::TForm {
public:
    FailingForm() : TForm(411, 307, 40, 30) {}
    void FormCreate() override {
        ++created;
        throw win::EFOpenError("Impossible d'ouvrir le fichier x.bmp");
    }
    int created = 0;
};

}  // namespace

// CreateForm calls FormCreate once and shows its error. It leaves the form hidden, without calling
// OnShow, and at the position it was given.
TEST_F(FormTest, AnErrorInTheCreationIsShownAndTheWindowLivesOnHidden) {
    FailingForm form;
    int shown = 0;
    form.OnShow = [&] { ++shown; };
    win::Application().CreateForm(form);
    EXPECT_EQ(form.created, 1);
    ASSERT_EQ(test::ShownBoxes().size(), 1u);
    EXPECT_EQ(test::ShownBoxes()[0].text, "Impossible d'ouvrir le fichier x.bmp.");
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(form.Left(), 411);
    EXPECT_EQ(form.Top(), 307);

    // The loop shows it when it starts; the showing takes place then.
    form.OnShow = [&] {
        ++shown;
        win::Application().Terminate();
    };
    // Run shows the form as the loop starts, calling OnShow once. The new OnShow calls Terminate,
    // so that Run returns.
    win::Application().Run();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(form.Visible());
}

// SetRegion takes the region over, so the form can be compared with a fresh ellipse of the same
// size.
TEST_F(FormTest, TheRegionBelongsToTheWindowOnceSet) {
    win::TForm form(0, 0, 120, 80);
    ASSERT_TRUE(form.SetRegion(win::UniqueRegion(::CreateEllipticRgn(0, 0, 120, 80))));
    win::UniqueRegion now(::CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn copies the window's region into now. COMPLEXREGION shows that a region is set
    // and that it is not a plain rectangle.
    ASSERT_EQ(::GetWindowRgn(form.Handle(), now.get()), COMPLEXREGION);
    // Same area: nothing is left of one without the other.
    win::UniqueRegion expected(::CreateEllipticRgn(0, 0, 120, 80));
    win::UniqueRegion diff(::CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(::CombineRgn(diff.get(), now.get(), expected.get(), RGN_XOR), NULLREGION);

    // Refused for a window that does not exist: the wrapper frees the region.
    EXPECT_FALSE(win::SetWindowRegion(nullptr, win::UniqueRegion(::CreateRectRgn(0, 0, 5, 5)),
                                      false));
}

// HelpCommand first hands the command and its data to OnHelp. Setting callHelp to false keeps it
// from going on to the help file, and the handler's true becomes HelpCommand's result.
// HELP_CONTENTS is 3, hence the recorded text.
TEST_F(FormTest, HelpGoesThroughOnHelpFirst) {
    std::vector<std::string> asked;
    win::Application().HelpFile = "C:\\nowhere\\balayo.hlp";
    win::Application().OnHelp = [&](UINT command, ULONG_PTR data, bool& callHelp) {
        asked.push_back(win::Application().HelpFile + " " + std::to_string(command) + " " +
                        std::to_string(data));
        callHelp = false;
        return true;
    };
    EXPECT_TRUE(win::Application().HelpCommand(HELP_CONTENTS, 0));
    // Cleared so that later tests cannot call a handler whose captured vector is gone.
    win::Application().OnHelp = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>{"C:\\nowhere\\balayo.hlp 3 0"});
}

// A blue 100x40 picture fills the form. The left half holds an empty transparent label and the
// right half a red one, and a transparent centred label with green bold text covers the lower
// half. The form is printed into a memory bitmap, then pixels are read: blue at 10,5 shows through
// the clear label, red at 60,5 is the solid one, and the lower half holds both green text and
// blue.
TEST_F(FormTest, TransparentLabelsShowWhatLiesUnderThem) {
    test::TempDir dir;
    test::WriteAll(dir / "blue.bmp", test::BmpBytes(100, 40, RGB(0, 0, 255)));
    win::TForm form(0, 0, 100, 40);
    win::TImage image(form, 0, 0, 100, 40);
    image.Picture.LoadFromFile(dir / "blue.bmp");
    win::TLabel clear(form, 0, 0, 50, 40, "");
    clear.SetTransparent(true);
    win::TLabel solid(form, 50, 0, 50, 40, "");
    solid.SetColor(RGB(255, 0, 0));
    win::TLabel text(form, 0, 20, 100, 20, "WWWWWWWWWW");
    text.SetTransparent(true);
    text.SetAlignment(win::TAlignment::Center);
    win::TFontSpec f;
    f.Height = -20;
    f.Bold = true;
    f.Color = RGB(0, 255, 0);
    text.SetFont(f);

    // The bitmap is made compatible with the screen's DC, not with the memory DC. A new memory DC
    // holds a one-pixel monochrome bitmap, and a bitmap compatible with it would lose the colours.
    win::UniqueBitmap bmp(::CreateCompatibleBitmap(win::GetDcOf(nullptr).get(), 100, 40));
    win::UniqueMemoryDc mem(::CreateCompatibleDC(nullptr));
    // Declared last, the selection guard ends first and puts the old bitmap back before the DC and
    // the bitmap are destroyed.
    win::UniqueSelection printed = win::SelectInto(mem.get(), bmp.get());
    HDC dc = mem.get();
    form.Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(::GetPixel(dc, 10, 5), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(dc, 60, 5), RGB(255, 0, 0));
    int green = 0, blue = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 20; y < 40; ++y) {
            COLORREF c = ::GetPixel(dc, x, y);
            green += c == RGB(0, 255, 0);
            blue += c == RGB(0, 0, 255);
        }
    EXPECT_GT(green, 20);  // the text
    EXPECT_GT(blue, 20);   // the picture around it, left of the red label
}

// Initialize makes the application's window, which the broadcast must reach. A message registered
// by name gets the same number in every program that registers that name.
TEST_F(FormTest, AnotherCopysRequestToComeForwardReachesTheApplication) {
    // A second copy of the program sends its request to every window; the
    // application's own window takes it up.
    win::Application().Initialize();
    const UINT request = ::RegisterWindowMessageA("Balayo2001.Test.Afficher");
    int shown = 0;
    win::Application().ShowRequestMessage = request;
    win::Application().OnShowRequest = [&] { ++shown; };
    ::PostMessageA(HWND_BROADCAST, request, 0, 0);
    // PostMessage returns at once, so the queue is pumped up to 50 times, 10 ms apart, until the
    // handler has run.
    for (int i = 0; i < 50 && !shown; ++i) {
        win::Application().ProcessMessages();
        ::Sleep(10);
    }
    EXPECT_EQ(shown, 1);
    // Reset so that the application stops answering this message in later tests.
    win::Application().ShowRequestMessage = 0;
    win::Application().OnShowRequest = nullptr;
}

// With both messages set, a posted quit request must call OnQuitRequest once and must never call
// OnShowRequest.
TEST_F(FormTest, TheInstallersRequestToQuitReachesTheApplicationAndNothingElse) {
    // The installer sends its request to every window; the application's
    // own window takes it up, and a request to come forward is not taken for
    // one to quit.
    win::Application().Initialize();
    const UINT show = ::RegisterWindowMessageA("Balayo2001.Test.Afficher");
    const UINT quit = ::RegisterWindowMessageA("Balayo2001.Test.Quitter");
    int shown = 0, quitted = 0;
    win::Application().ShowRequestMessage = show;
    win::Application().OnShowRequest = [&] { ++shown; };
    win::Application().QuitRequestMessage = quit;
    win::Application().OnQuitRequest = [&] { ++quitted; };
    ::PostMessageA(HWND_BROADCAST, quit, 0, 0);
    for (int i = 0; i < 50 && !quitted; ++i) {
        win::Application().ProcessMessages();
        ::Sleep(10);
    }
    EXPECT_EQ(quitted, 1);
    EXPECT_EQ(shown, 0);
    win::Application().ShowRequestMessage = 0;
    win::Application().OnShowRequest = nullptr;
    win::Application().QuitRequestMessage = 0;
    win::Application().OnQuitRequest = nullptr;
}
