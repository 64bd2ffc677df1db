#pragma once
// The application object: title, help file, message loop, and the standard
// error box in which an error that escapes any handler is shown.
#include "win/Win.h"

#include <exception>
#include <functional>
#include <string>

namespace win {

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    std::string Title;
    std::string HelpFile;
    bool Terminated = false;

    // Handles every message waiting in the queue, then returns.
    void ProcessMessages();
    // Handles one message, waiting for it; false once WM_QUIT has come.
    bool HandleMessage();
    // The message loop: runs until the application is terminated.
    void Run();
    void Terminate();

    // The standard error box: the error's message, the title as caption.
    void HandleException(const std::exception& e);
    void HandleUnknownException();

    // Opens the help file with a WinHelp command.
    bool HelpCommand(UINT command, ULONG_PTR data);

    // The simple message box (text, title as caption, one OK button) and the
    // error box go through here. Tests replace the boxes with a recorder; the
    // hook gets the text, the caption and the box flags, and its result is
    // the box's answer.
    std::function<int(const std::string& text, const std::string& caption, UINT flags)>
        MessageBoxHook;
    int MessageBox(const std::string& text, const std::string& caption, UINT flags);

    // Window whose task-bar button stands for the application (set by the
    // main window once it exists).
    HWND Handle = nullptr;

private:
    bool Dispatch(MSG& msg);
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
