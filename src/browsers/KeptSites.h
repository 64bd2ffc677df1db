#pragma once
// The sites whose cookies and site data are kept: sites-gardes.txt beside
// the program (UTF-8, a byte order mark allowed, one site a line, "#"
// begins a comment). A line is:
// - a domain ("example.com", also written ".example.com" or
//   "*.example.com"): it keeps itself and every subdomain
//   ("www.example.com"), never a look-alike ("notexample.com"). Domains are
//   matched as written, without regard to case: an international name is
//   written in its "xn--" form, as the browsers store it;
// - an IP address (v4, or v6 with or without brackets): that host only;
// - a host and a port ("intranet:8080", "[::1]:8080"): that host only (on
//   any port: cookies have none).
// Anything else is not understood and reported once.
//
// A list that is there and cannot be read whole must not be taken for an
// empty one: the cookies of the sites it keeps would go. Load then fails,
// and the caller leaves every cookie and every site's data alone.
#include <string>
#include <string_view>
#include <vector>

namespace browsers {

class TKeptSites {
public:
    enum class TKind { Domain, Address, Host };
    struct TEntry {
        TKind Kind;
        std::string Text;  // the line as written, trimmed (UTF-8)
        std::string Key;   // the host in lower case; an address in one
                           // form for all its spellings
    };
    // Larger than this, the list is taken for damaged.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // sites-gardes.txt in the folder (with or without its final "\").
    static std::wstring PathIn(const std::wstring& folder);

    // Reads the file; a missing file keeps nothing. False when it is there
    // and cannot be read whole (held without sharing, a folder, a link that
    // leads nowhere, more than 1 Mo, a NUL, not UTF-8): the list is then
    // empty, `error` says so in French naming the file, and no cookie or
    // site data may be removed.
    bool Load(const std::wstring& path, std::string* error = nullptr);
    // Reads the lines of a UTF-8 text.
    void Parse(std::string_view text);

    // Editing, as the browsers window does it: the list changes here, and
    // Save writes the changes to the file. Add takes a line as the file
    // would have it (a comment after "#" allowed); it refuses, with why in
    // French, a line that is not a site, one that a site already listed
    // keeps the same way (".example.com" beside "example.com"), and
    // anything while the list could not be read.
    bool Add(std::string_view line, std::string* why = nullptr);
    // Takes out the entry at that place of Entries(), with its whole line.
    bool Remove(size_t index);
    // Whether Add or Remove changed the list since it was read or saved.
    bool Changed() const { return !added_.empty() || !removed_.empty(); }
    // Whether the last Load failed: such a list is never saved.
    bool Unreadable() const { return unreadable_; }
    // Writes the changes into the file as it is now on disk: its comments,
    // blank lines, lines not understood and line ends stay as they are, the
    // removed lines are taken out and the added ones put at its end. The
    // file is written whole into a new file moved over it. Without changes,
    // nothing is written. False with a French message naming the file when
    // the last Load failed, when the file now there cannot be read (it is
    // never written over), or when it cannot be written; the changes are
    // then still to save. After a save the list is the file's.
    bool Save(const std::wstring& path, std::string* error = nullptr);

    const std::vector<TEntry>& Entries() const { return entries_; }
    // Lines that are not understood, once each, as written (trimmed).
    const std::vector<std::string>& NotUnderstood() const { return notUnderstood_; }

    // Whether a site's data is kept: `host` as a URL has it ("www.example.com",
    // "127.0.0.1", "[::1]" or "::1").
    bool KeepsHost(std::string_view host) const;
    // Whether a cookie is kept, its host as the browsers store it (Firefox's
    // moz_cookies.host, Chromium's host_key): "www.example.com" for a cookie
    // of that host, ".example.com" for one sent to the domain and its
    // subdomains. A domain cookie sent to a kept site is kept too
    // (".example.com" when "www.example.com" is kept): without it the site
    // would forget the user.
    bool KeepsCookieHost(std::string_view host) const;
    // Whether a folder of a site's data is kept, by its name: Firefox's
    // storage\default ("https+++www.example.com^userContextId=1"), Chromium's
    // IndexedDB ("https_www.example.com_0.indexeddb.leveldb"). A name that
    // is no web site's is not kept.
    bool KeepsFirefoxStorage(std::wstring_view folder) const;
    bool KeepsChromiumIndexedDb(std::wstring_view folder) const;

private:
    std::vector<TEntry> entries_;
    std::vector<std::string> notUnderstood_;
    // For each entry, the line that it comes from as written (without its
    // end), and whether Add put it there.
    struct TOrigin {
        std::string Line;
        bool Added = false;
    };
    std::vector<TOrigin> origins_;
    // The changes not saved yet: the lines added, and the lines of the file
    // to take out (as written).
    std::vector<std::string> added_, removed_;
    bool unreadable_ = false;
};

// One line read as an entry; false when it is not understood.
bool ParseSiteLine(std::string_view line, TKeptSites::TEntry& entry);

// The host of a site's data folder ("www.example.com", "::1" for an IPv6
// address), in lower case; empty when the name is no http(s) site's.
std::string FirefoxStorageHost(std::wstring_view folder);
std::string ChromiumIndexedDbHost(std::wstring_view folder);

}  // namespace browsers
