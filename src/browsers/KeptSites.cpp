/*
 * Reads and edits the list of kept sites, and answers whether a host, a cookie's host or a site's
 * data folder is kept. ParseSiteLine turns each line into an entry whose Key is the lower-case
 * domain or host, or for an address one form shared by all its spellings, so matching is a plain
 * string comparison. Load reads the file through ReadWhole and then Parse. Add and Remove change
 * entries_, keep origins_ in step with it, and record the pending lines in added_ and removed_.
 * Save replays those lines onto the file re-read from disk, writes it, then parses what it wrote.
 * A failed Load sets unreadable_, which blocks Add and Save.
 */
#include "browsers/KeptSites.h"

#include "browsers/TextFile.h"
#include "win/Files.h"
#include "win/OwnFile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace browsers {

namespace {

// The byte order mark: ReadWhole and Save leave it on the text so that it is written back, and it
// is skipped whenever lines are read.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Only ASCII letters are lowered; the bytes of multi-byte UTF-8 characters stay as they are, so an
// international name matches only in the form it is written.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Blanks are spaces and tabs only; an all-blank string gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string_view();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An empty string is not digits, so IsPort and the last-label test in IsDomain both refuse it.
bool IsDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "a.b.c.d", each 0 to 255 written without leading zeros (which some read
// as octal).
bool ParseIPv4(std::string_view s, uint8_t out[4]) {
    // Each pass takes the text up to the next dot, and the fourth pass takes the rest. So
    // "1.2.3.4.5" fails at its fourth part "4.5", and "1.2.3" fails when no third dot is found.
    for (int i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? s.find('.') : s.size();
        if (dot == std::string_view::npos) return false;
        const std::string_view part = s.substr(0, dot);
        // Three digits at most keeps stoi far from overflow. A part such as "08" or "010" is
        // refused rather than read one way or the other.
        if (!IsDigits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        const int v = std::stoi(std::string(part));
        if (v > 255) return false;
        out[i] = static_cast<uint8_t>(v);
        s = i < 3 ? s.substr(dot + 1) : std::string_view();
    }
    return true;
}

// Groups of one to four hex digits, "::" once for a run of zeros, an IPv4
// address as the last 32 bits.
bool ParseIPv6(std::string_view s, uint8_t out[16]) {
    // Groups before "::" go to head and groups after it go to tail; a second "::" is refused
    // below, so "1::2::3" fails.
    uint16_t head[8], tail[8];
    int nHead = 0, nTail = 0;
    bool gap = false;
    const size_t dbl = s.find("::");
    std::string_view parts[2] = {s, std::string_view()};
    if (dbl != std::string_view::npos) {
        gap = true;
        parts[0] = s.substr(0, dbl);
        parts[1] = s.substr(dbl + 2);
        if (parts[1].find("::") != std::string_view::npos) return false;
    }
    uint8_t v4[4];
    bool hasV4 = false;
    // Without "::" the whole text is parts[0]; with it, both halves are read.
    for (int p = 0; p < (gap ? 2 : 1); ++p) {
        std::string_view rest = parts[p];
        uint16_t* groups = p == 0 ? head : tail;
        int& n = p == 0 ? nHead : nTail;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view g = rest.substr(0, colon);
            const bool last = colon == std::string_view::npos;
            // A dotted last group is an IPv4 tail and stands for two groups. It is taken only
            // after "::" when there is one, or anywhere in a text without "::".
            if (last && g.find('.') != std::string_view::npos && (gap ? p == 1 : true)) {
                if (!ParseIPv4(g, v4)) return false;
                hasV4 = true;
                break;
            }
            if (g.empty() || g.size() > 4 || g.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
                return false;
            // Eight groups fill a half's array; a ninth cannot belong to an address.
            if (n >= 8) return false;
            groups[n++] = static_cast<uint16_t>(std::stoul(std::string(g), nullptr, 16));
            if (last) break;
            rest = rest.substr(colon + 1);
            if (rest.empty()) return false;  // a final single ":"
        }
    }
    // Example: "::1" has no head and the tail {1}, so total is 1. With "::" the total must leave
    // room for at least one zero group (7 at most); without it there must be exactly 8.
    const int total = nHead + nTail + (hasV4 ? 2 : 0);
    if (gap ? total > 7 : total != 8) return false;
    uint16_t all[8] = {};
    for (int i = 0; i < nHead; ++i) all[i] = head[i];
    const int tailStart = 8 - nTail - (hasV4 ? 2 : 0);
    for (int i = 0; i < nTail; ++i) all[tailStart + i] = tail[i];
    if (hasV4) {
        all[6] = static_cast<uint16_t>(v4[0] << 8 | v4[1]);
        all[7] = static_cast<uint16_t>(v4[2] << 8 | v4[3]);
    }
    // Each group becomes two bytes, high byte first, in the order the address is written.
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = static_cast<uint8_t>(all[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(all[i] & 0xFF);
    }
    return true;
}

// One key for every spelling of an address ("[::1]", "::1",
// "0:0:0:0:0:0:0:1"); empty when the host is no address.
std::string AddressKey(std::string_view host) {
    // The brackets come off first, so "[::1]" and "::1" give the same key.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    static const char kHex[] = "0123456789abcdef";
    uint8_t b[16];
    std::string key;
    // The "4:" and "6:" prefixes keep the two families apart. A v6 key is 32 lower-case hex
    // digits, so "::1" and "0:0:0:0:0:0:0:1" both give "6:" followed by 30 zeros and "01".
    if (ParseIPv4(host, b)) {
        key = "4:";
        for (int i = 0; i < 4; ++i) key += std::to_string(b[i]) + (i < 3 ? "." : "");
    } else if (host.find(':') != std::string_view::npos && ParseIPv6(host, b)) {
        key = "6:";
        for (uint8_t x : b) {
            key += kHex[x >> 4];
            key += kHex[x & 15];
        }
    }
    return key;
}

// Labels of letters, digits, "-" and "_" (1 to 63 each, 253 in all), not
// beginning or ending with "-"; the last one not all digits (that would be
// an address, or a broken one).
bool IsDomain(std::string_view s) {
    // The callers lower the text first; upper-case letters fail the character test here.
    if (s.empty() || s.size() > 253) return false;
    std::string_view last;
    size_t start = 0;
    for (;;) {
        const size_t dot = s.find('.', start);
        const std::string_view label = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
        last = label;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return !IsDigits(last);
}

bool IsPort(std::string_view s) {
    // At most five digits are passed to stoi, so "99999" is read and then refused by the range,
    // and "0" is refused too.
    return IsDigits(s) && s.size() <= 5 && std::stoi(std::string(s)) >= 1 && std::stoi(std::string(s)) <= 65535;
}

// `inner` is `outer` or a subdomain of it.
bool AtOrUnder(std::string_view inner, std::string_view outer) {
    if (inner.size() < outer.size() || inner.compare(inner.size() - outer.size(), outer.size(), outer) != 0)
        return false;
    return inner.size() == outer.size() || inner[inner.size() - outer.size() - 1] == '.';
}

// ASCII only: site folders are named after hosts, which are.
bool AsciiOf(std::wstring_view w, std::string& out) {
    out.clear();
    for (wchar_t c : w) {
        // A NUL or any character past "~" makes the name unusable; the callers then read no host
        // from the folder, and nothing of it is kept.
        if (c == 0 || c > 0x7E) return false;
        out += static_cast<char>(c);
    }
    return true;
}

bool IsWebScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// The list's file whole, its mark left on: false with why in French when it
// is there and cannot be read whole, or is not UTF-8 text. A missing file is
// an empty one.
bool ReadWhole(const std::wstring& path, std::string& text, std::string& why) {
    // The read is capped at kMaxBytes, and a missing file counts as an empty list.
    const TTextRead read = ReadTextFile(path, TKeptSites::kMaxBytes, text, &why);
    if (read == TTextRead::Missing) return true;
    if (read == TTextRead::CannotRead) return false;
    // The mark stays in `text`, but the checks look only at what follows it.
    const std::string_view body =
        std::string_view(text).substr(text.compare(0, 3, kUtf8Mark) == 0 ? 3 : 0);
    // A NUL or invalid UTF-8 makes the whole list unreadable rather than partly read, since
    // entries lost would mean cookies removed.
    if (body.find('\0') != std::string_view::npos) why = "il contient un caractère nul";
    else if (!IsUtf8Text(body)) why = "ce n'est pas du texte UTF-8";
    else return true;
    return false;
}

// The lines of a text, each with its own end ("\r\n", "\n", "\r", or none
// for a last line without one).
std::vector<std::pair<std::string, std::string>> SplitLines(std::string_view text) {
    // Unlike Parse, this treats "\r\n" as a single line end. Joining each line with its end gives
    // back the text exactly, and each line's text is the same as the line that Parse records as
    // written.
    std::vector<std::pair<std::string, std::string>> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(std::string(text.substr(start)), std::string());
            break;
        }
        const size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.emplace_back(std::string(text.substr(start, end - start)),
                           std::string(text.substr(end, endLength)));
        start = end + endLength;
    }
    return lines;
}

// The same site for the list: a domain with the same domain, or a host with
// the same host however written (with a port or not).
bool SameSite(const TKeptSites::TEntry& a, const TKeptSites::TEntry& b) {
    return (a.Kind == TKeptSites::TKind::Domain) == (b.Kind == TKeptSites::TKind::Domain) &&
           a.Key == b.Key;
}

// A line of the list in the program's own code page, for its messages.
std::string Shown(std::string_view utf8) { return win::Narrow(win::WidenUtf8(std::string(utf8))); }

}  // namespace

// Key comes from the lowered text and Text from the line as written. The line is tried as an
// address first, then as a host and port, then as a domain.
bool ParseSiteLine(std::string_view line, TKeptSites::TEntry& entry) {
    const std::string text = Lower(Trim(line));
    entry.Text = std::string(Trim(line));
    std::string_view s = text;
    if (s.empty()) return false;
    // An address alone, in brackets or not.
    entry.Key = AddressKey(s);
    if (!entry.Key.empty()) {
        entry.Kind = TKeptSites::TKind::Address;
        return true;
    }
    // A host and a port: "[v6]:port" or "name:port".
    std::string_view host, port;
    // A bare bracketed address was already taken above, so here "[" must begin a v6 host with a
    // port; any "]" not followed by ":" is refused.
    if (s.front() == '[') {
        const size_t close = s.find(']');
        if (close == s.npos || close + 1 >= s.size() || s[close + 1] != ':') return false;
        host = s.substr(0, close + 1);
        port = s.substr(close + 2);
    } else if (std::count(s.begin(), s.end(), ':') == 1) {
        host = s.substr(0, s.find(':'));
        port = s.substr(s.find(':') + 1);
    }
    if (!host.empty()) {
        // Example: "intranet:8080" gives the key "intranet", and "[::1]:8080" gives the v6 key of
        // ::1. The port is checked but not kept.
        if (!IsPort(port)) return false;
        entry.Key = AddressKey(host);
        if (entry.Key.empty() && IsDomain(host)) entry.Key = std::string(host);
        entry.Kind = TKeptSites::TKind::Host;
        // A host that is neither an address nor a domain, such as "a b" in "a b:80", is refused.
        return !entry.Key.empty();
    }
    // A domain, with the dot or "*." that a cookie or a pattern may give it.
    if (s.compare(0, 2, "*.") == 0) s.remove_prefix(2);
    else if (s.front() == '.') s.remove_prefix(1);
    if (!IsDomain(s)) return false;
    entry.Kind = TKeptSites::TKind::Domain;
    entry.Key = std::string(s);
    return true;
}

// A backslash is added only when it is missing, so the folder with or without its final "\" gives
// the same path.
std::wstring TKeptSites::PathIn(const std::wstring& folder) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path + L"sites-gardes.txt";
}

bool TKeptSites::Load(const std::wstring& path, std::string* error) {
    // The list is emptied before reading, so a failed Load leaves nothing kept. That Parse clears
    // unreadable_, which is why the flag is set only after it.
    Parse(std::string_view());
    std::string text, why;
    if (ReadWhole(path, text, why)) {
        Parse(text);
        return true;
    }
    unreadable_ = true;
    if (error)
        *error = "La liste des sites à garder " + win::Narrow(win::BarePath(path)) +
                 " ne peut pas être lue (" + why +
                 ")\xA0: aucun cookie et aucune donnée de site ne sont effacés. Corrigez-la ou retirez-la.";
    return false;
}

void TKeptSites::Parse(std::string_view text) {
    // Pending changes are dropped too: after a Parse the list is exactly the text read.
    entries_.clear();
    notUnderstood_.clear();
    origins_.clear();
    added_.clear();
    removed_.clear();
    unreadable_ = false;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A "\r\n" end yields an empty line between its two characters, which is skipped below.
        start = end + 1;
        // The whole line, with its comment and blanks, is what Save later looks for in the file
        // when this entry is removed.
        const std::string_view written = line;
        // "#" begins a comment, at the start of a line or after an entry.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        TEntry e;
        if (ParseSiteLine(line, e)) {
            entries_.push_back(std::move(e));
            origins_.push_back({std::string(written), false});
        } else if (std::find(notUnderstood_.begin(), notUnderstood_.end(), line) == notUnderstood_.end()) {
            notUnderstood_.emplace_back(line);
        }
    }
}

