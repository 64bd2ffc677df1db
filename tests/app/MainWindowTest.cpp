#include "app/MainForm.h"
#include "support/PictureFiles.h"
#include "support/SkinFixture.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "win/App.h"
#include "win/Errors.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The centre of each button, in the window's coordinates.
const POINT kStart = {101, 121}, kOptions = {197, 121}, kStop = {298, 123};
const POINT kQuit = {163, 19}, kHelp = {233, 18};

LPARAM At(POINT p) {
    return MAKELPARAM(p.x, p.y);
}

// A program folder of its own with a skin, an options file and the folders
// that a run cleans; the main window made on it never runs the trace steps
// (they reach the registry and the system's stores) and lets the messages
// through before every entry, so that a press posted beforehand arrives
// during the run's first walk.
class MainWindowTest : public test::WindowTest {
protected:
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }

    void MakeSkin(const std::string& leaveOut = "") { test::MakeSkinFolder(dir.Path(), 1, leaveOut); }

    // The folders and files of a run: a folder target with two files to go
    // and one that stays, a sweep root with one match.
    void MakeRunFixture() {
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\nTemp=" + (dir / "junk") +
                                                "\r\n[Fichiers]\r\nxt1=*.tmp\r\n[config]\r\nparam=\r\n");
        test::MakeFile(dir / "junk\\a.txt", 2048);
        test::MakeFile(dir / "junk\\sub\\b.txt", 1024);
        test::MakeFile(dir / "junk\\index.dat", 10);
        test::MakeFile(dir / "sweep\\x.tmp", 3072);
        test::MakeFile(dir / "sweep\\keep.txt", 5);
    }

    TForm1& Make() {
        form = std::make_unique<TForm1>(folder);
        TCleaningRun& run = form->CleaningRun;
        run.OptionsPath = dir / "options.ini";
        run.SweepRoot = dir / "sweep";
        run.ScruteDossier1.PumpIntervalMs = 0;
        test::OnlyWalkSteps(run, [this] { if (DuringTraceSteps) DuringTraceSteps(); });
        form->ShowOptionsWindow = [this] { log.push_back("options"); };
        // The tray icon talks to no shell here (TrayMenuTest looks at it).
        form->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        form->OnShow = [this] {
            log.push_back(std::string("shown") + (form->Visible() ? "" : " (hidden)"));
        };
        return *form;
    }

    TForm1& Create() {
        Make();
        win::Application().CreateForm(*form);
        return *form;
    }

    std::string Labels() const {
        return form->LabelEnCours.Caption() + "|" + form->LabelNbFichiers.Caption() + "|" +
               form->LabelTaille.Caption();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }

    bool Elliptic() const {
        win::UniqueRegion now(::CreateRectRgn(0, 0, 0, 0));
        if (::GetWindowRgn(form->Handle(), now.get()) == ERROR) return false;
        win::UniqueRegion ellipse(::CreateEllipticRgn(0, 0, 395, 392));
        win::UniqueRegion diff(::CreateRectRgn(0, 0, 0, 0));
        return ::CombineRgn(diff.get(), now.get(), ellipse.get(), RGN_XOR) == NULLREGION;
    }

    void Press(POINT p) {
        form->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
        form->Perform(WM_LBUTTONUP, 0, At(p));
    }

    std::unique_ptr<TForm1> form;
    std::vector<std::string> log;
    std::function<void()> DuringTraceSteps;
};

}  // namespace

