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
};

// One line read as an entry; false when it is not understood.
bool ParseSiteLine(std::string_view line, TKeptSites::TEntry& entry);

// The host of a site's data folder ("www.example.com", "::1" for an IPv6
// address), in lower case; empty when the name is no http(s) site's.
std::string FirefoxStorageHost(std::wstring_view folder);
std::string ChromiumIndexedDbHost(std::wstring_view folder);

}  // namespace browsers