bool TKeptSites::Add(std::string_view rawLine, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (unreadable_)
        return refuse("La liste des sites à garder n'a pas pu être lue\xA0: elle ne peut pas être "
                      "changée ici. Corrigez-la ou retirez-la d'abord.");
    const std::string_view line = Trim(rawLine);
    // One line, as the file holds it: a line end would slip in another.
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return refuse("Un site s'écrit sur une seule ligne.");
    if (!IsUtf8Text(line)) return refuse("Ce site n'est pas du texte UTF-8.");
    // The comment stays with the line that is stored, but only the part before "#" must be a site.
    const std::string_view site = Trim(line.substr(0, line.find('#')));
    if (site.empty()) return refuse("Écrivez le site à garder (par exemple example.com).");
    TEntry e;
    if (!ParseSiteLine(site, e))
        return refuse("«\xA0" + Shown(site) +
                      "\xA0» n'est pas un site\xA0: écrivez un domaine (example.com), une "
                      "adresse IP (192.168.1.10) ou un hôte et son port (intranet:8080).");
    // Example: with ".example.com" listed, adding "*.example.com" is refused with the second
    // message, which names ".example.com": the keys are equal but the texts differ.
    for (const TEntry& listed : entries_)
        if (SameSite(listed, e))
            return refuse(listed.Text == e.Text
                              ? "«\xA0" + Shown(e.Text) + "\xA0» est déjà dans la liste."
                              : "«\xA0" + Shown(e.Text) + "\xA0» est déjà dans la liste, écrit «\xA0" +
                                    Shown(listed.Text) + "\xA0».");
    entries_.push_back(std::move(e));
    // The trimmed line, comment included, is what Save appends and what Remove looks for in
    // added_.
    origins_.push_back({std::string(line), true});
    added_.emplace_back(line);
    return true;
}

