#include "app/Unattended.h"

#include "cleaning/CleaningRun.h"
#include "cleaning/Preview.h"
#include "options/OptionsFile.h"
#include "win/Errors.h"
#include "win/Files.h"
#include "win/Handle.h"
#include "win/Win.h"

namespace {

bool OptionsSaved(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(win::Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

const char kNoOptions[] =
    "Balayo n'a pas d'options enregistrées : ouvrez-le une fois et validez ses options.";

}  // namespace

bool IsUnattended(const std::vector<std::string>& a) {
    return (!a.empty() && a[0] == "auto") || (a.size() >= 2 && a[0] == "apercu");
}

void TellStandardError(const std::string& message) {
    const std::string text = message + "\r\n";
    HANDLE h = ::GetStdHandle(STD_ERROR_HANDLE);
    bool attached = false;
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
        // A program of the window kind has no standard error of its own: the
        // console of the program that started it, if it has one.
        if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
        attached = true;
        h = ::CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            ::FreeConsole();
            return;
        }
    }
    DWORD mode = 0, written = 0;
    if (::GetConsoleMode(h, &mode)) {
        const std::wstring wide = win::Widen(text);
        ::WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    if (attached) {
        ::CloseHandle(h);
        ::FreeConsole();
    }
}

TUnattended::TUnattended() : OptionsPath(OptionsFilePath()), Tell(TellStandardError) {}

int TUnattended::Auto() {
    if (!OptionsSaved(OptionsPath)) {
        Tell(kNoOptions);
        return kExitNotStarted;
    }
    TTrayIcon ownTray;
    TTrayIcon& tray = Tray ? *Tray : ownTray;
    if (!Tray) tray.SetIcon(::LoadIconA(::GetModuleHandleA(nullptr), "MAINICON"));
    tray.SetToolTip("Nettoyage en cours...");
    tray.SetActive(true);
    auto hide = win::MakeScopeExit([&tray] { tray.SetActive(false); });

    TCleaningRun run;
    run.OptionsPath = OptionsPath;
    run.StartedBy = TJournal::kByCommandLine;
    run.Options.OptionsConfirmed = true;
    // Lines of the keep-list that are not understood are told here too: a
    // scheduled run has no window to show them in.
    run.OnKeepListIgnored = [this](const std::vector<std::string>& lines) {
        std::string text = "Ces lignes de la liste des fichiers à garder ne sont pas comprises ; "
                           "elles sont ignorées :";
        for (const std::string& l : lines) text += "\r\n  " + win::Narrow(win::WidenUtf8(l));
        Tell(text);
    };
    try {
        run.RunCleaning();
    } catch (const ERunNotStarted& e) {
        Tell(e.what());
        return kExitNotStarted;
    } catch (const std::exception& e) {
        Tell(std::string("Le nettoyage s'est arrêté : ") + e.what());
        return kExitNotAllRemoved;
    }
    if (!run.JournalError.empty()) Tell(run.JournalError);
    if (run.NotRemovedCount > 0) {
        Tell(std::to_string(run.NotRemovedCount) +
             (run.NotRemovedCount > 1 ? " fichiers n'ont pas pu être effacés"
                                      : " fichier n'a pas pu être effacé") +
             " (voir le journal).");
        return kExitNotAllRemoved;
    }
    return kExitDone;
}

int TUnattended::Apercu(const std::string& file) {
    if (!OptionsSaved(OptionsPath)) {
        Tell(kNoOptions);
        return kExitNotStarted;
    }
    TCleaningRun run;
    run.OptionsPath = OptionsPath;
    TPreviewList list;
    try {
        run.RunPreview(list);
    } catch (const std::exception& e) {
        Tell(e.what());
        return kExitNotStarted;
    }
    const std::string text = PreviewListText(list);
    win::UniqueFile out(::CreateFileW(win::Widen(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!out || !::WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                             nullptr) ||
        written != text.size()) {
        Tell("Impossible d'enregistrer " + file + " : " + win::SysErrorMessage(::GetLastError()));
        return kExitNotStarted;
    }
    return kExitDone;
}
