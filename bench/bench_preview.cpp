// Benchmark of the preview window with 100,000 lines: how long the list
// takes to fill as a preview reports what it finds, to show itself whole
// with its totals, to scroll (Page Down, and the scroll bar's moves through
// the whole list), to jump to its last line, to sort by each column, to
// select every row and to tick or clear every line.
// Figures are printed (medians of a few rounds where it is cheap to repeat),
// never checked: a timed test on a shared machine would fail at random.
//
//   bench_preview.exe [LINES]     (100,000 lines unless told)
//
// The lines come from a preview of the window's own run on an empty options
// file, whose hook for the trace steps adds them in batches and reports each
// batch as the run reports what it finds, so the window does exactly what it
// does during a real preview; no file is made or removed.
#include "app/MainForm.h"
#include "app/PreviewWindow.h"
#include "app/WindowLinks.h"
#include "support/Steps.h"
#include "win/App.h"
#include "win/Files.h"
#include "win/Win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Paints what is waiting, as the message loop would between two reports.
void Paint(HWND hwnd) {
    ::UpdateWindow(hwnd);
    win::Application().ProcessMessages();
    ::GdiFlush();
}

size_t kLines = 100000;
constexpr size_t kBatch = 1000;  // lines found between two reports

// The lines of a preview of a well-used machine: a few steps, long paths.
void AddLines(TPreviewList& list, size_t from, size_t to) {
    static const char* const steps[] = {
        "Suppression du cache Internet Explorer", "Suppression de l'historique des URL",
        "Suppression des cookies", "Suppression des fichiers temporaires",
        "Recherche des fichiers *.tmp;*.bak;*.old;*.chk"};
    for (size_t i = from; i < to; ++i) {
        TPreviewLine line;
        const size_t step = i * 5 / kLines;
        line.Step = list.StepIndex(steps[step]);
        line.Text = L"C:\\Users\\bench\\AppData\\Local\\Microsoft\\Windows\\INetCache\\IE\\D" +
                    std::to_wstring(i % 977) + L"\\page-" + std::to_wstring((i * 7919) % kLines) +
                    L"[1].htm";
        line.Path = L"\\\\?\\" + line.Text;
        line.Size = static_cast<int64_t>((i * 2654435761u) % 5000000);
        list.Lines.push_back(std::move(line));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kLines = std::max<size_t>(std::strtoul(argv[1], nullptr, 10), 5);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    win::Application().Initialize();
    win::Application().Title = "Balayo 2001";
    win::Application().MessageBoxHook = [](const std::string& text, const std::string&, UINT) {
        std::printf("box: %s\n", text.c_str());
        return IDOK;
    };
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "balayo-bench-preview-" +
                               std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);

    TForm1 main(folder);
    main.TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
    TCleaningRun& run = main.CleaningRun;
    run.OptionsPath = folder + "options.ini";
    run.KeepListPath = folder + "garder.txt";
    // The main window stays as made (no skin here); the preview window is
    // not the application's main one.
    win::Application().MainForm = &main;
    TFormApercu form(PreviewWindowLinks(main));
    form.SettingsPath = folder + "apercu.ini";
    win::Application().CreateForm(form);
    HWND list = form.ListeApercu.Handle();
    std::printf("preview window of %d x %d, %zu lines\n", form.Width(), form.Height(), kLines);

    // The fill, as during a preview: three rounds as the window follows a
    // preview (at most ten showings a second), then one that shows the list
    // at every report, for the cost of one showing.
    std::vector<double> fills, shows, everyReport;
    double worstReport = 0;
    for (int round = 0; round < 4; ++round) {
        const bool each = round == 3;
        form.FillIntervalMs = each ? 0 : 100;
        double fill = 0, whole = 0;
        test::OnlyWalkSteps(run, [&] {
            const double t0 = Now();
            for (size_t at = 0; at < kLines; at += kBatch) {
                AddLines(form.List, at, std::min(at + kBatch, kLines));
                const double t = Now();
                run.OnPreviewProgress();
                Paint(form.Handle());
                if (each) {
                    everyReport.push_back(Now() - t);
                    worstReport = std::max(worstReport, Now() - t);
                }
            }
            fill = Now() - t0;
            whole = Now();
        });
        form.ShowPreview();
        Paint(form.Handle());
        if (each) break;
        // From the last report to the whole list with its totals, shown.
        shows.push_back(Now() - whole);
        fills.push_back(fill);
    }
    form.FillIntervalMs = 100;
    if (form.RowCount() != static_cast<int>(kLines + 5 + 1)) {
        std::printf("the list shows %d rows, not %zu\n", form.RowCount(), kLines + 6);
        return 1;
    }
    std::printf("fill: %zu lines in %zu reports %.3f s, then the whole list with its totals "
                "%.3f s, medians of %zu; the list shown at every report: %.2f ms a showing "
                "(median, at worst %.2f ms)\n",
                kLines, kLines / kBatch, Median(fills), Median(shows), fills.size(),
                Median(everyReport) * 1000, worstReport * 1000);

    // Scrolling. Under Wine, a key that moves the selection costs a visit
    // of every row of an owner-data list (its list view clears a selection
    // that way), so Page Down is timed over a hundred pages at the top and
    // in the middle; the scroll bar's moves are timed over the whole list.
    ::SetFocus(list);
    const int rows = form.RowCount();
    const int perPage = static_cast<int>(::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    RECT item = {};
    item.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const int rowHeight = item.bottom - item.top;
    auto key = [&](WPARAM k) {
        ::SendMessageW(list, WM_KEYDOWN, k, 0);
        ::SendMessageW(list, WM_KEYUP, k, 0xC0000001);
        Paint(list);
    };
    auto select = [&](int row) {
        form.ListeApercu.ClearSelection();
        LVITEMW state = {};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
        form.ListeApercu.EnsureVisible(row);
        Paint(list);
    };
    for (int from : {0, rows / 2}) {
        select(from);
        std::vector<double> pages;
        for (int i = 0; i < 100; ++i) {
            const double t = Now();
            key(VK_NEXT);
            pages.push_back(Now() - t);
        }
        std::printf("scroll: Page Down from row %d, %d rows a page: %.2f ms a page (median of "
                    "100, at worst %.2f ms), at row %d\n",
                    from, perPage, Median(pages) * 1000,
                    *std::max_element(pages.begin(), pages.end()) * 1000, form.ListeApercu.TopRow());
    }
    select(0);
    std::vector<double> lines;
    for (int i = 0; i < 200; ++i) {
        const double t = Now();
        ::SendMessageW(list, LVM_SCROLL, 0, perPage * rowHeight);
        Paint(list);
        lines.push_back(Now() - t);
    }
    const int jumps = 40;
    const double s0 = Now();
    form.ListeApercu.EnsureVisible(0);
    for (int i = 0; i < jumps; ++i) {
        ::SendMessageW(list, LVM_SCROLL, 0, rows / jumps * rowHeight);
        Paint(list);
    }
    const double through = Now() - s0;
    std::printf("scroll: one page by LVM_SCROLL %.2f ms (median of 200); the whole list in %d "
                "moves of %d rows %.3f s (%.2f ms a move), at row %d\n",
                Median(lines) * 1000, jumps, rows / jumps, through, through / jumps * 1000,
                form.ListeApercu.TopRow());
    std::vector<double> ends, homes, visible;
    for (int i = 0; i < 5; ++i) {
        double t = Now();
        key(VK_END);
        ends.push_back(Now() - t);
        t = Now();
        key(VK_HOME);
        homes.push_back(Now() - t);
        t = Now();
        form.ListeApercu.EnsureVisible(rows - 1);
        Paint(list);
        visible.push_back(Now() - t);
        form.ListeApercu.EnsureVisible(0);
        Paint(list);
    }
    std::printf("jump: End %.2f ms, Home %.2f ms, LVM_ENSUREVISIBLE to the last row %.2f ms, "
                "medians of 5\n",
                Median(ends) * 1000, Median(homes) * 1000, Median(visible) * 1000);

    // Sorting by each column, each way.
    struct {
        int column;
        bool ascending;
        const char* name;
    } sorts[] = {{TFormApercu::kColumnNom, true, "by name up"},
                 {TFormApercu::kColumnNom, false, "down"},
                 {TFormApercu::kColumnTaille, true, "by size up"},
                 {TFormApercu::kColumnTaille, false, "down"},
                 {TFormApercu::kColumnDossier, true, "by folder"},
                 {-1, true, "in the run's order"}};
    std::printf("sort:");
    for (const auto& s : sorts) {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            const double t = Now();
            form.SortBy(s.column, s.ascending);
            Paint(list);
            times.push_back(Now() - t);
        }
        std::printf(" %s %.3f s;", s.name, Median(times));
    }
    std::printf(" medians of 3\n");

    // Selections of every row and the ticks of all: Ctrl+A, Space twice
    // (all cleared, all ticked), a click on one row (the others cleared),
    // Shift+End from the top.
    auto timed = [&](auto&& f) {
        const double t = Now();
        f();
        Paint(list);
        return Now() - t;
    };
    form.SortBy(-1, true);
    select(0);
    auto ctrlKey = [&](WPARAM k) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        key(k);
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    };
    const double all = timed([&] { ctrlKey('A'); });
    const int selected = form.ListeApercu.SelectedCount();
    const double clear = timed([&] { key(VK_SPACE); });
    const double tick = timed([&] { key(VK_SPACE); });
    POINT at = {};
    form.ListeApercu.CheckBoxPoint(form.ListeApercu.TopRow() + 3, at);
    const double click = timed([&] {
        ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x + 200, at.y));
        ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 200, at.y));
    });
    const int afterClick = form.ListeApercu.SelectedCount();
    select(0);
    const double range = timed([&] {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        key(VK_END);
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
    });
    std::printf("selection: Ctrl+A %.3f s (%d rows), Space on all %.3f s then %.3f s, a click "
                "that clears them %.3f s (%d left), Shift+End from the top %.3f s (%d rows)\n",
                all, selected, clear, tick, click, afterClick, range,
                form.ListeApercu.SelectedCount());
    std::printf("sort after a selection of every row: %.3f s\n",
                timed([&] { form.SortBy(TFormApercu::kColumnTaille, true); }));

    const double t = Now();
    const std::string text = PreviewListText(form.List);
    std::printf("list text: %zu bytes made in %.3f s\n", text.size(), Now() - t);

    form.ButtonFermerClick();
    ::DeleteFileA(form.SettingsPath.c_str());
    ::RemoveDirectoryA(folder.c_str());
    return 0;
}