bool TKeptSites::Remove(size_t index) {
    if (index >= entries_.size()) return false;
    TOrigin& origin = origins_[index];
    // A line that Add put there was never written, so it only leaves added_ (Add pushed the same
    // text to both). A line read from the file is queued for Save to take out.
    if (origin.Added)
        added_.erase(std::find(added_.begin(), added_.end(), origin.Line));
    else
        removed_.push_back(origin.Line);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    origins_.erase(origins_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool TKeptSites::Save(const std::wstring& path, std::string* error) {
    const std::string name = win::Narrow(win::BarePath(path));
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // What could not be read is not known: writing would lose it.
    if (unreadable_)
        return fail("Impossible d'enregistrer la liste des sites à garder " + name +
                    "\xA0: elle n'a pas pu être lue, et elle n'est pas écrite par-dessus.");
    // With nothing to change, the file is not even read again.
    if (!Changed()) return true;
    // The file as it is now, which may have changed since it was read: the
    // changes go into it, and everything else of it stays.
    std::string text, why;
    if (!ReadWhole(path, text, why))
        return fail("Impossible d'enregistrer la liste des sites à garder " + name +
                    "\xA0: elle ne peut pas être lue (" + why + "), et elle n'est pas écrite par-dessus.");
    const bool mark = text.compare(0, 3, kUtf8Mark) == 0;
    auto lines = SplitLines(std::string_view(text).substr(mark ? 3 : 0));
    // Each removed line takes out the first line of the file that is written exactly the same, and
    // only that one. A line since edited or gone on disk matches nothing and stays as it is.
    for (const std::string& gone : removed_) {
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const auto& l) { return l.first == gone; });
        if (found != lines.end()) lines.erase(found);
    }
    // New lines end as the file's first line does (as Notepad writes, when
    // it has none).
    std::string end = "\r\n";
    // Example: a file whose first line ends in "\n" gets "\n" for its new lines. An empty file, or
    // one whose single line has no end, gets "\r\n".
    if (!lines.empty() && !lines.front().second.empty()) end = lines.front().second;
    // Without this, the first added line would join a last line that has no end.
    if (!lines.empty() && lines.back().second.empty() && !added_.empty()) lines.back().second = end;
    for (const std::string& line : added_) lines.emplace_back(line, end);
    std::string out = mark ? kUtf8Mark : "";
    for (const auto& [line, lineEnd] : lines) out += line + lineEnd;
    const win::TOwnFileResult r = win::WriteOwnFile(path, out);
    if (!r.Ok()) return fail(r.Message);
    // Reparsing what was written clears added_ and removed_, so Changed() is false and Entries()
    // follows the file. On any failure above they stay as they are for another Save.
    Parse(out);
    return true;
}