TEST_F(MainWindowTest, CreationCentresShapesAndShowsTheDesignedWindow) {
    ASSERT_EQ(win::ScreenPixelsPerInch(), 96);
    MakeSkin();
    Create();

    EXPECT_EQ(win::Application().MainForm, form.get());
    EXPECT_EQ(log, std::vector<std::string>{"shown"});  // during the creation, on screen
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->OptionsWindowCreated);
    EXPECT_EQ(form->Width(), 395);
    EXPECT_EQ(form->Height(), 392);
    EXPECT_EQ(form->Left(), win::CenteredStart(win::ScreenWidth(), 395));
    EXPECT_EQ(form->Top(), win::CenteredStart(win::ScreenHeight(), 392));
    EXPECT_TRUE(Elliptic());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form->Image1.Picture.Graphic()->FileName(), folder + "s\\fondgen.bmp");

    struct {
        const win::TControl* control;
        RECT bounds;
    } places[] = {
        {&form->Image1, {0, 0, 395, 392}},        {&form->ImgBtn4, {147, 3, 179, 35}},
        {&form->ImgBtn5, {217, 3, 250, 34}},      {&form->ImgBtn2, {153, 92, 241, 151}},
        {&form->ImgBtn1, {57, 92, 146, 150}},     {&form->ImgBtn3, {252, 92, 345, 153}},
        {&form->LabelEnCours, {56, 208, 337, 225}}, {&form->LabelNbFichiers, {136, 268, 265, 287}},
        {&form->LabelTaille, {136, 326, 265, 344}},
    };
    for (const auto& p : places) {
        RECT r = p.control->BoundsRect();
        EXPECT_TRUE(::EqualRect(&r, &p.bounds))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // Back to front: a label lies over the background, the buttons too.
    EXPECT_EQ(form->ControlAtPos(100, 215), &form->LabelEnCours);
    EXPECT_EQ(form->ControlAtPos(kStart.x, kStart.y), &form->ImgBtn1);

    struct {
        const win::TLabel& label;
        const char* caption;
        int height;
        COLORREF colour;
    } labels[] = {
        {form->LabelEnCours, "Choisir d'abord les options...", -15, RGB(55, 84, 200)},
        {form->LabelNbFichiers, "0", -16, RGB(240, 64, 19)},
        {form->LabelTaille, "0 ko", -16, RGB(240, 64, 19)},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.caption);
        EXPECT_EQ(l.label.Caption(), l.caption);
        EXPECT_EQ(l.label.Font().Name, "Century Gothic");
        EXPECT_EQ(l.label.Font().Height, l.height);
        EXPECT_TRUE(l.label.Font().Bold);
        EXPECT_EQ(l.label.Font().Charset, ANSI_CHARSET);
        EXPECT_EQ(l.label.Font().Color, l.colour);
        EXPECT_TRUE(l.label.Transparent());
        EXPECT_EQ(l.label.Alignment(), win::TAlignment::Center);
    }
    EXPECT_TRUE(form->Image1.Center());
    EXPECT_TRUE(form->Image1.Transparent());
}

TEST_F(MainWindowTest, EveryRunTextIsDrawnWholeAt96And120PixelsPerInch) {
    // What each label shows during a run: the step texts (the longest
    // pattern step included), then counts and sizes far beyond a real run.
    std::vector<std::string> steps(kFolderStepTexts.begin(),
                                   kFolderStepTexts.end());
    for (const char* more : {"Choisir d'abord les options...", "Fichiers effacés !",
                             "Recherche des fichiers *.tmp", "Recherche des fichiers *.$*"})
        steps.push_back(more);
    const std::vector<std::string> counts = {"0", "1234567"};
    const std::vector<std::string> sizes = {"0 ko", "12345678 ko"};
    for (int ppi : {96, 120}) {
        Make();
        if (ppi != 96) form->StraightenLayout(ppi);
        struct {
            win::TLabel& label;
            const std::vector<std::string>& texts;
        } labels[] = {{form->LabelEnCours, steps},
                      {form->LabelNbFichiers, counts},
                      {form->LabelTaille, sizes}};
        for (const auto& l : labels) {
            for (const std::string& text : l.texts) {
                SCOPED_TRACE(std::to_string(ppi) + " ppi: " + text);
                l.label.SetCaption(text);
                const win::TFontSpec& drawn = l.label.DrawnFont();
                EXPECT_LE(win::TextWidth(drawn, text), l.label.Width());
                // Shrunk, perhaps, but never to the last resort that cuts.
                EXPECT_GT(-drawn.Height, win::MinimumTextHeight());
                EXPECT_EQ(drawn.Name, "Century Gothic");
            }
        }
        // The step text stands inside its white box of the shipped skins
        // (46,203 to 348,230), centred across it, its line within its height.
        const win::TLabel& step = form->LabelEnCours;
        EXPECT_GE(step.Left(), 46);
        EXPECT_LE(step.Left() + step.Width(), 348);
        EXPECT_LE(std::abs(2 * step.Left() + step.Width() - (46 + 348)), 1);
        EXPECT_GE(step.Top(), 203);
        EXPECT_LE(step.Top() + std::max(step.Height(), -step.Font().Height), 230);
        form.reset();
    }
}

