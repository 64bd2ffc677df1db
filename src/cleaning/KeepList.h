#pragma once
// The keep-list: folders, files and file-name patterns that no step ever
// removes or moves, kept in garder.txt beside options.ini (UTF-8, one entry
// per line, "#" begins a comment, hand-editable).
//
// A line is:
// - a full local path ("X:\..."): a folder when it ends with "\" or names a
//   folder that is there, a file otherwise. A folder keeps everything under
//   it;
// - a name without "\", "/" or ":": a file-name pattern ("*.doc",
//   "important.txt"), matched like the run's patterns;
// - anything else is not understood: it is ignored and reported once.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TKeepList {
public:
    enum class TKind { Folder, File, Pattern };
    struct TEntry {
        TKind Kind;
        std::string Text;       // as written in the file (UTF-8)
        std::wstring Resolved;  // folders and files: the place resolved
                                // ("\\?\C:\...", links followed); patterns: the pattern
        std::wstring Spelled;   // folders and files: the place as written,
                                // full and with long names
    };
    // Larger than this, a keep-list is taken for damaged.
    static constexpr long long kMaxBytes = 4 * 1024 * 1024;

    // garder.txt beside the options file at `optionsPath`.
    static std::string PathBeside(const std::string& optionsPath);

    // Reads the file. A missing file is an empty list. False when the file
    // is there but cannot be read or is not UTF-8 text: then `error` holds a
    // French message naming the file, and the list must not be used.
    bool Load(const std::string& path, std::string* error = nullptr);
    // Writes the entries back (comments and lines not understood are kept).
    // False with a French message when it cannot be written.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // Adds an entry (a folder or file path, ANSI or wide, or a pattern);
    // false when it is not understood or already there.
    bool AddFolder(const std::wstring& folder);
    bool AddFile(const std::wstring& file);
    bool AddPattern(const std::string& pattern);
    void Remove(size_t index);

    const std::vector<TEntry>& Entries() const { return entries_; }
    // Lines of the file that were not understood (reported once).
    const std::vector<std::string>& Ignored() const { return ignored_; }
    bool Empty() const { return entries_.empty(); }

    // Whether a file (its exact "\\?\" path and its name) is kept.
    bool KeepsFile(const std::wstring& path, std::wstring_view name) const;
    // Whether a folder is kept (it, or a folder above it, is on the list).
    bool KeepsFolder(const std::wstring& folder) const;
    // Whether anything kept lies in the folder or under it (a folder that
    // holds something kept is not moved whole).
    bool KeepsSomethingUnder(const std::wstring& folder) const;

private:
    void Index();
    void IndexEntry(const TEntry& entry);
    bool UnderKeptFolder(const std::wstring& key) const;
    std::wstring ResolveFile(const std::wstring& full);
    enum class TAdded { Added, Duplicate, NotUnderstood };
    TAdded AddLine(const std::wstring& local, const std::string& text);
    // A folder named by lines being read: where it really is (empty when
    // it is not there) and what it holds (names by win::PathKey).
    struct TFolderView {
        std::wstring Resolved;
        std::unordered_map<std::wstring, unsigned long> Names;  // attributes
    };
    const TFolderView& ViewOf(const std::wstring& folder);
    static std::wstring LongSpelling(const std::wstring& full);

    std::vector<TEntry> entries_;
    // What the walker's paths are matched against (win::PathKey and
    // win::NameKey): files, folders, plain names and wildcard patterns.
    std::unordered_set<std::wstring> files_, folders_, names_;
    std::vector<std::wstring> wildcards_;
    std::unordered_map<std::wstring, TFolderView> views_;  // while reading
    mutable std::wstring probe_;  // what UnderKeptFolder looks up, without allocating
    std::vector<std::string> ignored_;
    std::vector<std::string> lines_;  // the file as read, for Save
};
