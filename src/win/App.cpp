#include "win/App.h"

namespace win {

TApplication& Application() {
    static TApplication app;
    return app;
}

bool TApplication::Dispatch(MSG& msg) {
    if (msg.message == WM_QUIT) {
        Terminated = true;
        return false;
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
        Terminated = true;
        return false;
    }
    return Dispatch(msg);
}

void TApplication::Run() {
    while (!Terminated) HandleMessage();
}

void TApplication::Terminate() {
    ::PostQuitMessage(0);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    if (MessageBoxHook) return MessageBoxHook(text, caption, flags);
    return ::MessageBoxA(::GetActiveWindow(), text.c_str(), caption.c_str(), flags);
}

void TApplication::HandleException(const std::exception& e) {
    std::string text = e.what();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += ".";
    MessageBox(text, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleUnknownException() {
    MessageBox("Erreur inattendue.", Title, MB_OK | MB_ICONSTOP);
}

bool TApplication::HelpCommand(UINT command, ULONG_PTR data) {
    return ::WinHelpA(Handle, HelpFile.c_str(), command, data) != FALSE;
}

void ShowMessage(const std::string& text) {
    Application().MessageBox(text, Application().Title, MB_OK);
}

}  // namespace win
