#include "app/MainForm.h"
#include "app/PreviewWindow.h"
#include "app/WindowLinks.h"
#include "support/Planted.h"
#include "support/SkinFixture.h"
#include "support/Steps.h"
#include "support/TestSupport.h"
#include "support/UserShellFolder.h"
#include "support/WindowTest.h"
#include "win/App.h"
#include "win/Files.h"
#include "win/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One line of a preview, as a test writes it.
struct Line {
    const char* step;
    TPreviewKind kind;
    std::wstring text;  // a path (made a "\\?\" path for files and folders) or what a trace clears
    int64_t size;
    TTraceStep trace = TTraceStep::None;
    const char* pattern = "";
};

// What a row of the list shows: its four cells and its box ("x" ticked,
// "o" cleared, "" none).
struct Row {
    std::wstring nom, dossier, taille, motif;
    std::string box;
    bool operator==(const Row& o) const {
        return nom == o.nom && dossier == o.dossier && taille == o.taille && motif == o.motif &&
               box == o.box;
    }
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << win::NarrowUtf8(r.nom) << " | " << win::NarrowUtf8(r.dossier) << " | "
              << win::NarrowUtf8(r.taille) << " | " << win::NarrowUtf8(r.motif) << " | " << r.box;
}

// A heading's row and a total's: bold words in the first column, no box.
Row Heading(const std::wstring& step) { return {step, L"", L"", L"", ""}; }
Row Total(const std::wstring& text, const std::wstring& size) { return {text, L"", size, L"", ""}; }

const char* const kCache = kFolderStepTexts[0];  // "Suppression du cache..."
const char* const kTemp = kFolderStepTexts[4];   // "Suppression des fichiers temporaires"

const char* const kSweep = "Recherche des fichiers *.tmp";

// A preview of each kind of line: three steps of files (one with a
// temporary subfolder, one of the sweep with its pattern), four trace steps
// (a count of values, one entry, a count not known, a store that holds
// nothing).
std::vector<Line> SampleLines() {
    return {
        {kCache, TPreviewKind::File, L"C:\\cache\\b.gif", 4711},
        {kCache, TPreviewKind::File, L"C:\\cache\\a.htm", 35120},
        {kTemp, TPreviewKind::File, L"C:\\temp\\x.tmp", 2048},
        {kTemp, TPreviewKind::Folder, L"C:\\temp\\sub", 3 * 1024 * 1024},
        // Each "2 ko"; together 3 ko, not 4.
        {kSweep, TPreviewKind::File, L"C:\\autre\\y.tmp", 1536, TTraceStep::None, "*.tmp"},
        {kSweep, TPreviewKind::File, L"C:\\autre\\z.tmp", 1536, TTraceStep::None, "*.tmp"},
        {kStepTypedUrls, TPreviewKind::Trace, L"Adresses tapées dans Internet Explorer", 12,
         TTraceStep::TypedUrls},
        {kStepUrlCache, TPreviewKind::Trace, L"Entrées du cache des URL", 1, TTraceStep::UrlCache},
        {kStepHistoryStore, TPreviewKind::Trace, L"Historique des URL", -1,
         TTraceStep::HistoryStore},
        {kStepFindHistory, TPreviewKind::Trace, L"Recherches de fichiers", 0,
         TTraceStep::FindHistory},
    };
}

class PreviewWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        test::MakeSkinFolder(dir.Path());
        main = std::make_unique<TForm1>(folder);
        TCleaningRun& run = main->CleaningRun;
        run.OptionsPath = dir / "options.ini";
        run.KeepListPath = dir / "garder.txt";
        run.JournalPath = dir / "balayo.log";
        run.SweepRoot = dir / "sweep";
        test::OnlyWalkSteps(run);
        main->TrayIcon1.ShellNotify = [](DWORD, TNotifyIconData*) { return TRUE; };
        win::Application().CreateForm(*main);
        Make();
    }
    void TearDown() override {
        form.reset();
        main.reset();
        WindowTest::TearDown();
    }

    void Make() {
        form.reset();
        form = std::make_unique<TFormApercu>(PreviewWindowLinks(*main));
        win::Application().CreateForm(*form);
        form->AskSaveFile = [this](std::wstring& file) {
            asked.push_back("save " + win::Narrow(file));
            if (answer.empty()) return false;
            file = win::Widen(answer);
            return true;
        };
        form->AskFolder = [this](std::wstring& f) {
            asked.push_back("folder");
            if (answer.empty()) return false;
            f = win::Widen(answer);
            return true;
        };
        form->AskFile = [this](const std::wstring& folder, std::wstring& f) {
            asked.push_back("file in " + win::Narrow(folder));
            if (answer.empty()) return false;
            f = win::Widen(answer);
            return true;
        };
    }

    void Fill(const std::vector<Line>& lines) {
        TPreviewList& list = form->List;
        list.Clear();
        for (const Line& l : lines) {
            TPreviewLine line;
            line.Kind = l.kind;
            line.Step = list.StepIndex(l.step);
            line.Text = l.text;
            if (l.kind != TPreviewKind::Trace) line.Path = win::WithLongPrefix(l.text);
            line.Size = l.size;
            line.Trace = l.trace;
            line.Pattern = l.pattern;
            list.Lines.push_back(line);
        }
        form->ShowList();
    }

    HWND ListHandle() const { return form->ListeApercu.Handle(); }

    // What the list view shows, asked of the list view itself.
    std::wstring Text(HWND list, int row, int column) const {
        wchar_t buf[1024] = {};
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = buf;
        item.cchTextMax = 1024;
        ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return buf;
    }
    std::string Box(int row) const {
        const UINT state = static_cast<UINT>(
            ::SendMessageW(ListHandle(), LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
        switch (state >> 12) {
        case 1: return "o";
        case 2: return "x";
        }
        return "";
    }
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        const int n = static_cast<int>(::SendMessageW(ListHandle(), LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) rows.push_back(RowAt(i));
        return rows;
    }
    Row RowAt(int i) const {
        return {Text(ListHandle(), i, 0), Text(ListHandle(), i, 1), Text(ListHandle(), i, 2),
                Text(ListHandle(), i, 3), Box(i)};
    }
    // Each row's name and folder as one path (a heading's or a total's
    // words alone): the order of the list at a glance.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> v;
        for (const Row& r : Rows()) {
            if (r.dossier.empty())
                v.push_back(r.nom);
            else
                v.push_back(r.dossier + (r.dossier.back() == L'\\' ? L"" : L"\\") + r.nom);
        }
        return v;
    }

    static void Press(win::TButton& button) {
        ::SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    }
    // Selects the rows, the first with the focus.
    void Select(std::initializer_list<int> rows) {
        form->ListeApercu.ClearSelection();
        for (int r : rows) form->ListeApercu.SelectRow(r, true);
        if (rows.size() == 0) return;
        LVITEMW item = {};
        item.stateMask = LVIS_FOCUSED;
        item.state = LVIS_FOCUSED;
        ::SendMessageW(ListHandle(), LVM_SETITEMSTATE, *rows.begin(), reinterpret_cast<LPARAM>(&item));
    }
    // A key as the keyboard gives it: through the message loop.
    void Key(HWND target, WPARAM key) {
        ::PostMessageW(target, WM_KEYDOWN, key, 0);
        ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        win::Application().ProcessMessages();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const test::ShownBox& b : test::ShownBoxes()) v.push_back(b.text);
        return v;
    }

    // The keep-list's file, read as the run reads it.
    std::vector<std::string> Kept() const {
        TKeepList keep;
        EXPECT_TRUE(keep.Load(dir / "garder.txt"));
        std::vector<std::string> v;
        for (const auto& e : keep.Entries())
            v.push_back((e.Kind == TKeepList::TKind::Folder ? "dossier "
                         : e.Kind == TKeepList::TKind::File ? "fichier "
                                                            : "motif ") +
                        e.Text);
        return v;
    }
    std::vector<std::wstring> KeepRows() const {
        std::vector<std::wstring> v;
        HWND list = form->ListeGarder.Handle();
        const int n = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) v.push_back(Text(list, i, 0) + L" " + Text(list, i, 1));
        return v;
    }

    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormApercu> form;
    std::vector<std::string> asked;
    std::string answer;  // what the dialogs answer; empty: cancelled
};

