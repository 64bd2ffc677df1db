/*
 * Runs the two commands that work without the window, and reports through Tell. Both stop with 1
 * when no options were saved. Auto shows a tray icon while the cleaning runs, then maps the run's
 * exceptions and results onto the exit codes. Apercu checks the target before the preview and
 * again when writing. TellStandardError writes to an inherited standard error, or to the parent's
 * console; TellUser falls back to a message box.
 */
#include "app/Unattended.h"

#include "app/CommandLine.h"
#include "app/SavedList.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/Preview.h"
#include "options/OptionsFile.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Win.h"

namespace {

const char kNoOptions[] =
    "Balayo n'a pas d'options enregistrées\xA0: ouvrez-le une fois et validez ses options.";

}  // namespace

bool IsUnattended(const std::vector<std::string>& a) {
    const TCommand c = ParseCommandLine(a).Command;
    return c == TCommand::Auto || c == TCommand::Apercu;
}

bool TellStandardError(const std::string& message) {
    const std::string text = message + "\r\n";
    HANDLE h = ::GetStdHandle(STD_ERROR_HANDLE);
    bool attached = false;
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        // A program of the window kind has no standard error of its own: the
        // console of the program that started it, if it has one.
        if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
        attached = true;
        // CONOUT$ is the output of the console just attached to.
        h = ::CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            ::FreeConsole();
            return false;
        }
    }
    DWORD mode = 0, written = 0;
    // GetConsoleMode succeeds only on a console: there the text goes out in UTF-16, so accented
    // letters show whatever the console's code page; a file or pipe gets the narrow bytes
    // unchanged.
    if (::GetConsoleMode(h, &mode)) {
        const std::wstring wide = win::Widen(text);
        ::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    // Only what this call opened is closed and detached; an inherited handle is left alone.
    if (attached) {
        ::CloseHandle(h);
        ::FreeConsole();
    }
    return true;
}

void TellUser(const std::string& message) {
    if (!TellStandardError(message))
        ::MessageBoxA(nullptr, message.c_str(), "Balayo 2001", MB_OK | MB_ICONSTOP);
}

// The bool that TellStandardError returns is dropped by the void std::function, so by default a
// message with nowhere to go is lost: no message box.
TUnattended::TUnattended() : OptionsPath(OptionsFilePath()), Tell(TellStandardError) {}

int TUnattended::Auto() {
    if (!OptionsFileSaved(OptionsPath)) {
        Tell(kNoOptions);
        return kExitNotStarted;
    }
    TTrayIcon ownTray;
    // The caller's icon is used when set; only the local one gets the program's icon.
    TTrayIcon& tray = Tray ? *Tray : ownTray;
    if (!Tray) tray.SetIcon(::LoadIconA(::GetModuleHandleA(nullptr), "MAINICON"));
    tray.SetToolTip("Nettoyage en cours...");
    tray.SetActive(true);
    // Hides the icon on every return below, including those after a caught exception.
    auto hide = win::MakeScopeExit([&tray] { tray.SetActive(false); });

    TCleaningRun run;
    run.OptionsPath = OptionsPath;
    run.StartedBy = TJournal::kByCommandLine;
    run.Options.OptionsConfirmed = true;
    run.BrowserRoots = BrowserRoots;
    // Lines of the keep-list that are not understood are told here too: a
    // scheduled run has no window to show them in.
    run.OnKeepListIgnored = [this](const std::vector<std::string>& lines) {
        std::string text = "Ces lignes de la liste des fichiers à garder ne sont pas comprises\xA0; "
                           "elles sont ignorées\xA0:";
        for (const std::string& l : lines) text += "\r\n  " + win::Narrow(win::WidenUtf8(l));
        Tell(text);
    };
    try {
        run.RunCleaning();
    } catch (const ERunNotStarted& e) {
        Tell(e.what());
        return kExitNotStarted;
    } catch (const std::exception& e) {
        Tell(std::string("Le nettoyage s'est arrêté\xA0: ") + e.what());
        return kExitNotAllRemoved;
    }
    // A journal error is told but does not change the exit code.
    if (!run.JournalError.empty()) Tell(run.JournalError);
    if (run.QuitRequested()) {
        Tell("Le nettoyage a été interrompu\xA0: Balayo a été prié de se fermer (voir le journal).");
        return kExitNotAllRemoved;
    }
    // For example, three files left and one open browser give two messages and 2; a single file
    // left gets the singular wording.
    int code = kExitDone;
    if (run.NotRemovedCount > 0) {
        Tell(std::to_string(run.NotRemovedCount) +
             (run.NotRemovedCount > 1 ? " fichiers n'ont pas pu être effacés"
                                      : " fichier n'a pas pu être effacé") +
             " (voir le journal).");
        code = kExitNotAllRemoved;
    }
    // A browser that was running: its profile was left as it was.
    for (const std::string& browser : run.OpenBrowsers) {
        Tell(LeftOpenText(browser) + ".");
        code = kExitNotAllRemoved;
    }
    return code;
}

int TUnattended::Apercu(const std::string& file, bool replaceAnyFile) {
    if (!OptionsFileSaved(OptionsPath)) {
        Tell(kNoOptions);
        return kExitNotStarted;
    }
    // Looked at before the preview, which may take long, and again when the
    // list is written.
    const std::wstring target = win::Widen(file);
    const std::vector<std::wstring> own = ProgramOwnFiles(OptionsPath);
    // Both refusals end with 1; the hint about --remplacer is added only when the file was refused
    // for not being a list.
    auto refused = [this](const TSavedList& r) {
        Tell(r.NotAList ? r.Message + " Ajoutez --remplacer pour le remplacer quand même." : r.Message);
        return kExitNotStarted;
    };
    // Checked first, so a refused target costs no preview.
    const TSavedList allowed = CheckListFile(target, own, replaceAnyFile);
    if (!allowed.Ok) return refused(allowed);

    TCleaningRun run;
    run.OptionsPath = OptionsPath;
    run.BrowserRoots = BrowserRoots;
    TPreviewList list;
    try {
        // Unlike Auto, any exception from the preview ends with 1.
        run.RunPreview(list);
    } catch (const std::exception& e) {
        Tell(e.what());
        return kExitNotStarted;
    }
    const TSavedList saved = SaveListFile(target, PreviewListText(list), own, replaceAnyFile);
    if (!saved.Ok) return refused(saved);
    return kExitDone;
}
