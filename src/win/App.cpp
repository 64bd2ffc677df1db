#include "win/App.h"

#include "win/Errors.h"
#include "win/Forms.h"
#include "win/Window.h"

#include <memory>
#include <new>

namespace win {

TApplication& Application() {
    static TApplication app;
    return app;
}

namespace {

// A window of no size that stands for the program on the task bar and owns
// its windows, so that they have no button of their own.
class TApplicationWindow : public TWindow {
public:
    TApplicationWindow() {
        WindowParams p;
        p.Style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
        p.Left = ScreenWidth() / 2;
        p.Top = ScreenHeight() / 2;
        p.Text = Application().Title;
        CreateHandle(p);
    }
    ~TApplicationWindow() override { DestroyHandle(); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        TForm* main = Application().MainForm;
        switch (msg) {
        case WM_CLOSE:
            // "Close" on the task-bar button closes the main window.
            if (main) main->Close();
            return 0;
        case WM_SETFOCUS:
            if (main && main->Visible()) ::SetFocus(main->Handle());
            return 0;
        case WM_ENDSESSION:
            // The session ends: whatever runs ends now, and the loop with it.
            if (wp) {
                Application().EndLoop();
                Application().Terminate();
            }
            return 0;
        }
        if (msg != 0 && msg == Application().ShowRequestMessage) {
            if (Application().OnShowRequest) Guarded([] { Application().OnShowRequest(); });
            return 0;
        }
        if (msg != 0 && msg == Application().QuitRequestMessage) {
            if (Application().OnQuitRequest) Guarded([] { Application().OnQuitRequest(); });
            return 0;
        }
        return DefaultHandler(msg, wp, lp);
    }
};

std::unique_ptr<TApplicationWindow>& ApplicationWindow() {
    static std::unique_ptr<TApplicationWindow> window;
    return window;
}

}  // namespace

void TApplication::Initialize() {
    if (ApplicationWindow()) return;
    ApplicationWindow() = std::make_unique<TApplicationWindow>();
    Handle = ApplicationWindow()->Handle();
}

void TApplication::SyncTitle() {
    if (Handle) ::SetWindowTextA(Handle, Title.c_str());
}

void TApplication::CreateForm(TForm& form) {
    Initialize();
    SyncTitle();
    if (!MainForm) MainForm = &form;
    Guarded([&] { form.FormCreate(); });
}

void TApplication::MainFormShown() {
    if (taskButtonShown_ || !Handle) return;
    taskButtonShown_ = true;
    ::ShowWindow(Handle, SW_SHOWNOACTIVATE);
}

bool TApplication::Dispatch(MSG& msg) {
    if (msg.message == WM_QUIT) {
        EndLoop();
        return false;
    }
    // Every key goes to the window first, whichever of its controls has the
    // focus: the window's own keys (Tab, Enter, Esc, F1, Ctrl+Tab) and the
    // letters of its tabs are the window's (TForm::DialogKey).
    if (msg.hwnd && (msg.message == WM_KEYDOWN || msg.message == WM_SYSCHAR)) {
        HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
        const UINT ask = msg.message == WM_KEYDOWN ? CM_DIALOGKEY : CM_DIALOGCHAR;
        if (root && ::SendMessageA(root, ask, msg.wParam, msg.lParam)) return true;
    }
    // Then the system's dialog keys: the arrows in a group of buttons, and
    // Alt with the letter underlined in a button's caption, which presses
    // it. A letter typed without Alt is only a letter: it presses no button
    // (a slip of the hand on the main window would start a cleaning).
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.message != WM_CHAR &&
        msg.hwnd &&
        ((::GetWindowLongA(msg.hwnd, GWL_STYLE) & WS_CHILD) || msg.message == WM_SYSCHAR)) {
        if (::IsDialogMessageA(::GetAncestor(msg.hwnd, GA_ROOT), &msg)) return true;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return true;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!Dispatch(msg)) break;
    }
}

bool TApplication::HandleMessage() {
    MSG msg;
    BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) {
        EndLoop();
        return false;
    }
    return Dispatch(msg);
}

void TApplication::Run() {
    SyncTitle();
    // A main window whose creation was cut short is shown now, and its
    // showing takes place now.
    if (MainForm && !MainForm->Visible()) Guarded([&] { MainForm->Show(); });
    while (!Terminated) HandleMessage();
}

void TApplication::EndLoop() {
    Terminated = true;
    if (OnEnding) OnEnding();
}

void TApplication::Terminate() {
    ::PostQuitMessage(0);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    if (MessageBoxHook) return MessageBoxHook(text, caption, flags);
    return ::MessageBoxA(::GetActiveWindow(), text.c_str(), caption.c_str(), flags);
}

void TApplication::HandleException(const std::exception& e) {
    // The library's own text for want of memory is English and says nothing
    // to a user.
    std::string text = dynamic_cast<const std::bad_alloc*>(&e) ? kOutOfMemoryText : e.what();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += ".";
    MessageBox(text, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleUnknownException() {
    MessageBox("Erreur inattendue.", Title, MB_OK | MB_ICONSTOP);
}

bool TApplication::HelpCommand(UINT command, ULONG_PTR data) {
    bool callHelp = true;
    bool result = false;
    if (OnHelp) result = OnHelp(command, data, callHelp);
    if (!callHelp) return result;
    return ::WinHelpA(Handle, HelpFile.c_str(), command, data) != FALSE;
}

void ShowMessage(const std::string& text) {
    Application().MessageBox(text, Application().Title, MB_OK);
}

}  // namespace win