RECT ChildRect(HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

TEST_F(PreviewWindowTest, IsANormalWindowOfTheSystemInFrenchWithTwoTabs) {
    EXPECT_FALSE(form->Visible());
    const LONG style = ::GetWindowLongA(form->Handle(), GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(style & WS_POPUP);
    char title[128] = {};
    ::GetWindowTextA(form->Handle(), title, sizeof title);
    EXPECT_STREQ(title, "Aperçu du nettoyage - Balayo 2001");

    std::vector<std::wstring> tabs;
    for (int i = 0; i < form->Onglets.TabCount(); ++i) {
        wchar_t buf[64] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = 64;
        ::SendMessageW(form->Onglets.Handle(), TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        tabs.push_back(buf);
    }
    // "&" underlines the letter that Alt selects the tab with.
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"A&perçu", L"Toujours &garder"}));

    auto columns = [](HWND list, int n) {
        std::vector<std::wstring> v;
        for (int i = 0; i < n; ++i) {
            wchar_t buf[64] = {};
            LVCOLUMNW c = {};
            c.mask = LVCF_TEXT;
            c.pszText = buf;
            c.cchTextMax = 64;
            ::SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
            v.push_back(buf);
        }
        return v;
    };
    EXPECT_EQ(form->ListeApercu.ColumnCount(), 4);
    EXPECT_EQ(columns(ListHandle(), 4),
              (std::vector<std::wstring>{L"Nom", L"Dossier", L"Taille", L"Motif"}));
    EXPECT_EQ(columns(form->ListeGarder.Handle(), 2),
              (std::vector<std::wstring>{L"Genre", L"Élément"}));
    const LONG listStyle = ::GetWindowLongA(ListHandle(), GWL_STYLE);
    EXPECT_EQ(listStyle & (LVS_REPORT | LVS_OWNERDATA), LVS_REPORT | LVS_OWNERDATA);

    struct {
        win::TButton& button;
        const char* caption;
    } buttons[] = {
        {form->ButtonArreter, "&Arrêter"},
        {form->ButtonNettoyer, "&Nettoyer la sélection"},
        {form->ButtonGarder, "&Toujours garder"},
        {form->ButtonEnregistrer, "&Enregistrer la liste..."},
        {form->ButtonFermer, "&Fermer"},
        {form->ButtonAjouterDossier, "Ajouter un &dossier..."},
        {form->ButtonAjouterFichier, "Ajouter un f&ichier..."},
        {form->ButtonAjouterMotif, "Ajouter un &motif"},
        {form->ButtonRetirer, "&Retirer"},
    };
    for (const auto& b : buttons) EXPECT_EQ(b.button.Caption(), b.caption);
    // The pattern's box says what it is for.
    EXPECT_EQ(form->LabelMotif.Caption(), "Motif de nom de fichier\xA0:");

    // Nothing to act on before a preview; no stop without one under way.
    EXPECT_FALSE(form->ButtonArreter.Visible());
    EXPECT_FALSE(form->ButtonNettoyer.Enabled());
    EXPECT_FALSE(form->ButtonGarder.Enabled());
    EXPECT_FALSE(form->ButtonEnregistrer.Enabled());
}