TEST_F(MainWindowTest, ASkinThatFailsAtCreationLeavesTheWindowAsDesignedUntilTheLoopShowsIt) {
    MakeSkin("lancer_mouseover");
    Create();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Impossible d'ouvrir le fichier " + folder +
                                                "s\\lancer_mouseover.bmp."});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->Left(), 411);
    EXPECT_EQ(form->Top(), 307);
    EXPECT_FALSE(Elliptic());
    // The pictures before the failing one are there; the start button shows
    // its normal picture in every state, the buttons after it plain faces:
    // every button can be seen and pressed.
    EXPECT_FALSE(form->ImgBtn1.Pic().Empty());
    EXPECT_EQ(form->ImgBtn1.PicUp().Graphic(), form->ImgBtn1.Pic().Graphic());
    for (const TImgBtn* b : {&form->ImgBtn2, &form->ImgBtn3, &form->ImgBtn4, &form->ImgBtn5}) {
        ASSERT_FALSE(b->Picture.Empty());
        EXPECT_EQ(b->Picture.Graphic()->FileName(), "");
        EXPECT_EQ(b->Picture.Width(), b->Width());
    }
    // Wherever no picture is, the window shows the skin's plain colour.
    EXPECT_EQ(form->Color(), RGB(10, 20, 30));
    {
        win::UniqueBitmap bmp(::CreateCompatibleBitmap(win::GetDcOf(nullptr).get(), 395, 392));
        win::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
        win::UniqueSelection printed = win::SelectInto(dc.get(), bmp.get());
        form->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
        EXPECT_EQ(::GetPixel(dc.get(), 200, 380), RGB(10, 20, 30));
    }

    DuringTraceSteps = nullptr;
    form->OnShow = [this] {
        log.push_back(form->Visible() ? "shown" : "shown (hidden)");
        win::Application().Terminate();
    };
    win::Application().Run();
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_EQ(form->Left(), 411);
}

TEST_F(MainWindowTest, WithoutSkinListTheCreationGoesOnAfterErreurDeSkin) {
    Create();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ERREUR DE SKIN"});
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_EQ(form->Left(), win::CenteredStart(win::ScreenWidth(), 395));
    EXPECT_TRUE(Elliptic());
    EXPECT_TRUE(form->Image1.Picture.Empty());
}

