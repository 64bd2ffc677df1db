#pragma once
// The application object: title, help file, message loop, and the standard
// error box in which an error that escapes any handler is shown.
#include "win/Win.h"

#include <exception>
#include <functional>
#include <string>

namespace win {

class TForm;

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The title is the text of the task-bar button and the caption of the
    // message boxes. The application's window takes it up when a window is
    // created and when the message loop starts.
    std::string Title;
    std::string HelpFile;
    bool Terminated = false;
    // Told when the message loop has been told to end (a quit message came
    // out of the queue, the session ends, EndLoop): whatever runs inside a
    // handler ends with the loop.
    std::function<void()> OnEnding;
    // Marks the loop as ended now and tells OnEnding.
    void EndLoop();

    // Makes the application's window, which carries the task-bar button and
    // owns the program's windows. A later call does nothing.
    void Initialize();
    // Makes `form` one of the application's windows: the first one becomes
    // the main window. Then its creation handler runs; an error that escapes
    // it is shown in the error box and the window lives on, as far as its
    // creation got.
    void CreateForm(TForm& form);
    // The window whose closing ends the application.
    TForm* MainForm = nullptr;
    // Told by the main window when it is shown: the task-bar button appears
    // with it the first time, and from then on only ShowWindow of Handle
    // hides or shows it.
    void MainFormShown();

    // Handles every message waiting in the queue, then returns.
    void ProcessMessages();
    // Handles one message, waiting for it; false once WM_QUIT has come.
    bool HandleMessage();
    // The message loop: shows the main window if its creation did not, then
    // runs until the application is terminated.
    void Run();
    // Asks the message loop to stop; whatever handler is under way returns
    // first.
    void Terminate();

    // The standard error box: the error's message, the title as caption.
    void HandleException(const std::exception& e);
    void HandleUnknownException();

    // Opens the help file with a WinHelp command. OnHelp, when set, is asked
    // first and may keep the help system out (callHelp := false); its answer
    // is then the result.
    bool HelpCommand(UINT command, ULONG_PTR data);
    std::function<bool(UINT command, ULONG_PTR data, bool& callHelp)> OnHelp;

    // The simple message box (text, title as caption, one OK button) and the
    // error box go through here. Tests replace the boxes with a recorder; the
    // hook gets the text, the caption and the box flags, and its result is
    // the box's answer.
    std::function<int(const std::string& text, const std::string& caption, UINT flags)>
        MessageBoxHook;
    int MessageBox(const std::string& text, const std::string& caption, UINT flags);

    // The application's window: its task-bar button stands for the program
    // (made by Initialize).
    HWND Handle = nullptr;

    // A message, registered by name, that another copy of the program sends
    // to every window to ask this one to come forward; OnShowRequest is
    // called when it comes.
    UINT ShowRequestMessage = 0;
    std::function<void()> OnShowRequest;
    // The same for a request to quit, which the installer and the
    // uninstaller send before they replace or remove the program's files;
    // OnQuitRequest is called when it comes.
    UINT QuitRequestMessage = 0;
    std::function<void()> OnQuitRequest;

private:
    bool Dispatch(MSG& msg);
    void SyncTitle();
    bool taskButtonShown_ = false;
};

TApplication& Application();

// Text in the simple message box, the application's title as caption.
void ShowMessage(const std::string& text);

// Runs a handler body at a boundary with the system (a window procedure, a
// callback): an error that escapes it goes to the error box.
template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Application().HandleException(e);
    } catch (...) {
        Application().HandleUnknownException();
    }
}

}  // namespace win