TEST_F(PreviewWindowTest, EveryControlOfEachTabFitsTheWindowAtEverySize) {
    form->Show();
    const SIZE sizes[] = {{640, 360}, {780, 540}, {1000, 740}, {300, 200}};
    for (const SIZE& s : sizes) {
        form->SetBounds(0, 0, s.cx, s.cy);
        // The system keeps the window at its smallest size at least.
        EXPECT_GE(form->Width(), 640);
        EXPECT_GE(form->Height(), 360);
        for (int tab : {TFormApercu::kTabApercu, TFormApercu::kTabGarder}) {
            SCOPED_TRACE(std::to_string(s.cx) + "x" + std::to_string(s.cy) + " tab " +
                         std::to_string(tab));
            form->Onglets.SetTabIndex(tab);
            RECT client;
            ::GetClientRect(form->Handle(), &client);
            std::vector<RECT> shown;
            for (HWND c = ::GetWindow(form->Handle(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                if (!::IsWindowVisible(c)) continue;
                const RECT r = ChildRect(c);
                EXPECT_GE(r.left, 0);
                EXPECT_GE(r.top, 0);
                EXPECT_LE(r.right, client.right);
                EXPECT_LE(r.bottom, client.bottom);
                for (const RECT& o : shown) {
                    RECT common;
                    EXPECT_FALSE(::IntersectRect(&common, &r, &o)) << "controls overlap";
                }
                shown.push_back(r);
            }
            EXPECT_GE(shown.size(), tab == TFormApercu::kTabApercu ? 5u : 7u);
            // The labels of the tab, drawn by the window, lie clear of its
            // controls.
            for (const win::TLabel* l : {&form->LabelEtape, &form->LabelProgression,
                                         &form->LabelGarder, &form->LabelIgnorees}) {
                if (!l->Visible()) continue;
                const RECT r = l->BoundsRect();
                EXPECT_LE(r.right, client.right);
                for (const RECT& o : shown) {
                    RECT common;
                    EXPECT_FALSE(::IntersectRect(&common, &r, &o)) << "a label under a control";
                }
            }
        }
    }
    // The list takes what the window gives.
    form->SetBounds(0, 0, 1000, 740);
    form->Onglets.SetTabIndex(TFormApercu::kTabApercu);
    const int wide = form->ListeApercu.Width(), tall = form->ListeApercu.Height();
    form->SetBounds(0, 0, 780, 540);
    EXPECT_EQ(form->ListeApercu.Width(), wide - 220);
    EXPECT_EQ(form->ListeApercu.Height(), tall - 200);
}

TEST_F(PreviewWindowTest, ShowsEachLineUnderItsStepWithTotalsPerStepAndForTheWhole) {
    Fill(SampleLines());
    const std::wstring cache = L"C:\\cache", temp = L"C:\\temp", autre = L"C:\\autre";
    const std::vector<Row> expected = {
        Heading(L"Suppression du cache Internet Explorer"),
        {L"b.gif", cache, L"5 ko", L"", "x"},
        {L"a.htm", cache, L"34 ko", L"", "x"},
        Total(L"Total\u00A0: 2 fichiers cochés", L"39 ko"),
        Heading(L"Suppression des fichiers temporaires"),
        {L"x.tmp", temp, L"2 ko", L"", "x"},
        {L"sub (dossier)", temp, L"3,0 Mo", L"", "x"},
        Total(L"Total\u00A0: 1 fichier et 1 dossier cochés", L"3,0 Mo"),
        // The sweep's files with the pattern that found them; their total
        // is their exact sizes' sum.
        Heading(L"Recherche des fichiers *.tmp"),
        {L"y.tmp", autre, L"2 ko", L"*.tmp", "x"},
        {L"z.tmp", autre, L"2 ko", L"*.tmp", "x"},
        Total(L"Total\u00A0: 2 fichiers cochés", L"3 ko"),
        Heading(L"Adresses tapées"),
        {L"Adresses tapées dans Internet Explorer", L"", L"12 valeurs", L"", "x"},
        Heading(L"Cache des URL du système"),
        {L"Entrées du cache des URL", L"", L"1 entrée", L"", "x"},
        Heading(L"Historique des URL du système"),
        {L"Historique des URL", L"", L"?", L"", "x"},
        // The store that holds nothing is not there.
        Total(L"Total général\u00A0: 5 fichiers et 1 dossier cochés", L"3,0 Mo"),
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(form->List.Lines.size(), 9u);
    EXPECT_EQ(form->LabelProgression.Caption(),
              "5 fichiers et 1 dossier cochés (3,0 Mo) sur 5 fichiers et 1 dossier trouvés "
              "(3,0 Mo).");
    EXPECT_TRUE(form->ButtonNettoyer.Enabled());
    EXPECT_TRUE(form->ButtonGarder.Enabled());
    EXPECT_TRUE(form->ButtonEnregistrer.Enabled());

    // The totals are those of the lines ticked.
    form->ToggleRows({6});  // the folder
    form->ToggleRows({10});  // z.tmp
    std::vector<Row> unticked = expected;
    unticked[6].box = unticked[10].box = "o";
    unticked[7] = Total(L"Total\u00A0: 1 fichier coché", L"2 ko");
    unticked[11] = Total(L"Total\u00A0: 1 fichier coché", L"2 ko");
    unticked[18] = Total(L"Total général\u00A0: 4 fichiers cochés", L"42 ko");
    EXPECT_EQ(Rows(), unticked);
    EXPECT_EQ(form->LabelProgression.Caption(),
              "4 fichiers cochés (42 ko) sur 5 fichiers et 1 dossier trouvés (3,0 Mo).");

    // One file alone: singular words, and its total.
    Fill({{kTemp, TPreviewKind::File, L"C:\\temp\\y.tmp", 1}});
    EXPECT_EQ(Rows(), (std::vector<Row>{
                          Heading(L"Suppression des fichiers temporaires"),
                          {L"y.tmp", temp, L"1 o", L"", "x"},
                          Total(L"Total\u00A0: 1 fichier coché", L"1 o"),
                          Total(L"Total général\u00A0: 1 fichier coché", L"1 o"),
                      }));
    EXPECT_EQ(form->LabelProgression.Caption(), "1 fichier coché (1 o) sur 1 fichier trouvé (1 o).");

    // Thousands apart, by a space that never ends a line.
    std::vector<Line> many(20001, {kTemp, TPreviewKind::File, L"C:\\temp\\f.tmp", 1000});
    Fill(many);
    ASSERT_EQ(form->RowCount(), 20004);
    EXPECT_EQ(RowAt(1), (Row{L"f.tmp", temp, L"1\u00A0000 o", L"", "x"}));
    EXPECT_EQ(RowAt(20002), Total(L"Total\u00A0: 20\u00A0001 fichiers cochés", L"19,1 Mo"));
    EXPECT_EQ(form->LabelProgression.Caption(),
              "20\xA0" "001 fichiers cochés (19,1 Mo) sur 20\xA0" "001 fichiers trouvés (19,1 Mo).");

    // Nothing found, or only a store that holds nothing: no rows, nothing
    // to act on.
    for (const std::vector<Line>& none :
         {std::vector<Line>{},
          std::vector<Line>{{kStepUrlCache, TPreviewKind::Trace, L"Entrées du cache des URL", 0,
                             TTraceStep::UrlCache}}}) {
        Fill(none);
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(form->List.Lines.empty());
        EXPECT_EQ(form->LabelProgression.Caption(), "Rien à effacer.");
        EXPECT_FALSE(form->ButtonNettoyer.Enabled());
        EXPECT_FALSE(form->ButtonEnregistrer.Enabled());
    }
}

TEST_F(PreviewWindowTest, AClickOnAHeaderSortsInsideEachStepASecondTheOtherWayAThirdNot) {
    Fill(SampleLines());
    form->Show();
    HWND header = reinterpret_cast<HWND>(::SendMessageW(ListHandle(), LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    auto click = [&](int column) {
        RECT r = {};
        ::SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(header, WM_LBUTTONUP, 0, at);
        win::Application().ProcessMessages();
    };
    const std::wstring a = L"C:\\cache\\a.htm", b = L"C:\\cache\\b.gif", x = L"C:\\temp\\x.tmp",
                       sub = L"C:\\temp\\sub (dossier)", y = L"C:\\autre\\y.tmp",
                       z = L"C:\\autre\\z.tmp";
    // The rows with the lines of the three steps of files in the order
    // given; the headings, the totals and the trace steps stay where they
    // are.
    auto rows = [&](const std::wstring& c1, const std::wstring& c2, const std::wstring& t1,
                    const std::wstring& t2, const std::wstring& s1, const std::wstring& s2) {
        return std::vector<std::wstring>{
            L"Suppression du cache Internet Explorer", c1, c2, L"Total\u00A0: 2 fichiers cochés",
            L"Suppression des fichiers temporaires", t1, t2,
            L"Total\u00A0: 1 fichier et 1 dossier cochés", L"Recherche des fichiers *.tmp", s1, s2,
            L"Total\u00A0: 2 fichiers cochés", L"Adresses tapées",
            L"Adresses tapées dans Internet Explorer", L"Cache des URL du système",
            L"Entrées du cache des URL", L"Historique des URL du système", L"Historique des URL",
            L"Total général\u00A0: 5 fichiers et 1 dossier cochés"};
    };
    const auto found = rows(b, a, x, sub, y, z);
    EXPECT_EQ(Files(), found);
    struct {
        int click;
        int column;  // -1: the run's order
        bool ascending;
        std::vector<std::wstring> files;
    } cases[] = {
        {TFormApercu::kColumnNom, TFormApercu::kColumnNom, true, rows(a, b, sub, x, y, z)},
        {TFormApercu::kColumnNom, TFormApercu::kColumnNom, false, rows(b, a, x, sub, z, y)},
        // The third click: back to the order found, no arrow.
        {TFormApercu::kColumnNom, -1, true, found},
        // Two files as large keep their order found.
        {TFormApercu::kColumnTaille, TFormApercu::kColumnTaille, true, rows(b, a, x, sub, y, z)},
        {TFormApercu::kColumnTaille, TFormApercu::kColumnTaille, false, rows(a, b, sub, x, y, z)},
        // Another column starts ascending; one folder: by name.
        {TFormApercu::kColumnDossier, TFormApercu::kColumnDossier, true, rows(a, b, sub, x, y, z)},
        {TFormApercu::kColumnMotif, TFormApercu::kColumnMotif, true, found},
        {TFormApercu::kColumnMotif, TFormApercu::kColumnMotif, false, found},
        {TFormApercu::kColumnMotif, -1, true, found},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("click " + std::to_string(++n));
        click(c.click);
        EXPECT_EQ(form->SortColumn(), c.column);
        EXPECT_EQ(form->SortAscending(), c.ascending);
        EXPECT_EQ(Files(), c.files);
        // The arrow of the header says which way, on its column only.
        for (int column = 0; column < 4; ++column) {
            HDITEMW item = {};
            item.mask = HDI_FORMAT;
            ::SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(item.fmt & (HDF_SORTUP | HDF_SORTDOWN),
                      column != c.column ? 0 : c.ascending ? HDF_SORTUP : HDF_SORTDOWN)
                << "column " << column;
        }
    }
    // The ticks belong to the lines, not to the rows: they follow a sort.
    form->ToggleRows({2});  // C:\cache\a.htm
    form->SortBy(TFormApercu::kColumnTaille, false);
    EXPECT_EQ(Rows()[1], (Row{L"a.htm", L"C:\\cache", L"34 ko", L"", "o"}));
    EXPECT_EQ(Box(2), "x");
}

TEST_F(PreviewWindowTest, AHeadingsOrATotalsWordsRunOnOverTheEmptyColumns) {
    Fill(SampleLines());
    form->Show();
    form->SetBounds(0, 0, 780, 540);
    ::UpdateWindow(ListHandle());
    win::Application().ProcessMessages();
    // The dark pixels of the row's part under a column, as the list drew
    // it on the screen.
    auto ink = [&](int row, int column) {
        RECT r = {};
        r.top = column;
        r.left = LVIR_BOUNDS;
        if (!::SendMessageW(ListHandle(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&r)))
            return -1;
        HDC screen = ::GetDC(ListHandle());
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = ::GetPixel(screen, x, y);
                if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ++dark;
            }
        ::ReleaseDC(ListHandle(), screen);
        return dark;
    };
    // "Suppression du cache Internet Explorer" and "Total général : 5
    // fichiers et 1 dossier cochés", in bold, are wider than their column.
    ASSERT_EQ(Files()[0], L"Suppression du cache Internet Explorer");
    EXPECT_GT(ink(0, TFormApercu::kColumnDossier), 20);
    EXPECT_GT(ink(18, TFormApercu::kColumnDossier), 20);
    // A total's size keeps its own column; a heading has none.
    EXPECT_GT(ink(18, TFormApercu::kColumnTaille), 20);
    EXPECT_EQ(ink(0, TFormApercu::kColumnTaille), 0);
    // A line's own cells are as they were: "x.tmp" fits its column.
    EXPECT_GT(ink(5, TFormApercu::kColumnNom), 0);
}

TEST_F(PreviewWindowTest, SpaceOrAClickOnABoxTurnsTheTicks) {
    Fill(SampleLines());
    form->Show();
    ::SetForegroundWindow(form->Handle());
    ::SetFocus(ListHandle());
    // Rows 0, 4, 8, 12, 14 and 16 are headings; 3, 7, 11 and 18 totals.

    // Space turns the selected lines: cleared when the focused one was
    // ticked, ticked when it was not; a total has no box and is left out.
    Select({1, 3, 5});
    Key(ListHandle(), VK_SPACE);
    // The selection stays as it was.
    EXPECT_EQ(form->ListeApercu.SelectedRows(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Box(1), "o");
    EXPECT_EQ(Box(3), "");
    EXPECT_EQ(Box(5), "o");
    EXPECT_EQ(Box(2), "x");
    EXPECT_EQ(form->LabelProgression.Caption(),
              "3 fichiers et 1 dossier cochés (3,0 Mo) sur 5 fichiers et 1 dossier trouvés "
              "(3,0 Mo).");
    Select({2, 1});
    Key(ListHandle(), VK_SPACE);  // the focused C:\cache\a.htm is ticked: both cleared
    EXPECT_EQ(Box(1), "o");
    EXPECT_EQ(Box(2), "o");
    Select({1, 6, 13});
    Key(ListHandle(), VK_SPACE);  // the focused one cleared: all ticked, the trace line too
    EXPECT_EQ(Box(1), "x");
    EXPECT_EQ(Box(6), "x");
    EXPECT_EQ(Box(13), "x");
    EXPECT_TRUE(form->List.Lines[6].Checked);
    for (int row : {0, 3}) {
        Select({row});
        Key(ListHandle(), VK_SPACE);
        EXPECT_EQ(Box(row), "");
    }

    // Ctrl+A selects every row. The focus is on a total: the first line,
    // ticked, decides; Space clears every line, then ticks them again.
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Key(ListHandle(), 'A');
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(form->ListeApercu.SelectedCount(), form->RowCount());
    Key(ListHandle(), VK_SPACE);
    for (const TPreviewLine& line : form->List.Lines) EXPECT_FALSE(line.Checked);
    EXPECT_EQ(form->LabelProgression.Caption(),
              "0 fichier coché (0 o) sur 5 fichiers et 1 dossier trouvés (3,0 Mo).");
    EXPECT_EQ(RowAt(18), Total(L"Total général\u00A0: 0 fichier coché", L"0 o"));
    Key(ListHandle(), VK_SPACE);
    for (const TPreviewLine& line : form->List.Lines) EXPECT_TRUE(line.Checked);

    // A click of the mouse on a box turns it; on the row's text it does not.
    POINT box = {};
    ASSERT_TRUE(form->ListeApercu.CheckBoxPoint(6, box));
    POINT text = {ChildRect(ListHandle()).right - ChildRect(ListHandle()).left - 60, box.y};
    ::ClientToScreen(ListHandle(), &box);
    ::ClientToScreen(ListHandle(), &text);
    ASSERT_TRUE(test::RealMouse("mousemove " + std::to_string(box.x) + " " +
                                std::to_string(box.y) + " sleep 0.2 click 1 sleep 0.6"));
    EXPECT_EQ(Box(6), "o");
    EXPECT_FALSE(form->List.Lines[3].Checked);  // C:\temp\sub
    ASSERT_TRUE(test::RealMouse("mousemove " + std::to_string(text.x) + " " +
                                std::to_string(text.y) + " sleep 0.2 click 1 sleep 0.6"));
    EXPECT_EQ(Box(6), "o");
    ASSERT_TRUE(test::RealMouse("mousemove " + std::to_string(box.x) + " " +
                                std::to_string(box.y) + " sleep 0.6 click 1 sleep 0.6"));
    EXPECT_EQ(Box(6), "x");
    // A total or a heading has no box: a click where it would be turns
    // nothing.
    for (int row : {7, 8}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(form->ListeApercu.CheckBoxPoint(row, box));
        ::ClientToScreen(ListHandle(), &box);
        ASSERT_TRUE(test::RealMouse("mousemove " + std::to_string(box.x) + " " +
                                    std::to_string(box.y) + " sleep 0.6 click 1 sleep 0.6"));
        EXPECT_EQ(Box(row), "");
    }
    EXPECT_EQ(Box(6), "x");
    EXPECT_EQ(Box(9), "x");
    EXPECT_EQ(Box(5), "x");
}

TEST_F(PreviewWindowTest, EnregistrerLaListeWritesTheListAsUtf8ThroughTheSaveDialog) {
    Fill(SampleLines());
    form->List.Lines[0].Checked = false;  // a cleared line is listed all the same

    // Cancelled: nothing written, nothing said.
    Press(form->ButtonEnregistrer);
    EXPECT_EQ(asked, std::vector<std::string>{"save apercu.txt"});
    EXPECT_TRUE(Boxes().empty());

    answer = dir / "liste.txt";
    std::string older;  // an earlier, longer list is replaced
    for (int i = 0; i < 100; ++i) older += "Ancienne\tC:\\old\\f" + std::to_string(i) + ".tmp\t1\r\n";
    test::WriteAll(answer, older);
    Press(form->ButtonEnregistrer);
    const std::string saved = test::ReadAll(answer);
    EXPECT_EQ(saved, PreviewListText(form->List));
    // The byte order mark and the column names first; the cleared line says so.
    EXPECT_EQ(saved.substr(0, saved.find("\r\n") + 2),
              "\xEF\xBB\xBF" "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille\r\n");
    EXPECT_NE(saved.find("\r\nnon\tSuppression du cache Internet Explorer\tC:\\cache\\b.gif\t4711\r\n"),
              std::string::npos);
    EXPECT_NE(saved.find("\r\noui\tHistorique des URL du syst\xC3\xA8me\tHistorique des URL\t\r\n"),
              std::string::npos);  // a count not known: empty
    // A store that holds nothing is no line of the list.
    EXPECT_EQ(saved.find("Recherches de fichiers"), std::string::npos);
    EXPECT_NE(saved.find("Adresses tap\xC3\xA9" "es\tAdresses tap\xC3\xA9" "es dans Internet "
                         "Explorer\t12\r\n"),
              std::string::npos);
    EXPECT_TRUE(Boxes().empty());

    // A folder that is not there: the user is told, in French.
    answer = dir / "absent\\liste.txt";
    Press(form->ButtonEnregistrer);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Impossible d'enregistrer la liste dans " + answer + "\xA0: ", 0), 0u)
        << Boxes()[0];
    EXPECT_FALSE(test::Exists(answer));
}

TEST_F(PreviewWindowTest, EnregistrerLaListeNeverReplacesAnythingButAnEarlierList) {
    Fill(SampleLines());
    test::TempDir outside("outside");
    const std::string kCanary = "the canary's own bytes\r\n";
    test::WriteAll(outside / "canary.txt", kCanary);
    test::WriteAll(dir / "options.ini", "[Dossiers]\r\n");
    test::WriteAll(dir / "garder.txt", "# " + kCanary);
    test::WriteAll(dir / "apercu.ini", "[Apercu]\r\nLargeur=700\r\nHauteur=500\r\n");
    test::WriteAll(dir / "notes.txt", kCanary);
    ASSERT_TRUE(test::Plant(test::Planted::FileLink, dir / "link.txt", outside / "canary.txt"));
    ASSERT_TRUE(test::Plant(test::Planted::HardLink, dir / "hard.txt", outside / "canary.txt"));
    struct {
        std::string file;
        const char* told;  // a part of the message
    } cases[] = {
        {dir / "notes.txt", "Choisissez un autre nom"},
        {dir / "garder.txt", "Balayo"},
        {dir / "options.ini", "Balayo"},
        {dir / "APERCU.INI", "Balayo"},
        {dir / "balayo.log", "Balayo"},
        {dir / "link.txt", "lien"},
        {dir / "hard.txt", "noms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const bool existed = test::Exists(c.file);
        const std::string before = existed ? test::ReadAll(c.file) : std::string();
        test::ShownBoxes().clear();
        answer = c.file;
        Press(form->ButtonEnregistrer);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].rfind("Impossible d'enregistrer la liste dans " + c.file + "\xA0: ", 0), 0u)
            << Boxes()[0];
        EXPECT_NE(Boxes()[0].find(c.told), std::string::npos) << Boxes()[0];
        EXPECT_EQ(test::Exists(c.file), existed);
        if (existed) {
            EXPECT_EQ(test::ReadAll(c.file), before);
        }
    }
    EXPECT_EQ(test::ReadAll(outside / "canary.txt"), kCanary);
}

TEST_F(PreviewWindowTest, ItsSizeIsNeverWrittenThroughWhatStandsInPlaceOfItsFile) {
    test::TempDir outside("outside");
    const std::string kCanary = "[Apercu]\r\nLargeur=1\r\nHauteur=1\r\n; the canary's own bytes\r\n";
    test::WriteAll(outside / "canary.ini", kCanary);
    for (test::Planted kind : {test::Planted::FileLink, test::Planted::HardLink,
                               test::Planted::DanglingLink}) {
        SCOPED_TRACE(test::PlantedName(kind));
        // Gone as a Unix entry: DeleteFile on a link would remove its target.
        ASSERT_TRUE(test::RunUnixScript("rm -f '" + test::UnixPathOf(dir / "apercu.ini") + "'\n"));
        ASSERT_TRUE(test::Plant(kind, dir / "apercu.ini",
                                outside / (kind == test::Planted::DanglingLink ? "absent.ini" : "canary.ini")));
        form->Show();
        form->SetBounds(10, 10, 700, 450);
        Press(form->ButtonFermer);
        EXPECT_FALSE(form->Visible());
        EXPECT_EQ(test::ReadAll(outside / "canary.ini"), kCanary);
        EXPECT_FALSE(test::Exists(outside / "absent.ini"));
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PreviewWindowTest, TheKeepListTabAddsAndRemovesFoldersFilesAndPatterns) {
    test::WriteAll(dir / "garder.txt", "# mes exclusions\r\n*.doc\r\n::pas compris\r\n");
    test::MakeFolder(dir / "photos");
    test::MakeFile(dir / "notes.txt", 10);
    // "Ajouter un fichier..." opens in the user's documents, wherever the
    // user put them.
    test::MakeFolder(dir / "docs");
    test::UserShellFolder documents("Personal");
    documents.PointAt(dir / "docs");
    form->Show();
    form->Onglets.SetTabIndex(TFormApercu::kTabGarder);
    EXPECT_TRUE(form->ListeGarder.Visible());
    EXPECT_FALSE(form->ListeApercu.Visible());
    EXPECT_EQ(KeepRows(), std::vector<std::wstring>{L"Motif *.doc"});
    EXPECT_EQ(form->LabelGarder.Caption(),
              "Jamais effacés ni déplacés (liste gardée dans " + (dir / "garder.txt") + ")\xA0:");
    EXPECT_EQ(form->LabelIgnorees.Caption(), "Lignes non comprises, ignorées\xA0: ::pas compris");
    EXPECT_TRUE(form->LabelMotif.Visible());

    answer = dir / "photos";
    Press(form->ButtonAjouterDossier);
    answer = dir / "notes.txt";
    Press(form->ButtonAjouterFichier);
    form->EditMotif.SetText("  important.txt ");
    Press(form->ButtonAjouterMotif);
    EXPECT_EQ(form->EditMotif.Text(), "");
    EXPECT_EQ(asked, (std::vector<std::string>{"folder", "file in " + (dir / "docs")}));
    EXPECT_TRUE(Boxes().empty());
    const std::vector<std::string> all = {"motif *.doc", "dossier " + (dir / "photos") + "\\",
                                          "fichier " + (dir / "notes.txt"), "motif important.txt"};
    EXPECT_EQ(Kept(), all);
    EXPECT_EQ(KeepRows(), (std::vector<std::wstring>{
                              L"Motif *.doc", L"Dossier " + win::Widen(dir / "photos") + L"\\",
                              L"Fichier " + win::Widen(dir / "notes.txt"), L"Motif important.txt"}));
    // The comment and the line not understood stay in the file.
    const std::string text = test::ReadAll(dir / "garder.txt");
    EXPECT_EQ(text.rfind("# mes exclusions\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("::pas compris\r\n"), std::string::npos) << text;

    // Refused, each with the reason that applies; the file is left as it
    // was.
    const std::string photos = dir / "photos", notes = dir / "notes.txt";
    const struct {
        const char* what;
        std::function<void()> act;
        std::string says;
    } refused[] = {
        {"the same folder", [&] { answer = photos; Press(form->ButtonAjouterDossier); },
         "Le dossier " + photos + " est déjà dans la liste."},
        {"a folder of no disk",
         [&] { answer = "\\\\serveur\\partage\\photos"; Press(form->ButtonAjouterDossier); },
         "Le dossier \\\\serveur\\partage\\photos ne peut pas être gardé\xA0: la liste ne prend "
         "que des dossiers d'un disque de cet ordinateur (X:\\...)."},
        {"the same file", [&] { answer = notes; Press(form->ButtonAjouterFichier); },
         "Le fichier " + notes + " est déjà dans la liste."},
        {"a file of no disk",
         [&] { answer = "\\\\serveur\\partage\\notes.txt"; Press(form->ButtonAjouterFichier); },
         "Le fichier \\\\serveur\\partage\\notes.txt ne peut pas être gardé\xA0: la liste ne "
         "prend que des fichiers d'un disque de cet ordinateur (X:\\...)."},
        {"the same pattern, in capitals",
         [&] { form->EditMotif.SetText(" *.DOC "); Press(form->ButtonAjouterMotif); },
         "Le motif «\xA0*.DOC\xA0» est déjà dans la liste."},
        {"a pattern with a folder",
         [&] { form->EditMotif.SetText("a\\*.doc"); Press(form->ButtonAjouterMotif); },
         "Le motif «\xA0" "a\\*.doc\xA0» n'est pas un nom de fichier\xA0: un motif ne contient "
         "ni \\, ni /, ni\xA0:."},
        {"a pattern that reads as a remark",
         [&] { form->EditMotif.SetText("#brouillon"); Press(form->ButtonAjouterMotif); },
         "Le motif «\xA0#brouillon\xA0» commence par #, qui marque une remarque dans la "
         "liste\xA0: il serait ignoré."},
        {"no pattern", [&] { form->EditMotif.SetText("  "); Press(form->ButtonAjouterMotif); },
         "Tapez d'abord un motif de nom de fichier, par exemple *.doc ou important.txt, puis "
         "«\xA0" "Ajouter un motif\xA0»."},
        {"nothing to remove",
         [&] { form->ListeGarder.ClearSelection(); Press(form->ButtonRetirer); },
         "Choisissez d'abord dans la liste ce qu'il faut retirer."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        test::ShownBoxes().clear();
        r.act();
        EXPECT_EQ(Boxes(), std::vector<std::string>{r.says});
        EXPECT_EQ(test::ReadAll(dir / "garder.txt"), text);
    }
    // A cancelled dialog does nothing.
    test::ShownBoxes().clear();
    answer.clear();
    Press(form->ButtonAjouterDossier);
    Press(form->ButtonAjouterFichier);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(test::ReadAll(dir / "garder.txt"), text);

    // Enter in the pattern's box adds it.
    form->EditMotif.SetText("*.xls");
    ::SetFocus(form->EditMotif.Handle());
    test::PressKey(VK_RETURN);
    EXPECT_EQ(Kept().back(), "motif *.xls");

    // "Retirer" takes out what is selected.
    form->ListeGarder.ClearSelection();
    form->ListeGarder.SelectRow(1, true);
    form->ListeGarder.SelectRow(4, true);
    Press(form->ButtonRetirer);
    EXPECT_EQ(Kept(), (std::vector<std::string>{all[0], all[2], all[3]}));
    EXPECT_EQ(KeepRows().size(), 3u);
}

TEST_F(PreviewWindowTest, AKeepListThatCannotBeReadOrWrittenIsNeverOverwritten) {
    // Not UTF-8: the user is told, naming the file; nothing is written.
    const std::string damaged = "*.doc\r\n\xFF\xFE\xFD\r\n";
    test::WriteAll(dir / "garder.txt", damaged);
    form->Onglets.SetTabIndex(TFormApercu::kTabGarder);
    EXPECT_NE(form->LabelGarder.Caption().find(dir / "garder.txt"), std::string::npos);
    EXPECT_TRUE(KeepRows().empty());
    form->EditMotif.SetText("*.xls");
    Press(form->ButtonAjouterMotif);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("La liste des fichiers à garder " + (dir / "garder.txt")),
              std::string::npos)
        << Boxes()[0];
    EXPECT_EQ(test::ReadAll(dir / "garder.txt"), damaged);

    // A keep-list in a folder that is not there cannot be written: said.
    main->CleaningRun.KeepListPath = dir / "absent\\garder.txt";
    test::ShownBoxes().clear();
    Press(form->ButtonAjouterMotif);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Impossible d'enregistrer " + (dir / "absent\\garder.txt"), 0), 0u)
        << Boxes()[0];
}

TEST_F(PreviewWindowTest, ToujoursGarderPutsTheSelectedFilesOnTheKeepListAndOutOfTheList) {
    test::WriteAll(dir / "garder.txt", "*.doc\r\n");
    test::MakeFile(dir / "temp\\a.tmp", 100);
    test::MakeFile(dir / "temp\\b.tmp", 100);
    test::MakeFolder(dir / "temp\\sub");
    const std::wstring temp = win::Widen(dir / "temp\\");
    Fill({
        {kTemp, TPreviewKind::File, temp + L"a.tmp", 100},
        {kTemp, TPreviewKind::File, temp + L"b.tmp", 100},
        {kTemp, TPreviewKind::Folder, temp + L"sub", 0},
        {kStepTypedUrls, TPreviewKind::Trace, L"Adresses tapées", 3, TTraceStep::TypedUrls},
    });
    // Rows: the heading, a.tmp, b.tmp, sub, the step's total, the values'
    // heading, their line, the total of the whole.
    // Nothing selected, or only lines that cannot be kept: said, nothing done.
    for (std::initializer_list<int> rows : {std::initializer_list<int>{}, {4, 5, 6, 7, 0}}) {
        test::ShownBoxes().clear();
        Select(rows);
        Press(form->ButtonGarder);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].rfind("Choisissez d'abord dans la liste", 0), 0u);
        EXPECT_EQ(Kept(), std::vector<std::string>{"motif *.doc"});
    }

    // A file, the folder, the trace line, a heading and a total: the file
    // and the folder are kept from now on and leave the list.
    test::ShownBoxes().clear();
    Select({1, 3, 4, 6, 0});
    Press(form->ButtonGarder);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Kept(), (std::vector<std::string>{"motif *.doc", "fichier " + (dir / "temp\\a.tmp"),
                                                "dossier " + (dir / "temp\\sub") + "\\"}));
    EXPECT_EQ(Files(), (std::vector<std::wstring>{
                           L"Suppression des fichiers temporaires", temp + L"b.tmp",
                           L"Total\u00A0: 1 fichier coché", L"Adresses tapées", L"Adresses tapées",
                           L"Total général\u00A0: 1 fichier coché"}));
    EXPECT_EQ(form->LabelEtape.Caption(),
              "1 fichier et 1 dossier ajoutés à la liste «\xA0Toujours garder\xA0»\xA0: plus aucun "
              "nettoyage n'y touchera.");
    // What the run will read keeps them.
    TKeepList keep;
    ASSERT_TRUE(keep.Load(dir / "garder.txt"));
    EXPECT_TRUE(keep.KeepsFile(win::WithLongPrefix(temp + L"a.tmp"), L"a.tmp"));
    EXPECT_TRUE(keep.KeepsFolder(win::WithLongPrefix(temp + L"sub")));
    EXPECT_FALSE(keep.KeepsFile(win::WithLongPrefix(temp + L"b.tmp"), L"b.tmp"));
}

TEST_F(PreviewWindowTest, FermerEscOrTheCrossHideItAndItsSizeIsRememberedOutsideTheOptions) {
    test::WriteAll(dir / "options.ini", "[Dossiers]\r\nTemp=\r\n");
    struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"Fermer", [&] { Press(form->ButtonFermer); }},
        {"Esc", [&] { Key(ListHandle(), VK_ESCAPE); }},
        {"cross", [&] { form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    int width = 700;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        form->Show();
        form->SetBounds(10, 10, width, 450);
        ::SetFocus(ListHandle());
        w.close();
        win::Application().ProcessMessages();
        EXPECT_FALSE(form->Visible());
        EXPECT_TRUE(::IsWindow(form->Handle()));
        EXPECT_FALSE(win::Application().Terminated);
        EXPECT_EQ(test::ReadAll(dir / "apercu.ini"),
                  "[Apercu]\r\nLargeur=" + std::to_string(width) + "\r\nHauteur=450\r\n");
        width += 10;
    }
    // Nothing of it in the options file.
    EXPECT_EQ(test::ReadAll(dir / "options.ini"), "[Dossiers]\r\nTemp=\r\n");

    // The next window opens at that size, centred; one too small for its
    // controls opens at their smallest.
    Make();
    EXPECT_EQ(form->Width(), 720);
    EXPECT_EQ(form->Height(), 450);
    EXPECT_EQ(form->Left(), win::CenteredStart(win::ScreenWidth(), 720));
    test::WriteAll(dir / "apercu.ini", "[Apercu]\r\nLargeur=100\r\nHauteur=x\r\n");
    Make();
    EXPECT_EQ(form->Width(), 780);
    test::WriteAll(dir / "apercu.ini", "[Apercu]\r\nLargeur=100\r\nHauteur=100\r\n");
    Make();
    EXPECT_EQ(form->Width(), 640);
    EXPECT_EQ(form->Height(), 360);

    // The main window's hook is the window's while it lives.
    EXPECT_TRUE(static_cast<bool>(main->ShowPreview));
    form.reset();
    EXPECT_FALSE(static_cast<bool>(main->ShowPreview));
}

TEST_F(PreviewWindowTest, TheTraysAperçuShowsTheWindowAndMakesAPreviewThatConfirmsNothing) {
    test::WriteAll(dir / "options.ini", "[config]\r\nparam=\r\n");
    Fill(SampleLines());
    form->Onglets.SetTabIndex(TFormApercu::kTabGarder);
    main->Apercu1Click();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->Onglets.TabIndex(), TFormApercu::kTabApercu);
    EXPECT_TRUE(form->ListeApercu.Visible());
    // Looking is not choosing: "Nettoyer" still asks for the options.
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);
    EXPECT_FALSE(form->Previewing());
    EXPECT_FALSE(form->ButtonArreter.Visible());
    // The previous list went; the preview's is shown, whole.
    EXPECT_EQ(form->RowCount(), static_cast<int>(Rows().size()));
    EXPECT_EQ(form->LabelEtape.Caption(), form->RowCount() == 0
                                              ? "Aperçu terminé\xA0: rien à effacer."
                                              : "Aperçu terminé\xA0: voici ce qu'un nettoyage "
                                                "effacerait.");
}

// With no options saved, there is nothing to preview: the user is told to
// choose the options first.
TEST_F(PreviewWindowTest, WithNoOptionsSavedThePreviewAsksForTheOptions) {
    ::DeleteFileA((dir / "options.ini").c_str());
    try {
        main->Apercu1Click();
        ADD_FAILURE() << "previewed";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("choisissez d'abord ses options"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_FALSE(CleanOptions.OptionsConfirmed);
}


namespace {

// The run of the main window on folders of the test: a temporary folder
// with three files, a sweep root with one match and one file that no
// pattern takes. The trace steps (the registry, the system's stores) are
// left out.
class PreviewRunTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        test::WriteAll(dir / "options.ini", "[Dossiers]\r\nTemp=" + (dir / "junk") +
                                                "\r\n[Fichiers]\r\nxt1=*.tmp\r\n[config]\r\nparam=\r\n");
        test::MakeFile(dir / "junk\\a.txt", 2048);
        test::MakeFile(dir / "junk\\b.txt", 1024);
        test::MakeFile(dir / "junk\\c.txt", 500);
        test::MakeFile(dir / "sweep\\x.tmp", 3072);
        test::MakeFile(dir / "sweep\\keep.txt", 5);
        TCleaningRun& run = main->CleaningRun;
        run.TextsIntervalMs = 0;
        run.ScruteDossier1.PumpIntervalMs = 0;
        form->FillIntervalMs = 0;
        test::OnlyWalkSteps(run, [this] {
            // A copy runs: the hook may let go of itself while it runs.
            if (auto during = DuringTraceSteps) during();
        });
    }

    // The row that shows a file of the test.
    int RowOf(const std::string& relative) const {
        const std::vector<std::wstring> files = Files();
        auto at = std::find(files.begin(), files.end(), win::Widen(dir / relative));
        return at == files.end() ? -1 : static_cast<int>(at - files.begin());
    }
    bool AllThere() const {
        for (const char* f : {"junk\\a.txt", "junk\\b.txt", "junk\\c.txt", "sweep\\x.tmp",
                              "sweep\\keep.txt"})
            if (!test::Exists(dir / f)) return false;
        return true;
    }

    std::function<void()> DuringTraceSteps;
};

}  // namespace

TEST_F(PreviewRunTest, TheListFillsAsThePreviewGoesAndNothingIsRemoved) {
    struct Seen {
        bool previewing, stop, clean;
        int rows;
        std::string progress;
    };
    std::vector<Seen> seen;
    DuringTraceSteps = [&] {
        seen.push_back({form->Previewing(), form->ButtonArreter.Visible(),
                        form->ButtonNettoyer.Enabled(), form->ListeApercu.RowCount(),
                        form->LabelProgression.Caption()});
    };
    main->Apercu1Click();
    ASSERT_EQ(seen.size(), 1u);
    // Under way: the files found so far are on the list, in the run's order
    // and without totals yet; the stop is there, the cleaning is not.
    EXPECT_TRUE(seen[0].previewing);
    EXPECT_TRUE(seen[0].stop);
    EXPECT_FALSE(seen[0].clean);
    EXPECT_EQ(seen[0].rows, 6);  // two headings, four files
    EXPECT_EQ(seen[0].progress, "4 fichiers trouvés (6 ko)");

    EXPECT_TRUE(AllThere());
    EXPECT_FALSE(form->Previewing());
    EXPECT_FALSE(form->ButtonArreter.Visible());
    EXPECT_TRUE(form->ButtonNettoyer.Enabled());
    EXPECT_EQ(form->LabelEtape.Caption(), "Aperçu terminé\xA0: voici ce qu'un nettoyage effacerait.");
    EXPECT_EQ(form->LabelProgression.Caption(), "4 fichiers cochés (6 ko) sur 4 fichiers trouvés (6 ko).");
    std::vector<std::wstring> files = Files();
    std::sort(files.begin() + 1, files.begin() + 4);
    EXPECT_EQ(files, (std::vector<std::wstring>{
                         L"Suppression des fichiers temporaires", win::Widen(dir / "junk\\a.txt"),
                         win::Widen(dir / "junk\\b.txt"), win::Widen(dir / "junk\\c.txt"),
                         L"Total\u00A0: 3 fichiers cochés", L"Recherche des fichiers *.tmp",
                         win::Widen(dir / "sweep\\x.tmp"), L"Total\u00A0: 1 fichier coché",
                         L"Total général\u00A0: 4 fichiers cochés"}));
    // The sweep's file with the pattern that found it.
    EXPECT_EQ(Rows()[6], (Row{L"x.tmp", win::Widen(dir / "sweep"), L"3 ko", L"*.tmp", "x"}));

    // A second "Aperçu..." makes a new preview: what is new is on it.
    test::MakeFile(dir / "sweep\\y.tmp", 10);
    main->Apercu1Click();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GE(RowOf("sweep\\y.tmp"), 0);
    EXPECT_EQ(form->RowCount(), 10);
}

TEST_F(PreviewRunTest, NettoyerLaSelectionRemovesWhatIsTickedAndStillTheSameAndNothingElse) {
    main->Apercu1Click();
    ASSERT_EQ(form->RowCount(), 9);
    // The first line unticked; the second file changes after the preview.
    // (Which of the temporary folder's files the walk found first is the
    // system's affair.)
    const std::vector<Row> before = Rows();
    const std::vector<std::wstring> paths = Files();
    form->ToggleRows({1});
    const std::string unticked = win::Narrow(paths[1]);
    const std::string changed = win::Narrow(paths[2]);
    std::string gone;
    for (const char* f : {"junk\\a.txt", "junk\\b.txt", "junk\\c.txt"})
        if (dir / f != unticked && dir / f != changed) gone = dir / f;
    test::WriteAll(changed, std::string(600, 'c'));

    Press(form->ButtonNettoyer);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(test::Exists(gone));
    EXPECT_FALSE(test::Exists(dir / "sweep\\x.tmp"));
    EXPECT_TRUE(test::Exists(unticked));
    EXPECT_EQ(test::ReadAll(changed), std::string(600, 'c'));
    EXPECT_TRUE(test::Exists(dir / "sweep\\keep.txt"));

    // What is gone left the list; what stays is there as it was.
    // The total is the ticked file's, as listed.
    Row left = before[2];
    EXPECT_EQ(Rows(), (std::vector<Row>{
                          Heading(L"Suppression des fichiers temporaires"),
                          {before[1].nom, before[1].dossier, before[1].taille, L"", "o"},
                          left,
                          Total(L"Total\u00A0: 1 fichier coché", left.taille),
                          Total(L"Total général\u00A0: 1 fichier coché", left.taille),
                      }));
    EXPECT_EQ(form->LabelEtape.Caption(), "Sélection nettoyée.");
    const int64_t goneBytes = 3072 + (gone == dir / "junk\\a.txt" ? 2048 : gone == dir / "junk\\b.txt" ? 1024 : 500);
    EXPECT_EQ(form->LabelProgression.Caption(),
              "2 fichiers effacés (" + win::SizeText(goneBytes) +
                  ")\xA0; 1 fichier laissé en place (en usage, modifié depuis l'aperçu ou gardé).");
    // Written down like any run.
    const std::string journal = test::ReadAll(dir / "balayo.log");
    EXPECT_NE(journal.find(win::NarrowUtf8(win::Widen(gone))), std::string::npos);
    EXPECT_EQ(journal.find(win::NarrowUtf8(win::Widen(unticked))), std::string::npos);

    // Nothing ticked: said, nothing done.
    form->ToggleRows({2});
    Press(form->ButtonNettoyer);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Aucune ligne n'est cochée\xA0: il n'y a rien à nettoyer."});
    EXPECT_TRUE(test::Exists(unticked));
    EXPECT_TRUE(test::Exists(changed));
}

TEST_F(PreviewRunTest, ArreterOrFermerEndsThePreviewAndAnotherAperçuMeanwhileStartsNothing) {
    TCleaningRun& run = main->CleaningRun;
    auto pump = run.ScruteDossier1.ProcessMessages;
    std::function<void()> once;
    run.ScruteDossier1.ProcessMessages = [&] {
        if (once && form->ListeApercu.RowCount() >= 1) {
            auto act = once;
            once = nullptr;
            act();
        }
        pump();
    };
    struct {
        const char* what;
        std::function<void()> act;
        bool visible;
    } ways[] = {
        {"Arrêter", [&] {
             main->Apercu1Click();  // from the tray again: the preview goes on
             Press(form->ButtonArreter);
         }, true},
        {"Fermer", [&] { Press(form->ButtonFermer); }, false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        once = w.act;
        main->Apercu1Click();
        EXPECT_FALSE(once);
        EXPECT_FALSE(form->Previewing());
        EXPECT_EQ(form->Visible(), w.visible);
        // The walk ended there: the sweep never came.
        EXPECT_EQ(RowOf("sweep\\x.tmp"), -1);
        EXPECT_GE(form->RowCount(), 3);
        EXPECT_EQ(form->LabelEtape.Caption(), "Aperçu arrêté\xA0: la liste est incomplète.");
        EXPECT_TRUE(AllThere());
    }
}

TEST_F(PreviewRunTest, ADamagedKeepListStopsThePreviewAndAnUnwritableJournalIsTold) {
    // The keep-list cannot be read: the preview stops before it lists
    // anything, and the error box says why, naming the file.
    test::WriteAll(dir / "garder.txt", "\xFF\xFE");
    win::Guarded([&] { main->Apercu1Click(); });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("L'aperçu s'est arrêté\xA0: La liste des fichiers à garder " +
                                   (dir / "garder.txt"),
                               0),
              0u)
        << Boxes()[0];
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_FALSE(form->Previewing());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(AllThere());

    // A journal that cannot be written does not stop the cleaning; it is
    // told once, at the end.
    ::DeleteFileA((dir / "garder.txt").c_str());
    main->CleaningRun.JournalPath = dir / "absent\\balayo.log";
    test::ShownBoxes().clear();
    main->Apercu1Click();
    Press(form->ButtonNettoyer);
    EXPECT_FALSE(test::Exists(dir / "junk\\a.txt"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Le journal " + (dir / "absent\\balayo.log") + " n'a pas pu être écrit", 0),
              0u)
        << Boxes()[0];
}

TEST_F(PreviewRunTest, AperçuDuringACleaningRunShowsTheWindowAndStartsNothing) {
    bool shown = false, previewing = true;
    DuringTraceSteps = [&] {
        main->Apercu1Click();
        shown = form->Visible();
        previewing = form->Previewing();
    };
    main->Executer1Click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(previewing);
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_EQ(form->LabelEtape.Caption(),
              "Un nettoyage est en cours\xA0: l'aperçu pourra se faire ensuite.");
    // The run went on and cleaned.
    EXPECT_FALSE(test::Exists(dir / "junk\\a.txt"));
}

// A preview changes nothing in the main window: its step, count and size
// still tell of the last real run, and "Nettoyer" still asks for options
// that were never confirmed.
TEST_F(PreviewRunTest, APreviewLeavesTheMainWindowAsTheLastRunLeftIt) {
    auto labels = [this] {
        return main->LabelEnCours.Caption() + "|" + main->LabelNbFichiers.Caption() + "|" +
               main->LabelTaille.Caption();
    };
    bool optionsShown = false;
    main->ShowOptionsWindow = [&] { optionsShown = true; };
    const std::string before = labels();
    main->Apercu1Click();
    ASSERT_GT(form->RowCount(), 0);
    EXPECT_EQ(labels(), before);
    win::TWMMouse press{};
    main->ImgBtn1MouseDown(press);
    EXPECT_TRUE(optionsShown);
    EXPECT_TRUE(test::Exists(dir / "junk\\a.txt"));

    // After a real run, a preview leaves that run's texts.
    CleanOptions.OptionsConfirmed = true;
    main->ImgBtn1MouseDown(press);
    const std::string afterRun = labels();
    EXPECT_EQ(afterRun, "Fichiers effacés !|4|6 ko");  // 6 644 bytes
    test::MakeFile(dir / "junk\\d.txt", 100000);
    main->Apercu1Click();
    EXPECT_EQ(labels(), afterRun);
}

TEST_F(PreviewRunTest, AFileReachedByTwoStepsAndUntickedInTheWindowStays) {
    // The sweep walks through the temporary folder too: its file ending in
    // .tmp is reached by both steps.
    main->CleaningRun.SweepRoot = dir.Path();
    test::MakeFile(dir / "junk\\twice.tmp", 20);
    main->Apercu1Click();
    const std::vector<std::wstring> files = Files();
    ASSERT_EQ(std::count(files.begin(), files.end(), win::Widen(dir / "junk\\twice.tmp")), 1);
    const int row = RowOf("junk\\twice.tmp");
    // Listed under the first step that reached it.
    EXPECT_EQ(files[0], L"Suppression des fichiers temporaires");
    EXPECT_LT(row, std::find(files.begin(), files.end(), L"Recherche des fichiers *.tmp") - files.begin());

    // Unticked as the user does it: the row chosen, then Space.
    form->Show();
    ::SetForegroundWindow(form->Handle());
    ::SetFocus(ListHandle());
    Select({row});
    Key(ListHandle(), VK_SPACE);
    ASSERT_EQ(Box(row), "o");
    Press(form->ButtonNettoyer);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(test::Exists(dir / "junk\\twice.tmp"));
    for (const char* f : {"junk\\a.txt", "junk\\b.txt", "junk\\c.txt", "sweep\\x.tmp"})
        EXPECT_FALSE(test::Exists(dir / f)) << f;
    // It is still on the list, still unticked; nothing else is.
    EXPECT_EQ(Files(), (std::vector<std::wstring>{L"Suppression des fichiers temporaires",
                                                  win::Widen(dir / "junk\\twice.tmp"),
                                                  L"Total\u00A0: 0 fichier coché",
                                                  L"Total général\u00A0: 0 fichier coché"}));
    EXPECT_EQ(Box(1), "o");
}

TEST_F(PreviewRunTest, NettoyerLaSelectionShowsItsProgressAndArreterLeavesTheRest) {
    constexpr int kMore = 300, kStopAt = 100;
    for (int i = 0; i < kMore; ++i) test::MakeFile(dir / ("junk\\f" + std::to_string(i) + ".txt"), 10);
    main->Apercu1Click();
    const int lines = kMore + 4;
    ASSERT_EQ(form->RowCount(), lines + 5);

    // While it goes: its figures, the stop, nothing else to press; at the
    // hundredth file removed, "Arrêter".
    TCleaningRun& run = main->CleaningRun;
    auto pump = run.ScruteDossier1.ProcessMessages;
    std::vector<std::string> progress;
    bool pressed = false, busy = true;
    run.ScruteDossier1.ProcessMessages = [&] {
        pump();
        progress.push_back(form->LabelProgression.Caption());
        busy = busy && form->Cleaning() && form->ButtonArreter.Visible() &&
               !form->ButtonNettoyer.Enabled() && !form->ButtonEnregistrer.Enabled();
        // The ticks are what the run works from: they stay as they are.
        form->ToggleRows({1, 2, 3});
        if (!pressed && run.FileCount >= kStopAt) {
            pressed = true;
            Press(form->ButtonArreter);
        }
    };
    Press(form->ButtonNettoyer);
    run.ScruteDossier1.ProcessMessages = pump;
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(form->Cleaning());
    EXPECT_TRUE(Boxes().empty());
    // The count done, as it went, out of the lines ticked.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "0 fichier effacé (0 o) sur 304 lignes cochées");
    EXPECT_NE(std::find_if(progress.begin(), progress.end(),
                           [](const std::string& p) {
                               return p.rfind("50 fichiers effacés (", 0) == 0 &&
                                      p.find(") sur 304 lignes cochées") == p.size() - 24;
                           }),
              progress.end());

    // It stopped there: what it removed left the list, the rest is there,
    // on the disk and on the list, still ticked.
    EXPECT_EQ(run.FileCount, kStopAt);
    int there = 0;
    for (const std::wstring& f : Files()) {
        if (f.rfind(win::Widen(dir.Path()), 0) != 0) continue;
        EXPECT_TRUE(test::Exists(win::Narrow(f))) << win::Narrow(f);
        ++there;
    }
    EXPECT_EQ(there, lines - kStopAt);
    EXPECT_TRUE(test::Exists(dir / "sweep\\x.tmp"));
    for (int row = 0; row < form->RowCount(); ++row) {
        if (form->Rows().IsLine(row)) {
            EXPECT_EQ(Box(row), "x") << row;
        }
    }
    EXPECT_EQ(form->LabelEtape.Caption(),
              "Nettoyage arrêté\xA0: le reste de la sélection est toujours sur la liste.");
    EXPECT_EQ(form->LabelProgression.Caption(),
              "100 fichiers effacés (" + win::SizeText(run.TotalSize) + ")\xA0; 204 fichiers "
              "laissés en place.");
    EXPECT_TRUE(form->ButtonNettoyer.Enabled());
    EXPECT_FALSE(form->ButtonArreter.Visible());

    // A second time, to its end: the rest goes.
    Press(form->ButtonNettoyer);
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_FALSE(test::Exists(dir / "sweep\\x.tmp"));
    EXPECT_EQ(form->LabelEtape.Caption(), "Sélection nettoyée.");
}

TEST_F(PreviewRunTest, AStepThatClearsValuesLeavesTheListOnlyWhenTheCleaningWentToItsEnd) {
    // A file that changed since (it stays), then a trace step's line.
    test::MakeFile(dir / "junk\\d.txt", 10);
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "to its end");
        Fill({
            {kTemp, TPreviewKind::File, win::Widen(dir / "junk\\d.txt"), 10},
            {kStepTypedUrls, TPreviewKind::Trace, L"Adresses tapées", 3},
        });
        TCleaningRun& run = main->CleaningRun;
        auto pump = run.ScruteDossier1.ProcessMessages;
        run.ScruteDossier1.ProcessMessages = [&] {
            pump();
            if (stop) Press(form->ButtonArreter);
        };
        Press(form->ButtonNettoyer);
        run.ScruteDossier1.ProcessMessages = pump;
        EXPECT_TRUE(test::Exists(dir / "junk\\d.txt"));
        const std::vector<std::wstring> files = Files();
        // Its heading and its line.
        EXPECT_EQ(std::count(files.begin(), files.end(), L"Adresses tapées"), stop ? 2 : 0);
    }
}

TEST_F(PreviewWindowTest, TheKeyboardGoesRoundEachTabAndCtrlTabOrTheirLettersTurnThem) {
    Fill(SampleLines());
    form->Show();
    test::Activate(form->Handle());
    TFormApercu& f = *form;
    // The list first; then, in screen order, its buttons and "Fermer", the
    // tabs, the list again.
    EXPECT_EQ(test::FocusedControl(f.Handle()), ListHandle());
    EXPECT_TRUE(f.ButtonNettoyer.IsDefault());
    EXPECT_EQ(test::TabWalk(f.Handle(), 6),
              (std::vector<HWND>{f.ButtonNettoyer.Handle(), f.ButtonGarder.Handle(),
                                 f.ButtonEnregistrer.Handle(), f.ButtonFermer.Handle(),
                                 f.Onglets.Handle(), ListHandle()}));
    EXPECT_EQ(test::TabWalk(f.Handle(), 1, true), std::vector<HWND>{f.Onglets.Handle()});

    // Ctrl+Tab turns to the other tab, whose controls go round the same way.
    test::PressKey(VK_TAB, false, true);
    EXPECT_EQ(f.Onglets.TabIndex(), TFormApercu::kTabGarder);
    EXPECT_FALSE(f.ListeApercu.Visible());
    EXPECT_TRUE(f.ButtonAjouterMotif.IsDefault());
    EXPECT_EQ(test::TabWalk(f.Handle(), 8),
              (std::vector<HWND>{f.ListeGarder.Handle(), f.ButtonAjouterDossier.Handle(),
                                 f.ButtonAjouterFichier.Handle(), f.ButtonRetirer.Handle(),
                                 f.EditMotif.Handle(), f.ButtonAjouterMotif.Handle(),
                                 f.ButtonFermer.Handle(), f.Onglets.Handle()}));
    test::PressKey(VK_TAB, true, true);
    EXPECT_EQ(f.Onglets.TabIndex(), TFormApercu::kTabApercu);
    EXPECT_TRUE(f.ListeApercu.Visible());

    // Alt with a tab's letter selects it, from wherever the focus is.
    ::SetFocus(ListHandle());
    test::PressAlt('g');
    EXPECT_EQ(f.Onglets.TabIndex(), TFormApercu::kTabGarder);
    EXPECT_EQ(::GetFocus(), f.Onglets.Handle());
    test::PressAlt('p');
    EXPECT_EQ(f.Onglets.TabIndex(), TFormApercu::kTabApercu);
    // A button's letter presses it ("Enregistrer la liste...": the save
    // dialog, cancelled here).
    asked.clear();
    test::PressAlt('e');
    EXPECT_EQ(asked, std::vector<std::string>{"save apercu.txt"});

    // F1: the help at the preview's part.
    std::vector<std::string> help;
    win::Application().OnHelp = [&](UINT command, ULONG_PTR data, bool& callHelp) {
        help.push_back(std::to_string(command) + " " + std::to_string(data));
        callHelp = false;
        return true;
    };
    test::PressKey(VK_F1);
    EXPECT_EQ(help, std::vector<std::string>{"1 3"});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PreviewWindowTest, EnterIsEachTabsMainButtonAndAButtonThatGoesHandsTheFocusOn) {
    Fill(SampleLines());
    form->Show();
    test::Activate(form->Handle());
    TFormApercu& f = *form;
    // Enter on "Toujours garder", focused, presses it (nothing chosen: it
    // says so).
    ::SetFocus(f.ButtonGarder.Handle());
    test::PressKey(VK_RETURN);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Choisissez d'abord", 0), 0u) << Boxes()[0];
    // Enter in the list is "Nettoyer la sélection", here with nothing
    // ticked.
    test::ShownBoxes().clear();
    for (size_t i = 0; i < f.List.Lines.size(); ++i) f.List.Lines[i].Checked = false;
    ::SetFocus(ListHandle());
    test::PressKey(VK_RETURN);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Aucune ligne n'est cochée\xA0: il n'y a rien à nettoyer."});

    // The list emptied: its buttons go grey one after the other while the
    // focus is on the first; it ends on a control of the window that takes
    // it, never nowhere.
    test::ShownBoxes().clear();
    ::SetFocus(f.ButtonNettoyer.Handle());
    Fill({});
    EXPECT_FALSE(f.ButtonNettoyer.Enabled());
    HWND now = test::FocusedControl(f.Handle());
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(::IsWindowVisible(now) && ::IsWindowEnabled(now));
    EXPECT_EQ(now, f.ButtonFermer.Handle());
    // Enter does nothing more while there is nothing to clean.
    ::SetFocus(ListHandle());
    test::PressKey(VK_RETURN);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(f.Visible());

    // Esc, anywhere, is "Fermer".
    test::PressKey(VK_ESCAPE);
    EXPECT_FALSE(f.Visible());
}

// Each line that clears something counts what it clears in its own words.
TEST_F(PreviewWindowTest, EachClearingLineCountsWhatItClears) {
    Fill({
        {"Corbeille", TPreviewKind::Trace, L"Corbeille", 3, TTraceStep::RecycleBin},
        {"Explorateur", TPreviewKind::Trace, L"Exécuter", 1, TTraceStep::RunMru},
        {"Explorateur", TPreviewKind::Trace, L"Documents récents", 2, TTraceStep::RecentDocs},
        {"Presse-papiers", TPreviewKind::Trace, L"Presse-papiers", 1, TTraceStep::Clipboard},
    });
    const std::vector<Row> expected = {
        Heading(L"Corbeille"),
        {L"Corbeille", L"", L"3 éléments", L"", "x"},
        Heading(L"Explorateur"),
        {L"Exécuter", L"", L"1 valeur", L"", "x"},
        {L"Documents récents", L"", L"2 valeurs", L"", "x"},
        Heading(L"Presse-papiers"),
        {L"Presse-papiers", L"", L"1 contenu", L"", "x"},
        Total(L"Total général\u00A0: 0 fichier coché", L"0 o"),
    };
    EXPECT_EQ(Rows(), expected);
}