TEST_F(MainWindowTest, AtAnotherResolutionTheLayoutIsPutBack) {
    Make();
    // What the platform's scaling to 120 pixels per inch would have done.
    const int ppi = 120;
    auto scaled = [&](win::TControl& c) {
        c.SetBounds(win::ScaleToResolution(c.Left(), ppi), win::ScaleToResolution(c.Top(), ppi),
                    win::ScaleToResolution(c.Width(), ppi), win::ScaleToResolution(c.Height(), ppi));
    };
    for (win::TControl* c : {static_cast<win::TControl*>(&form->Image1),
                             static_cast<win::TControl*>(&form->ImgBtn1),
                             static_cast<win::TControl*>(&form->ImgBtn4),
                             static_cast<win::TControl*>(&form->LabelTaille)})
        scaled(*c);
    form->SetBounds(0, 0, 494, 490);

    form->StraightenLayout(ppi);

    EXPECT_EQ(form->Width(), 395);
    EXPECT_EQ(form->Height(), 392);
    struct {
        const win::TControl* control;
        RECT bounds;
    } places[] = {
        {&form->Image1, {0, 0, 395, 392}},
        {&form->ImgBtn4, {147, 3, 179, 35}},
        {&form->ImgBtn5, {217, 3, 250, 34}},
        {&form->ImgBtn2, {153, 92, 241, 151}},
        {&form->ImgBtn1, {57, 92, 146, 150}},
        {&form->ImgBtn3, {252, 92, 345, 153}},
        // Over their white boxes, as designed: the background is not scaled.
        {&form->LabelEnCours, {56, 208, 56 + 281, 208 + 17}},
        {&form->LabelNbFichiers, {136, 268, 136 + 129, 268 + 19}},
        {&form->LabelTaille, {136, 326, 136 + 129, 326 + 18}},
    };
    for (const auto& p : places) {
        RECT r = p.control->BoundsRect();
        EXPECT_TRUE(::EqualRect(&r, &p.bounds))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // The pixels of the design, which the background's boxes were drawn for.
    EXPECT_EQ(form->LabelEnCours.Font().Height, -15);
    EXPECT_EQ(form->LabelNbFichiers.Font().Height, -16);
    EXPECT_EQ(form->LabelTaille.Font().Height, -16);
    EXPECT_EQ(form->LabelTaille.Font().Name, "Century Gothic");
}

TEST_F(MainWindowTest, EachButtonActsOnThePressOfTheLeftButtonAtItsPlace) {
    MakeSkin();
    Create();
    log.clear();
    win::Application().OnHelp = [this](UINT command, ULONG_PTR data, bool& callHelp) {
        log.push_back("help " + win::Application().HelpFile + " " + std::to_string(command) + " " +
                      std::to_string(data));
        callHelp = false;
        return true;
    };
    TCleaningRun& run = form->CleaningRun;

    struct {
        const char* name;
        UINT msg;
        POINT at;
        std::vector<std::string> log;
    } cases[] = {
        {"help", WM_LBUTTONDOWN, kHelp, {"help " + folder + "balayo.hlp 3 0"}},
        {"options", WM_LBUTTONDOWN, kOptions, {"options"}},
        // Options never confirmed: the run asks for the options window.
        {"start", WM_LBUTTONDOWN, kStart, {"options"}},
        {"right press on start", WM_RBUTTONDOWN, kStart, {}},
        {"right press on help", WM_RBUTTONDOWN, kHelp, {}},
        {"stop", WM_LBUTTONDOWN, kStop, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        form->Perform(c.msg, c.msg == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, At(c.at));
        form->Perform(c.msg + 1, 0, At(c.at));
        EXPECT_EQ(log, c.log);
    }
    EXPECT_EQ(Labels(), "Choisir d'abord les options...|0|0 ko");
    EXPECT_TRUE(run.StopRequested());

    // Quit: the loop is asked to end, the window stays until its owner
    // destroys it.
    Press(kQuit);
    EXPECT_TRUE(::IsWindow(form->Handle()));
    win::Application().ProcessMessages();
    EXPECT_TRUE(win::Application().Terminated);
}

TEST_F(MainWindowTest, AMoveByTheBackgroundFollowsThePointerUntilItsOwnButtonIsReleased) {
    MakeSkin();
    Create();
    // Real presses and moves on the display (xdotool's buttons: 1 left, 2
    // middle, 3 right). Each case presses at a point of the window, moves the
    // pointer twice by (30, 20), releases, then moves by (40, 40) more: a
    // move that did not end there would follow.
    const std::string twoSteps =
        " sleep 0.2 mousemove_relative 30 20 sleep 0.2 mousemove_relative 30 20 sleep 0.2 ";
    const std::string after = " sleep 0.2 mousemove_relative 40 40 sleep 0.3";
    struct {
        const char* name;
        POINT at;
        std::string steps;
        POINT moved;
    } cases[] = {
        {"left", {197, 60}, "mousedown 1" + twoSteps + "mouseup 1" + after, {60, 40}},
        {"right", {197, 60}, "mousedown 3" + twoSteps + "mouseup 3" + after, {60, 40}},
        {"middle", {10, 196}, "mousedown 2" + twoSteps + "mouseup 2" + after, {60, 40}},
        // A left click during a move by the right button starts no second
        // move, and the right release still ends the first.
        {"left click during a right move", {197, 60},
         "mousedown 3 sleep 0.2 mousemove_relative 30 20 sleep 0.2 click 1 sleep 0.2 "
         "mousemove_relative 30 20 sleep 0.2 mouseup 3" + after,
         {60, 40}},
        {"right press on a label", {100, 215}, "mousedown 3" + twoSteps + "mouseup 3" + after, {0, 0}},
        {"right press on a button", kOptions, "mousedown 3" + twoSteps + "mouseup 3" + after, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->CenterOnScreen();
        const int left = form->Left(), top = form->Top();
        ASSERT_TRUE(test::RealMouse("mousemove " + std::to_string(left + c.at.x) + " " +
                                    std::to_string(top + c.at.y) + " sleep 0.2 " + c.steps));
        EXPECT_EQ(form->Left() - left, c.moved.x);
        EXPECT_EQ(form->Top() - top, c.moved.y);
        EXPECT_FALSE(form->Moving());
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    // The pointer leaves the windows of the tests that follow alone.
    test::RealMouse("mousemove 1023 767");
}

TEST_F(MainWindowTest, StartCleansTheFixtureAndTheLabelsFollowTheRun) {
    MakeSkin();
    MakeRunFixture();
    Create();
    CleanOptions.OptionsConfirmed = true;
    std::vector<std::string> seen;
    auto show = form->CleaningRun.OnTextsChanged;
    form->CleaningRun.OnTextsChanged = [&] {
        show();
        seen.push_back(Labels());
    };
    // The figures within a walk come at most every few milliseconds: here
    // only those of the end of each walk.
    form->CleaningRun.TextsIntervalMs = 1000000;

    Press(kStart);

    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Choisir d'abord les options...|0|0 ko",
                        "Suppression des fichiers temporaires|0|0 ko",
                        "Suppression des fichiers temporaires|2|3 ko",
                        "Recherche des fichiers *.tmp|2|3 ko",
                        "Recherche des fichiers *.tmp|3|6 ko",
                        "Fichiers effacés !|3|6 ko",
                    }));
    EXPECT_FALSE(test::Exists(dir / "junk\\a.txt"));
    EXPECT_FALSE(test::Exists(dir / "junk\\sub\\b.txt"));
    EXPECT_FALSE(test::Exists(dir / "sweep\\x.tmp"));
    EXPECT_TRUE(test::Exists(dir / "junk\\index.dat"));
    EXPECT_TRUE(test::Exists(dir / "sweep\\keep.txt"));
}

TEST_F(MainWindowTest, ARunThatCannotGoOnSaysSoInFrench) {
    MakeSkin();
    MakeRunFixture();
    Create();
    CleanOptions.OptionsConfirmed = true;
    DuringTraceSteps = [] { win::RaiseOSError(ERROR_ACCESS_DENIED); };
    Press(kStart);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Le nettoyage s'est arrêté\xA0: Accès refusé."});
    EXPECT_FALSE(form->CleaningRun.Running());
}

TEST_F(MainWindowTest, StopDuringARunRemovesNothingMore) {
    MakeSkin();
    MakeRunFixture();
    Create();
    CleanOptions.OptionsConfirmed = true;
    // The release of the start button and a press of stop wait in the queue;
    // the run lets them through at its first entry.
    ::PostMessageA(form->Handle(), WM_LBUTTONUP, 0, At(kStart));
    ::PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(kStop));
    ::PostMessageA(form->Handle(), WM_LBUTTONUP, 0, At(kStop));
    form->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At(kStart));

    EXPECT_EQ(Labels(), "Fichiers effacés !|0|0 ko");
    for (const char* f : {"junk\\a.txt", "junk\\sub\\b.txt", "sweep\\x.tmp"})
        EXPECT_TRUE(test::Exists(dir / f)) << f;
}

