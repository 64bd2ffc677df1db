// Takes screenshots of the program's windows as a user meets them, with the
// shipped skins, for scripts/screenshot.sh and the shots test:
//
//   window_shots.exe BUILD OUT
//
// BUILD is the build folder (Windows path; its skin\ is copied into a
// throwaway program folder), OUT a Linux folder for the PNG files. For each
// shipped skin N: N-main.png, N-options.png, N-advanced.png, N-help.png, and
// N-step-NN.png for each step text of a cleaning run, caught while the run is
// on it; then failed.png, the main window when a picture of its skin is
// missing; preview.png, the preview window after a preview of the run's
// folders; windows.png and browsers.png, the windows of Windows' traces and
// of the browsers (a Firefox and a Chrome made here). Each picture is the window's rectangle cut from the screen by
// ImageMagick's "import", which Wine starts as a Linux program.
//
// The run cleans only folders made here for it: its trace steps (registry,
// the system's stores) are left out, and its pattern sweep walks a folder of
// its own.
#include "app/BrowsersForm.h"
#include "app/HelpForm.h"
#include "app/MainForm.h"
#include "app/PreviewWindow.h"
#include "app/Unit2.h"
#include "app/Unit6.h"
#include "app/WindowLinks.h"
#include "win/App.h"
#include "win/Com.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string UnixPathOf(const std::string& windowsPath) {
    // wine_get_unix_file_name lives in kernel32 under Wine only.
    using Fn = char*(__cdecl*)(const wchar_t*);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return std::string();
    wchar_t wide[MAX_PATH * 2];
    ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2);
    char* unix = fn(wide);
    if (!unix) return std::string();
    std::string out = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFile(const std::string& path, const std::string& text) {
    // Its folders first, each made when missing.
    for (size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1))
        ::CreateDirectoryA(path.substr(0, cut).c_str(), nullptr);
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    ::CloseHandle(f);
}

void CopyTree(const std::string& from, const std::string& to) {
    ::CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((from + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + "\\" + name, to + "\\" + name);
        else
            ::CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}

// Lets the windows paint, and the display catch up.
void Settle() {
    for (int i = 0; i < 4; ++i) {
        win::Application().ProcessMessages();
        ::GdiFlush();
        ::Sleep(30);
    }
}

class Shooter {
public:
    Shooter(std::string outUnix, std::string scratch)
        : out_(std::move(outUnix)), scratch_(std::move(scratch)) {}

    // Cuts the window's rectangle from the screen into OUT/name.png.
    void Shoot(HWND hwnd, const std::string& name) {
        ::UpdateWindow(hwnd);
        Settle();
        RECT r;
        ::GetWindowRect(hwnd, &r);
        const std::string done = scratch_ + "\\shot-done";
        ::DeleteFileA(done.c_str());
        char geometry[64];
        std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld", r.right - r.left,
                      r.bottom - r.top, r.left, r.top);
        std::string command = "/bin/sh -c \"/usr/bin/import -window root -crop " +
                              std::string(geometry) + " +repage '" + out_ + "/" + name +
                              ".png'; /usr/bin/touch '" + UnixPathOf(done) + "'\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &si, &pi)) {
            std::printf("window_shots: cannot start import\n");
            return;
        }
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        // Wine does not tell when a Linux program has ended: it leaves a mark.
        const DWORD start = ::GetTickCount();
        while (!Exists(done) && ::GetTickCount() - start < 20000) {
            win::Application().ProcessMessages();
            ::Sleep(20);
        }
        std::printf("window_shots: %s.png %s\n", name.c_str(), geometry);
        std::fflush(stdout);
    }

private:
    std::string out_, scratch_;
};

