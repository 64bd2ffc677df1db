#pragma once
// The preview window ("Aperçu"): a normal window of the system, resizable,
// with two tabs.
//
// - "Aperçu" lists what a cleaning run would remove, found by the
//   program's run in its preview mode (which removes nothing): under a
//   heading for each step, one line per file, per temporary subfolder and
//   per step that clears something else, under the columns "Nom",
//   "Dossier", "Taille" and "Motif" (the pattern that found a file of the
//   sweep), with a total line for each step and one for the whole, of the
//   lines ticked. Each line has a check box, ticked at first; "Nettoyer la
//   sélection" has the run remove what is ticked and still as it was
//   listed, its progress shown as it goes, and "Arrêter" ends it. The list
//   is virtual: it holds only row numbers and asks for each cell as it draws
//   it, so a hundred thousand lines fill, sort and scroll at once. Which
//   rows it shows, in which order, with which totals, is TPreviewRows
//   (app/PreviewRows.h).
// - "Toujours garder" edits the keep-list (garder.txt beside the options
//   file): folders, files and patterns that no step ever removes.
//
// Made hidden at start, after the other windows, and kept until the end. It
// knows nothing of the main window: it is given the run and a way to lend
// its showing (TPreviewWindowLinks), which the tray menu's "Aperçu..."
// calls. Its size is remembered in apercu.ini beside the options file (the
// options file's writer rewrites that file whole, so it keeps nothing else).
#include "app/PreviewRows.h"
#include "cleaning/CleaningRun.h"
#include "cleaning/KeepList.h"
#include "cleaning/Preview.h"
#include "win/Controls.h"
#include "win/ListView.h"

#include <functional>
#include <string>
#include <vector>

// What the preview window uses of the rest of the program.
struct TPreviewWindowLinks {
    // The run that makes the previews and cleans the selection; its paths
    // say where the options, the keep-list and the journal are.
    TCleaningRun& Run;
    // Called with the way to show the window and make a preview when it is
    // made, and with nullptr when it goes.
    std::function<void(std::function<void()> showPreview)> BindShow;
};

class TFormApercu : public win::TForm {
public:
    explicit TFormApercu(TPreviewWindowLinks links);
    ~TFormApercu() override;

    // Controls, in creation (and tab) order.
    win::TTabControl Onglets;  // "Aperçu", "Toujours garder"
    // The tab "Aperçu".
    win::TLabel LabelEtape;        // the run's step, then what the list shows
    win::TLabel LabelProgression;  // how much was found, what is ticked
    win::TButton ButtonArreter;    // "Arrêter": ends the preview or the cleaning under way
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
    win::TLabel LabelMotif;             // what EditMotif is for
    win::TEdit EditMotif;
    win::TButton ButtonAjouterMotif;  // "Ajouter un motif"
    // Under both tabs.
    win::TButton ButtonFermer;  // "Fermer"

    enum { kTabApercu = 0, kTabGarder = 1 };
    enum {
        kColumnNom = TPreviewRows::kColumnNom,
        kColumnDossier = TPreviewRows::kColumnDossier,
        kColumnTaille = TPreviewRows::kColumnTaille,
        kColumnMotif = TPreviewRows::kColumnMotif,
    };

    // The run that makes the previews.
    TCleaningRun& Run;
    // What the last preview found; its lines' Checked are the list's ticks.
    TPreviewList List;

    // Where the window's size is kept: apercu.ini beside the run's options
    // file, unless a test points elsewhere.
    std::string SettingsPath;
    // The keep-list's file: the run's, or garder.txt beside its options file.
    std::string KeepListPath() const;

    // The standard dialogs; tests put their own. Each fills in the path
    // chosen and answers false when the user cancelled. AskFile opens in
    // `folder`: the user's documents.
    std::function<bool(std::wstring& file)> AskSaveFile;
    std::function<bool(std::wstring& folder)> AskFolder;
    std::function<bool(const std::wstring& folder, std::wstring& file)> AskFile;

    // Creation: the remembered size, centred, the first tab.
    void FormCreate() override;

    // The tray menu's "Aperçu...": shows the window on its first tab and,
    // unless a preview or a run is already under way, makes a new preview.
    void ShowPreview();
    // Makes a preview with the run, the list filling as it goes.
    void RunPreview();
    bool Previewing() const { return previewing_; }
    // Whether "Nettoyer la sélection" is under way.
    bool Cleaning() const { return cleaning_; }
    // The list and its figures follow the preview at most once in this many
    // milliseconds (the run reports up to thirty times a second, and each
    // showing costs the list a repaint), and at its end.
    unsigned long FillIntervalMs = 100;
    // Shows List anew, in the order chosen, with its totals.
    void ShowList();

    // The order of the list inside each step: the run's (-1), or by one
    // column, ascending or not. A click on a header sorts by that column, a
    // second click the other way round, a third goes back to the run's order
    // (the header then shows no arrow).
    void SortBy(int column, bool ascending);
    void HeaderClick(int column);
    int SortColumn() const { return rows_.SortColumn(); }
    bool SortAscending() const { return rows_.SortAscending(); }

    // What each row of the list is, in the order shown.
    const TPreviewRows& Rows() const { return rows_; }
    int RowCount() const { return rows_.Count(); }

    // Turns the ticks of rows (headings and totals have none): all ticked
    // when the first line was not, all cleared otherwise. The totals follow.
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
    void SelectionProgress();
    void StepNamesUpToDate();
    void ShowFigures();
    // The text of a cell, as the list shows it.
    const wchar_t* Cell(int row, int column);
    // Takes lines out of List (flags by line), then shows it anew.
    void RemoveLines(const std::vector<bool>& out);
    // Reads the keep-list anew, applies a change and writes it back; false
    // (the user told why) when it could not be read or written.
    bool ChangeKeepList(const std::function<bool(TKeepList&)>& change,
                        const std::function<std::string()>& refused);
    void RememberSize();

    const std::function<void(std::function<void()>)> bindShow_;
    TPreviewRows rows_;
    std::vector<std::wstring> stepNames_;  // List.Steps, wide
    unsigned long lastFill_ = 0;
    std::wstring cell_;  // the last cell text made for the list
    bool previewing_ = false;
    bool cleaning_ = false;
    size_t cleaningLines_ = 0;  // the lines ticked when the cleaning began

    TKeepList keep_;
    std::vector<std::wstring> keepKinds_, keepTexts_;
};

// The program's preview window, once it exists.
extern TFormApercu* FormApercu;