TEST_F(MainWindowTest, QuitDuringARunEndsTheProgramOnlyOnceTheRunHasReturned) {
    MakeSkin();
    MakeRunFixture();
    Create();
    CleanOptions.OptionsConfirmed = true;
    std::vector<std::string> late;
    DuringTraceSteps = [&] {
        // After the quit, with the run's handler still on the stack.
        late.push_back(std::string(::IsWindow(form->Handle()) ? "window" : "no window") +
                       (form->Visible() ? " visible" : "") +
                       (win::Application().Terminated ? " terminated" : ""));
    };
    for (auto [msg, at] : {std::pair<UINT, POINT>{WM_LBUTTONDOWN, kStart}, {WM_LBUTTONUP, kStart},
                           {WM_LBUTTONDOWN, kQuit}, {WM_LBUTTONUP, kQuit}})
        ::PostMessageA(form->Handle(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, At(at));

    win::Application().Run();  // returns once the loop has ended

    // The quit came through at the first entry: nothing was removed after
    // it, no further walk or step took place, and the loop ended once the
    // run had returned, the window still there.
    EXPECT_TRUE(late.empty());
    EXPECT_TRUE(win::Application().Terminated);
    EXPECT_EQ(Labels(), "Suppression des fichiers temporaires|0|0 ko");
    for (const char* f : {"junk\\a.txt", "junk\\sub\\b.txt", "sweep\\x.tmp"})
        EXPECT_TRUE(test::Exists(dir / f)) << f;
    EXPECT_TRUE(::IsWindow(form->Handle()));
}

TEST_F(MainWindowTest, EveryWayOfClosingEndsTheRunUnderWay) {
    // The system's close message, Alt+F4, "Close" on the task-bar button
    // and the end of the session: each ends the run as the quit cross does,
    // with nothing removed after it.
    struct {
        const char* name;
        bool toApplication;
        UINT msg;
        WPARAM wp;
    } routes[] = {
        {"close message", false, WM_CLOSE, 0},
        {"Alt+F4", false, WM_SYSCOMMAND, SC_CLOSE},
        {"task-bar button", true, WM_CLOSE, 0},
        {"end of session", true, WM_ENDSESSION, TRUE},
    };
    MakeSkin();
    for (const auto& r : routes) {
        SCOPED_TRACE(r.name);
        MakeRunFixture();
        Create();
        CleanOptions.OptionsConfirmed = true;
        win::Application().Terminated = false;
        bool traceSteps = false;
        DuringTraceSteps = [&] { traceSteps = true; };
        ::PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(kStart));
        ::PostMessageA(form->Handle(), WM_LBUTTONUP, 0, At(kStart));
        ::PostMessageA(r.toApplication ? win::Application().Handle : form->Handle(), r.msg, r.wp, 0);

        win::Application().Run();

        EXPECT_TRUE(win::Application().Terminated);
        EXPECT_FALSE(form->CleaningRun.Running());
        EXPECT_FALSE(traceSteps);
        EXPECT_EQ(Labels(), "Suppression des fichiers temporaires|0|0 ko");
        for (const char* f : {"junk\\a.txt", "junk\\sub\\b.txt", "sweep\\x.tmp"})
            EXPECT_TRUE(test::Exists(dir / f)) << f;
        form.reset();
    }
    win::Application().Terminated = false;
}

