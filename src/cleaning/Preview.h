#pragma once
// What a preview found: every file that a real run would remove, every
// temporary subfolder that it would move to the recycle bin, and one line for
// each step that would clear something else (registry lists, the history
// store, the URL cache), grouped by step in the order of the run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TPreviewKind {
    File,    // a file that the run would remove
    Folder,  // a temporary subfolder that the run would move to the recycle bin
    Trace,   // a step that clears registry values or entries of a store
};

// The trace steps that a preview shows as one line each.
enum class TTraceStep {
    None,
    TypedUrls,      // the typed addresses (registry values)
    FindHistory,    // the find-files history (registry values)
    HistoryStore,   // the system's URL history store
    UrlCache,       // the system's URL cache (entries)
    RecycleBin,     // the user's recycle bins (items)
    RunMru,         // Explorer's lists (registry values): the Run box,
    TypedPaths,     // the address bar,
    WordWheelQuery, // the searches,
    OpenSaveMru,    // the files of the open and save dialogs,
    LastVisitedMru, // the folders of those dialogs,
    RecentDocs,     // the recent documents
    Clipboard,      // the clipboard
    BrowserDatabases,  // a browser profile's databases (rows): the line's
                       // Path is the profile's folder
};

struct TPreviewLine {
    TPreviewKind Kind = TPreviewKind::File;
    size_t Step = 0;           // index in TPreviewList::Steps
    std::wstring Path;         // files and folders: the exact path ("\\?\C:\...")
    std::wstring Text;         // what the list shows: the path without its
                               // "\\?\", or what the step would clear
    int64_t Size = 0;          // files: bytes; folders: bytes of all they hold;
                               // traces: how many values or entries (-1: unknown)
    TTraceStep Trace = TTraceStep::None;
    bool Checked = true;
    // What the line was seen as, for a selection to tell whether it changed
    // since: a file's last write (a FILETIME); a folder's content, a digest
    // of the names, sizes and times of everything it holds.
    int64_t WriteTime = 0;
    uint64_t Content = 0;
    // A file of the pattern sweep: the pattern that it matched (the first
    // of the sweep's patterns that it matches); empty for other lines.
    std::string Pattern;
};

struct TPreviewList {
    // Step names (ANSI, as the run names its steps), in the order found.
    std::vector<std::string> Steps;
    std::vector<TPreviewLine> Lines;

    // The step's index, added when new.
    size_t StepIndex(const std::string& name);
    void Clear();

    struct TTotals {
        size_t Files = 0;  // file and folder lines
        int64_t Bytes = 0;
    };
    // Of one step, and of the whole (step == Steps.size()).
    TTotals Totals(size_t step) const;
    TTotals Totals() const { return Totals(Steps.size()); }
};

// The list as "Enregistrer la liste..." and "balayo.exe apercu" save it, to
// be read in Notepad or a spreadsheet: UTF-8 with a byte order mark, a first
// line of column names ("Coché TAB Étape TAB Fichier TAB Taille"), then one
// line per entry: "oui" or "non" (ticked or not), the step, the path (for a
// trace line, what it clears), and the size in bytes (for a trace line, the
// count of values or entries; empty when not known); each line ended by
// CR LF.
std::string PreviewListText(const TPreviewList& list);

// Whether a file's bytes are such a list, so that a new one may replace it,
// after an optional UTF-8 byte order mark:
// - as saved now: the line of column names, then lines of "oui or non TAB
//   text TAB text TAB number" (the number may be empty);
// - as saved by older versions: lines of "text TAB text TAB number" (the
//   number may be empty, or negative for a count not known);
// - or empty.
// Lines end with CR LF or LF, the last one maybe not ended; no other control
// character. Anything else is some other file.
bool IsPreviewListText(std::string_view bytes);

// "512 o", "12 ko", "3,4 Mo": a size as the preview shows it (win::SizeText).
std::string PreviewSizeText(int64_t bytes);

// The names of the steps that have no step text of their own in a run.
extern const char* const kStepSbdr;          // registry backup cabinets
extern const char* const kStepNetscape;
extern const char* const kStepOpera;
extern const char* const kStepTempFolders;   // temporary subfolders
extern const char* const kStepTypedUrls;
extern const char* const kStepFindHistory;
extern const char* const kStepHistoryStore;
extern const char* const kStepUrlCache;
extern const char* const kStepRecycleBin;
extern const char* const kStepExplorerLists;
extern const char* const kStepClipboard;