std::string NumberOf(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: window_shots BUILD OUT\n");
        return 2;
    }
    const std::string build = argv[1];
    win::ComInit com;
    win::TApplication& app = win::Application();
    app.Initialize();
    app.Title = "Balayo 2001";
    app.HelpFile = "balayo.hlp";
    // No box may wait for a click here: each is printed.
    app.MessageBoxHook = [](const std::string& text, const std::string&, UINT) {
        std::printf("window_shots: box \"%s\"\n", text.c_str());
        return IDOK;
    };

    // A throwaway program folder with the shipped skins.
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string program = std::string(temp) + "balayo-shots-" +
                                std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(program.c_str(), nullptr);
    CopyTree(build + "\\skin", program + "skin");
    Shooter shooter(argv[2], program);

    // What the run cleans: one file in each folder target, and one per
    // pattern in its sweep folder.
    const char* targets[] = {"Cache", "History", "Recent", "Cookies", "Temp"};
    std::string options = "[Dossiers]\r\n";
    for (const char* t : targets) {
        const std::string folder = program + "run\\" + t;
        ::CreateDirectoryA((program + "run").c_str(), nullptr);
        ::CreateDirectoryA(folder.c_str(), nullptr);
        options += std::string(t) + "=" + folder + "\r\n";
    }
    options += "[Fichiers]\r\n";
    const char* patterns[] = {"*.tmp", "*.bak", "*.gid", "*.chk", "*.log",
                              "*.old", "*.---", "*.~*",  "*.$*"};
    for (int i = 0; i < 9; ++i) options += "xt" + std::to_string(i + 1) + "=" + patterns[i] + "\r\n";
    options += "xt11=*.sauvegarde-automatique\r\n[config]\r\nparam=\r\n";
    ::CreateDirectoryA((program + "sweep").c_str(), nullptr);

    {
        TForm1 main(program);
        main.CleaningRun.OptionsPath = program + "options.ini";
        main.CleaningRun.SweepRoot = program + "sweep";
        main.CleaningRun.OnStepsMade = [](TStepList& steps) {
            // The files' steps only: the registry and the system's stores
            // of the prefix are not what the pictures show.
            TStepList walks;
            for (auto& s : steps)
                if (s->WalkStep()) walks.push_back(std::move(s));
            steps = std::move(walks);
        };
        main.TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        app.CreateForm(main);
        TFormOptions formOptions(OptionsWindowLinks(main));
        app.CreateForm(formOptions);
        TFormConfig formConfig(ConfigWindowLinks(main));
        app.CreateForm(formConfig);
        THelpForm formHelp(program);
        app.CreateForm(formHelp);
        win::TForm* windows[] = {&main, &formOptions, &formConfig, &formHelp};
        auto only = [&](win::TForm& shown) {
            for (win::TForm* w : windows)
                if (w != &shown) w->Hide();
            shown.Show();
            ::SetForegroundWindow(shown.Handle());
        };

        const int skins = static_cast<int>(ReadSkinTitles(program).size());
        for (int skin = 0; skin < skins; ++skin) {
            const std::string n = std::to_string(skin);
            main.ChangeSkin(skin);
            only(main);
            shooter.Shoot(main.Handle(), n + "-main");
            only(formOptions);
            shooter.Shoot(formOptions.Handle(), n + "-options");
            only(formConfig);
            shooter.Shoot(formConfig.Handle(), n + "-advanced");
            only(main);
            main.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(233, 18));  // "?"
            main.Perform(WM_LBUTTONUP, 0, MAKELPARAM(233, 18));
            shooter.Shoot(formHelp.Handle(), n + "-help");

            // A run, caught on each of its steps.
            only(main);
            for (const char* t : targets) WriteFile(program + "run\\" + t + "\\a.txt", "a");
            for (const char* p : {"a.tmp", "a.bak", "a.gid", "a.chk", "a.log", "a.old", "a.---",
                                  "a.~1", "a.$1", "a.sauvegarde-automatique"})
                WriteFile(program + "sweep\\" + p, "a");
            WriteFile(program + "options.ini", options);
            std::string step;
            int shot = 0;
            auto show = main.CleaningRun.OnTextsChanged;
            main.CleaningRun.OnTextsChanged = [&] {
                show();
                if (main.CleaningRun.StepText() == step) return;
                step = main.CleaningRun.StepText();
                shooter.Shoot(main.Handle(), n + "-step-" + NumberOf(++shot));
            };
            main.CleaningRun.Options.OptionsConfirmed = true;
            main.Clean(TJournal::kByButton);
            main.CleaningRun.OnTextsChanged = show;
        }
        main.ChangeSkin(0);

        // The preview window (the system's own kind of window, no skin),
        // with what a preview of the run's folders finds; one line unticked.
        TFormApercu formApercu(PreviewWindowLinks(main));
        formApercu.SettingsPath = program + "apercu.ini";
        app.CreateForm(formApercu);
        for (const char* f : {"Cache\\page[1].htm", "Cache\\logo[2].gif", "Cookies\\marie@exemple[1].txt",
                              "Temp\\~DF12A4.tmp", "Temp\\installation.log"})
            WriteFile(program + "run\\" + f, std::string(3000, 'a'));
        for (const char* f : {"rapport.bak", "partie.tmp", "vieux.old"})
            WriteFile(program + "sweep\\" + f, std::string(20000, 'a'));
        WriteFile(program + "options.ini", options);
        only(main);
        main.Hide();
        formApercu.ShowPreview();
        if (formApercu.RowCount() > 5) formApercu.ToggleRows({5});
        shooter.Shoot(formApercu.Handle(), "preview");
        formApercu.ButtonFermerClick();

        // The windows of Windows' traces and of the browsers, the latter
        // with a Firefox and a Chrome of two profiles in folders made here.
        TFormWindowsChoices formTraces(WindowsChoicesLinks(main));
        app.CreateForm(formTraces);
        formTraces.ShowChoices();
        ::SetForegroundWindow(formTraces.Handle());
        shooter.Shoot(formTraces.Handle(), "windows");
        formTraces.Hide();

        const std::string roaming = program + "navigateurs\\roaming", local = program + "navigateurs\\local";
        WriteFile(roaming + "\\Mozilla\\Firefox\\profiles.ini",
                  "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/ab12.default-release\r\n");
        WriteFile(roaming + "\\Mozilla\\Firefox\\Profiles\\ab12.default-release\\prefs.js", "");
        WriteFile(local + "\\Google\\Chrome\\User Data\\Local State",
                  R"({"profile":{"info_cache":{"Default":{"name":"Personne 1"},"Profile 1":{"name":"Travail"}}}})");
        for (const char* p : {"Default", "Profile 1"})
            WriteFile(local + "\\Google\\Chrome\\User Data\\" + p + "\\Preferences", "{}");
        WriteFile(program + "sites-gardes.txt", "# Les sites dont les cookies restent\r\nbanque.example\r\nintranet:8080\r\n");
        TFormBrowsers formBrowsers(BrowsersLinks(main));
        formBrowsers.Roots = [roaming, local] {
            return browsers::TBrowserRoots{win::Widen(roaming), win::Widen(local)};
        };
        app.CreateForm(formBrowsers);
        formBrowsers.ShowBrowsers();
        ::SetForegroundWindow(formBrowsers.Handle());
        shooter.Shoot(formBrowsers.Handle(), "browsers");
        formBrowsers.Hide();
    }

    // A skin whose picture is missing: the main window, cut short in its
    // creation, keeps its rectangle, painted in the skin's plain colour
    // wherever no picture is.
    {
        const std::string ardoise = program + "skin\\ardoise\\";
        ::DeleteFileA((ardoise + "lancer_mouseover.jpg").c_str());
        ::WritePrivateProfileStringA("Skin", "Defaut", "1", (program + "skin\\skin.ini").c_str());
        TForm1 broken(program);
        broken.TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        app.CreateForm(broken);
        broken.CenterOnScreen();
        broken.Show();
        ::SetForegroundWindow(broken.Handle());
        shooter.Shoot(broken.Handle(), "failed");
    }

    std::string command = "cmd /c rmdir /s /q \"" + program + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                         &pi)) {
        ::WaitForSingleObject(pi.hProcess, 10000);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    return 0;
}