TEST_F(MainWindowTest, TheJournalAndTheKeepListSpeakUpOnce) {
    MakeSkin();
    MakeRunFixture();
    test::MakeFolder(dir / "balayo.log");  // no journal can be written there
    test::WriteAll(dir / "garder.txt", "*.doc\r\nnot\\understood\r\n");
    Create();
    CleanOptions.OptionsConfirmed = true;
    test::ShownBoxes().clear();
    Press(kStart);
    Press(kStart);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);  // the ignored line once, the journal after each run
    EXPECT_NE(boxes[0].find("not\\understood"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(dir / "balayo.log"), std::string::npos) << boxes[1];
    EXPECT_EQ(boxes[2], boxes[1]);
    EXPECT_EQ(Labels().substr(0, Labels().find('|')), "Fichiers effacés !");
}

TEST_F(MainWindowTest, TheKeyboardReachesEveryButtonInScreenOrderAndPressesIt) {
    MakeSkin();
    MakeRunFixture();
    Create();
    CleanOptions.OptionsConfirmed = true;
    DuringTraceSteps = [this] { log.push_back("run"); };
    win::Application().OnHelp = [this](UINT command, ULONG_PTR data, bool& callHelp) {
        log.push_back("help " + std::to_string(command) + " " + std::to_string(data));
        callHelp = false;
        return true;
    };
    TForm1& f = *form;
    test::Activate(f.Handle());
    log.clear();
    const HWND quit = f.ImgBtn4.StandIn(), help = f.ImgBtn5.StandIn(), start = f.ImgBtn1.StandIn(),
               options = f.ImgBtn2.StandIn(), stop = f.ImgBtn3.StandIn();

    // The start button has the focus first; Tab goes round in screen order
    // (the cross and "?" above, then the row of three), Shift+Tab back.
    EXPECT_EQ(test::FocusedControl(f.Handle()), start);
    EXPECT_EQ(test::TabWalk(f.Handle(), 5), (std::vector<HWND>{options, stop, quit, help, start}));
    EXPECT_EQ(test::TabWalk(f.Handle(), 2, true), (std::vector<HWND>{help, quit}));
    EXPECT_EQ(log, std::vector<std::string>{});  // passing by a button presses nothing

    // Space and Enter press the button that has the focus, Alt with the first
    // letter of its word presses it from anywhere; Enter elsewhere would be
    // the start button, and F1 opens the help at this window's part.
    struct {
        const char* what;
        HWND focus;
        std::function<void()> keys;
        std::vector<std::string> log;
    } cases[] = {
        {"Enter on the start button", start, [] { test::PressKey(VK_RETURN); }, {"run"}},
        {"Space on the start button", start, [] { test::PressKey(VK_SPACE); }, {"run"}},
        {"Enter on Options", options, [] { test::PressKey(VK_RETURN); }, {"options"}},
        {"Space on Options", options, [] { test::PressKey(VK_SPACE); }, {"options"}},
        {"Enter on ?", help, [] { test::PressKey(VK_RETURN); }, {"help 3 0"}},
        {"F1", options, [] { test::PressKey(VK_F1); }, {"help 1 1"}},
        {"Alt+N", quit, [] { test::PressAlt('n'); }, {"run"}},
        {"Alt+O", quit, [] { test::PressAlt('o'); }, {"options"}},
        {"N alone", options, [] { test::PressKey('N'); }, {}},
        // A key held down repeats: the command runs once, at the first.
        {"Enter repeated", start,
         [] {
             ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0x40000001);
             win::Application().ProcessMessages();
         },
         {}},
        {"Alt+A", start, [] { test::PressAlt('a'); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        ::SetFocus(c.focus);
        c.keys();
        EXPECT_EQ(log, c.log);
        EXPECT_TRUE(f.Visible());
    }
    // Alt+A is "Arrêter".
    EXPECT_TRUE(f.CleaningRun.StopRequested());

    // Esc hides the window, as the tray menu's "Cacher Balayo".
    ::SetFocus(options);
    test::PressKey(VK_ESCAPE);
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(::IsWindowVisible(win::Application().Handle));
    ::ShowWindow(win::Application().Handle, SW_SHOW);
    f.Show();
    test::Activate(f.Handle());

    // Alt+Q is the cross: the program ends.
    test::PressAlt('q');
    EXPECT_TRUE(win::Application().Terminated);
}

TEST_F(MainWindowTest, TheFocusedPictureButtonShowsAFocusMark) {
    MakeSkin();
    Create();
    test::Activate(form->Handle());
    // What the window shows of a button, drawn as on screen.
    auto drawn = [this](const TImgBtn& b) {
        const int w = b.Width(), h = b.Height();
        win::UniqueWindowDc screen = win::GetDcOf(nullptr);
        win::UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
        win::UniqueBitmap bmp(::CreateCompatibleBitmap(screen.get(), form->Width(), form->Height()));
        std::vector<COLORREF> pixels;
        win::UniqueSelection into = win::SelectInto(dc.get(), bmp.get());
        RECT all = {0, 0, form->Width(), form->Height()};
        form->PaintTo(dc.get(), all);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(::GetPixel(dc.get(), b.Left() + x, b.Top() + y));
        return pixels;
    };
    for (TImgBtn* b : {&form->ImgBtn1, &form->ImgBtn2, &form->ImgBtn3, &form->ImgBtn4, &form->ImgBtn5}) {
        SCOPED_TRACE(b->Left());
        TImgBtn* other = b == &form->ImgBtn1 ? &form->ImgBtn2 : &form->ImgBtn1;
        ::SetFocus(other->StandIn());
        const std::vector<COLORREF> plain = drawn(*b);
        ::SetFocus(b->StandIn());
        EXPECT_TRUE(b->Focused());
        const std::vector<COLORREF> marked = drawn(*b);
        ASSERT_EQ(plain.size(), marked.size());
        // The dotted frame two pixels inside the button: half its pixels.
        size_t changed = 0;
        for (size_t i = 0; i < plain.size(); ++i) changed += plain[i] != marked[i];
        const size_t frame = 2 * (b->Width() - 4) + 2 * (b->Height() - 6);
        EXPECT_GE(changed, frame / 3);
        EXPECT_LE(changed, frame);
    }
}
