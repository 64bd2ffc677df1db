#pragma once
// The journal of every real run, balayo.log beside options.ini: a header
// line with the date, the time and how the run was started, one line per
// file removed and per file that could not be removed (with the reason in
// French), one per step with its counts, and a closing line with the totals
// and the duration, written for a reader:
//   "fin : 11 fichiers effacés, 2 dossiers à la corbeille, 3,3 Mo, 0,4 s"
// (win/Numbers: thousands set apart by a no-break space, a decimal comma).
// UTF-8, each new file beginning with a byte order mark so that Notepad
// reads its accents; every line begins with the date and time in a fixed
// width ("2026-12-13 05:20:00.123"), then tab-separated fields. Past
// 1 Mo the journal becomes balayo.1.log (replacing the older one) and a new
// one begins; when it cannot (the journal held open by a viewer,
// balayo.1.log a folder...), it goes on in the same file and says so once.
// It is only ever written as itself: a journal that is a link, a link to
// nothing, a file with other names, a folder or a device is not written,
// and nothing is made where a link points. Writing it never stops a run: a
// journal that cannot be written is reported once, at the end.
#include "win/Handle.h"

#include <cstdint>
#include <string>

class TJournal {
public:
    static constexpr int64_t kRotateBytes = 1024 * 1024;

    // balayo.log beside the options file at `optionsPath`.
    static std::string PathBeside(const std::string& optionsPath);
    explicit TJournal(std::string path);
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // How a run was started, for the header.
    static constexpr const char* kByButton = "bouton";
    static constexpr const char* kByTray = "menu";
    static constexpr const char* kByStartup = "démarrage";
    static constexpr const char* kByCommandLine = "ligne de commande";
    static constexpr const char* kBySelection = "sélection de l'aperçu";

    void Begin(const std::string& startedBy);
    void Removed(const std::wstring& path, int64_t size);
    void NotRemoved(const std::wstring& path, const std::string& reason);
    void Moved(const std::wstring& folder, int64_t size);  // to the recycle bin
    void Step(const std::string& step, int files, int64_t bytes);
    // What a step that removes no file cleared (a list, a store, the
    // clipboard): how many of its items and what they are; and what it
    // left, and why.
    void Cleared(const std::string& step, int64_t count, const std::string& what);
    void Left(const std::string& step, int64_t count, const std::string& why);
    // A line of a list that the run read and did not understand (the
    // keep-list): the file, and the line as written (UTF-8).
    void Ignored(const std::string& file, const std::string& utf8Line);
    // The closing line: files removed, folders moved to the recycle bin,
    // bytes removed, and the run's duration.
    void End(int files, int folders, int64_t bytes, double seconds);
    // The same, with the folders that this journal was told of (Moved).
    void End(int files, int64_t bytes, double seconds);

    // Whether some line could not be written, and the French message that
    // says so (the first failure's reason).
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    // A line, after a renewal when the journal has passed its size.
    void Write(const std::wstring& line);
    // A line as it is, at the end of the open file.
    void Append(const std::wstring& line);
    void AppendBytes(const std::string& bytes);
    bool Open();
    void Close();
    bool Renew();
    void Fail(const std::string& what, const std::string& reason);
    std::string path_;
    std::string error_;
    win::UniqueFile file_;  // open from Begin to End
    int64_t size_ = 0;
    // A renewal failed in this run: the journal goes on in its file.
    bool renewFailed_ = false;
    // Folders moved to the recycle bin since Begin.
    int moved_ = 0;
};
