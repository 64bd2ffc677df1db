// The program's entry: the application object, its title and help file, the
// windows (each made once and kept until the end), then the message loop.
#include "app/CommandLine.h"
#include "app/HelpForm.h"
#include "app/MainForm.h"
#include "app/Unattended.h"
#include "app/WindowLinks.h"
#include "components/IECache.h"
#include "win/App.h"
#include "win/Com.h"
#include "win/Handle.h"

namespace {

// The name by which a copy of the program asks the running one to come
// forward, the name by which the installer and the uninstaller ask it to
// quit (they wait until it has, and never end it themselves), and the name
// of what the running one holds while it lives (which they look for too).
const char kShowRequest[] = "Balayo2001.Afficher";
const char kQuitRequest[] = "Balayo2001.Quitter";
const char kInstanceMutex[] = "Local\\Balayo2001.Instance";

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const TCommandLine command = ParseCommandLine(CommandLineArguments());
    // A word that means nothing here is told and does nothing: it may be a
    // scheduled task's mistake, which must neither clean nor open a window
    // that nobody closes.
    if (command.Command == TCommand::Unknown || command.Command == TCommand::MissingFile) {
        TellUser(CommandLineError(command));
        return kExitNotStarted;
    }
    const bool unattended = command.Command == TCommand::Auto || command.Command == TCommand::Apercu;
    const bool preview = command.Command == TCommand::Apercu;

    // One program at a time: two runs never clean side by side. A second
    // start (with "inv" too) asks the running one to come forward and ends;
    // "auto" ends with its code. A preview removes nothing: it runs beside
    // anything and holds nothing.
    const UINT showRequest = ::RegisterWindowMessageA(kShowRequest);
    win::UniqueFile instance;
    if (!preview) {
        instance.reset(::CreateMutexA(nullptr, FALSE, kInstanceMutex));
        if (instance && ::GetLastError() == ERROR_ALREADY_EXISTS) {
            if (unattended) {
                TellStandardError("Balayo est déjà en cours d'exécution\xA0: le nettoyage n'a pas eu lieu.");
                return kExitNotStarted;
            }
            ::AllowSetForegroundWindow(ASFW_ANY);
            if (showRequest) ::PostMessageA(HWND_BROADCAST, showRequest, 0, 0);
            return 0;
        }
    }

    // COM for the whole program: the run keeps the URL history store's
    // interface until the end.
    win::ComInit com;
    // The URL cache's entry points are bound by name before any window
    // exists.
    InitWinInetBinding();

    if (unattended) {
        win::TApplication& app = win::Application();
        app.Title = "Balayo 2001";
        if (!preview) {
            // A run without the window still answers the installer's request
            // to quit: its hidden application window receives it, and the
            // end of the loop ends the run as a quit from the window would.
            app.Initialize();
            app.QuitRequestMessage = ::RegisterWindowMessageA(kQuitRequest);
            app.OnQuitRequest = [] { win::Application().EndLoop(); };
        }
        TUnattended run;
        return preview ? run.Apercu(command.File, command.Replace) : run.Auto();
    }

    win::TApplication& app = win::Application();
    app.Initialize();
    app.Title = "Balayo 2001";
    app.HelpFile = "balayo.hlp";

    // The main window comes first, so it is the application's main window;
    // its creation shows it, and its showing takes place there, before the
    // other windows exist.
    TForm1 form1;
    app.ShowRequestMessage = showRequest;
    app.OnShowRequest = [&form1] {
        form1.Afficherlafiche1Click();
        ::SetForegroundWindow(form1.Handle());
    };
    // Quitting on request is quitting from the tray menu: a run under way
    // ends its walks first.
    app.QuitRequestMessage = ::RegisterWindowMessageA(kQuitRequest);
    app.OnQuitRequest = [&form1] { form1.Quitter2Click(); };
    app.CreateForm(form1);
    // The options window and the advanced options window come next, here.
    // Made after the main window, they go before it at the end: each takes
    // back what it lent the main window when it goes.
    TFormOptions formOptions(OptionsWindowLinks(form1));
    app.CreateForm(formOptions);
    TFormConfig formConfig(ConfigWindowLinks(form1));
    app.CreateForm(formConfig);
    // The program's own help, for the "?" buttons when no help file is
    // there.
    THelpForm formHelp(form1.ProgramFolder);
    app.CreateForm(formHelp);
    // The preview window, which the tray menu's "Aperçu..." shows.
    TFormApercu formApercu(PreviewWindowLinks(form1));
    app.CreateForm(formApercu);
    // The window "Traces de Windows", which the tray menu shows.
    TFormWindowsChoices formWindowsChoices(WindowsChoicesLinks(form1));
    app.CreateForm(formWindowsChoices);
    // The window "Navigateurs", which the tray menu and the options window
    // show.
    TFormBrowsers formBrowsers(BrowsersLinks(form1));
    app.CreateForm(formBrowsers);

    app.Run();
    return 0;
}