bool TKeptSites::KeepsHost(std::string_view rawHost) const {
    // An address host matches only Address and Host entries by key, so "[::1]" matches a listed
    // "0:0:0:0:0:0:0:1". A name matches a Domain entry at or above it, or a Host entry exactly.
    const std::string host = Lower(rawHost);
    const std::string address = AddressKey(host);
    for (const TEntry& e : entries_) {
        if (!address.empty()) {
            if (e.Kind != TKind::Domain && e.Key == address) return true;
        } else if (e.Kind == TKind::Domain ? AtOrUnder(host, e.Key) : e.Key == host) {
            return true;
        }
    }
    return false;
}

bool TKeptSites::KeepsCookieHost(std::string_view rawHost) const {
    std::string host = Lower(rawHost);
    // Stripping the leading dot of a domain cookie lets KeepsHost first treat ".example.com" as
    // the host example.com.
    const bool domainCookie = !host.empty() && host.front() == '.';
    if (domainCookie) host.erase(0, 1);
    if (host.empty()) return false;
    if (KeepsHost(host)) return true;
    // A host cookie, or a cookie for an address, goes no further: only a domain name can cover
    // other hosts.
    if (!domainCookie || !AddressKey(host).empty()) return false;
    // Sent to every host under its domain, kept ones among them.
    for (const TEntry& e : entries_)
        if (e.Kind != TKind::Address && AtOrUnder(e.Key, host)) return true;
    return false;
}

