#pragma once
// The preview window ("Aperçu"): a normal window of the system, resizable,
// with two tabs.
//
// - "Aperçu" lists what a cleaning run would remove, found by the main
//   window's run in its preview mode (which removes nothing): one line per
//   file, per temporary subfolder and per step that clears something else,
//   under the columns "Étape", "Fichier" and "Taille", with a total line for
//   each step and one for the whole. Each line has a check box, ticked at
//   first; "Nettoyer la sélection" has the run remove what is ticked and
//   still as it was listed. The list is virtual: it holds only row numbers
//   and asks for each cell as it draws it, so a hundred thousand lines fill,
//   sort and scroll at once.
// - "Toujours garder" edits the keep-list (garder.txt beside the options
//   file): folders, files and patterns that no step ever removes.
//
// Made hidden at start, after the other windows, and kept until the end. It
// binds the main window's ShowPreview, which the tray menu's "Aperçu..."
// calls. Its size is remembered in apercu.ini beside the options file (the
// options file's writer rewrites that file whole, so it keeps nothing else).
#include "app/MainForm.h"
#include "cleaning/KeepList.h"
#include "cleaning/Preview.h"
#include "win/Controls.h"
#include "win/ListView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFormApercu : public win::TForm {
public:
    explicit TFormApercu(TForm1& mainForm);
    ~TFormApercu() override;

    // Controls, in creation (and tab) order.
    win::TTabControl Onglets;  // "Aperçu", "Toujours garder"
    // The tab "Aperçu".
    win::TLabel LabelEtape;        // the run's step, then what the list shows
    win::TLabel LabelProgression;  // how much was found, what is ticked
    win::TButton ButtonArreter;    // "Arrêter": ends the preview under way
    win::TListView ListeApercu;
    win::TButton ButtonNettoyer;     // "Nettoyer la sélection"
    win::TButton ButtonGarder;       // "Toujours garder"
    win::TButton ButtonEnregistrer;  // "Enregistrer la liste..."
    // The tab "Toujours garder".
    win::TLabel LabelGarder;    // where the keep-list is
    win::TLabel LabelIgnorees;  // its lines that are not understood
    win::TListView ListeGarder;
    win::TButton ButtonAjouterDossier;  // "Ajouter un dossier..."
    win::TButton ButtonAjouterFichier;  // "Ajouter un fichier..."
    win::TButton ButtonRetirer;         // "Retirer"
    win::TEdit EditMotif;
    win::TButton ButtonAjouterMotif;  // "Ajouter un motif"
    // Under both tabs.
    win::TButton ButtonFermer;  // "Fermer"

    enum { kTabApercu = 0, kTabGarder = 1 };
    enum { kColumnEtape = 0, kColumnFichier = 1, kColumnTaille = 2 };

    TForm1& MainForm;
    // What the last preview found; its lines' Checked are the list's ticks.
    TPreviewList List;

    // Where the window's size is kept: apercu.ini beside the run's options
    // file, unless a test points elsewhere.
    std::string SettingsPath;
    // The keep-list's file: the run's, or garder.txt beside its options file.
    std::string KeepListPath() const;

    // The standard dialogs; tests put their own. Each fills in the path
    // chosen and answers false when the user cancelled.
    std::function<bool(std::wstring& file)> AskSaveFile;
    std::function<bool(std::wstring& folder)> AskFolder;
    std::function<bool(std::wstring& file)> AskFile;

    // Creation: the remembered size, centred, the first tab.
    void FormCreate() override;

    // The tray menu's "Aperçu...": shows the window on its first tab and,
    // unless a preview or a run is already under way, makes a new preview.
    void ShowPreview();
    // Makes a preview with the main window's run, the list filling as it goes.
    void RunPreview();
    bool Previewing() const { return previewing_; }
    // The list and its figures follow the preview at most once in this many
    // milliseconds (the run reports up to thirty times a second, and each
    // showing costs the list a repaint), and at its end.
    unsigned long FillIntervalMs = 100;
    // Shows List anew, in the order chosen, with its totals.
    void ShowList();

    // The order of the list: by step (the run's order, -1), or by one column,
    // ascending or not. A click on a header sorts by that column, a second
    // click the other way round.
    void SortBy(int column, bool ascending);
    void HeaderClick(int column);
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }

    // What a row of the list is: a line of List, a step's total or the
    // total of the whole.
    enum class TRowKind { Line, StepTotal, Total };
    TRowKind RowKind(int row) const;
    // The line (RowKind Line) or the step (StepTotal) of a row.
    size_t RowIndex(int row) const;
    int RowCount() const { return static_cast<int>(rows_.size()); }

    // Turns the ticks of rows (totals have none): all ticked when the first
    // line was not, all cleared otherwise.
    void ToggleRows(const std::vector<int>& rows);

    // Handlers.
    void ButtonArreterClick();
    void ButtonNettoyerClick();
    void ButtonGarderClick();
    void ButtonEnregistrerClick();
    void ButtonFermerClick();
    void ButtonAjouterDossierClick();
    void ButtonAjouterFichierClick();
    void ButtonAjouterMotifClick();
    void ButtonRetirerClick();
    void OngletsChange();

    // Reads the keep-list and shows it in its tab.
    void ShowKeepList();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Layout();
    void ShowTab(int tab);
    void UpdateButtons();
    void PreviewProgress();
    void BuildRows();
    void StepNamesUpToDate();
    void ShowFigures();
    // The text of a cell, as the list shows it.
    const wchar_t* Cell(int row, int column);
    // Takes lines out of List (flags by line), then shows it anew.
    void RemoveLines(const std::vector<bool>& out);
    // Reads the keep-list anew, applies a change and writes it back; false
    // (the user told why) when it could not be read or written.
    bool ChangeKeepList(const std::function<bool(TKeepList&)>& change,
                        const std::string& refused);
    void RememberSize();

    // The list's rows: a line's index; -1 - step for a step's total;
    // kTotalRow for the whole.
    static constexpr int32_t kTotalRow = INT32_MIN;
    std::vector<int32_t> rows_;
    std::vector<std::wstring> stepNames_;        // List.Steps, wide
    std::vector<TPreviewList::TTotals> stepTotals_;
    TPreviewList::TTotals total_;
    size_t counted_ = 0;  // the lines of the preview under way counted so far
    unsigned long lastFill_ = 0;
    std::wstring cell_;   // the last cell text made for the list
    int sortColumn_ = -1;
    bool ascending_ = true;
    bool previewing_ = false;

    TKeepList keep_;
    std::vector<std::wstring> keepKinds_, keepTexts_;
};

// The program's preview window, once it exists.
extern TFormApercu* FormApercu;