// Example: "http+++localhost+8080^userContextId=1" is "http" before "+++", loses its attributes at
// "^", then gives the host "localhost" and leaves "+8080", which must be a port.
std::string FirefoxStorageHost(std::wstring_view folder) {
    std::string name;
    if (!AsciiOf(folder, name)) return std::string();
    const size_t sep = name.find("+++");
    if (sep == std::string::npos || !IsWebScheme(Lower(name.substr(0, sep)))) return std::string();
    std::string rest = name.substr(sep + 3);
    rest = rest.substr(0, rest.find('^'));  // the origin's attributes
    std::string host;
    // Example: "https+++[++1]" gives the host "::1".
    if (!rest.empty() && rest.front() == '[') {
        // An IPv6 address, its ":" written "+".
        const size_t close = rest.find(']');
        if (close == std::string::npos) return std::string();
        host = rest.substr(1, close - 1);
        std::replace(host.begin(), host.end(), '+', ':');
        rest = rest.substr(close + 1);
    } else {
        host = rest.substr(0, rest.find('+'));
        // `rest` keeps what follows the host: nothing, or "+" and a port.
        rest = rest.substr(host.size());
    }
    if (!rest.empty() && (rest.front() != '+' || !IsPort(rest.substr(1)))) return std::string();
    return Lower(host);
}

std::string ChromiumIndexedDbHost(std::wstring_view folder) {
    std::string name;
    if (!AsciiOf(folder, name)) return std::string();
    for (const char* suffix : {".indexeddb.leveldb", ".indexeddb.blob"}) {
        const size_t n = std::char_traits<char>::length(suffix);
        // The size test leaves at least one character before the suffix.
        if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) {
            name.resize(name.size() - n);
            const size_t first = name.find('_'), last = name.rfind('_');
            // With a single "_", or with the first and last ones side by side, there is no host
            // between them.
            if (first == std::string::npos || last <= first + 1) return std::string();
            if (!IsWebScheme(Lower(name.substr(0, first))) || !IsDigits(name.substr(last + 1)))
                return std::string();
            std::string host = name.substr(first + 1, last - first - 1);
            if (!host.empty() && host.front() == '[' && host.back() == ']') {
                // An IPv6 address, its ":" written "_".
                host = host.substr(1, host.size() - 2);
                std::replace(host.begin(), host.end(), '_', ':');
            }
            // A host that contains "_" stays whole, since only the first and the last "_" are used
            // as separators.
            return Lower(host);
        }
    }
    return std::string();
}

bool TKeptSites::KeepsFirefoxStorage(std::wstring_view folder) const {
    const std::string host = FirefoxStorageHost(folder);
    // A name from which no host can be read is not kept.
    return !host.empty() && KeepsHost(host);
}

bool TKeptSites::KeepsChromiumIndexedDb(std::wstring_view folder) const {
    const std::string host = ChromiumIndexedDbHost(folder);
    return !host.empty() && KeepsHost(host);
}

}  // namespace browsers
