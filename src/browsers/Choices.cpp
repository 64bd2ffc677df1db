/*
 * Loads and saves navigateurs.ini through one small INI reader, Lookup, which reads names without
 * regard to case and counts only the first section and the first key of a name. Load reads at most
 * kMaxBytes and refuses text that holds a NUL. For each section that BrowserSections lists and the
 * file holds, it builds a TBrowserChoice from Actif and the item keys. Save reads the file as it
 * is now, not the text that Load saw. It then sets only its own keys with WithProfileValue and
 * hands the whole text to WriteOwnFile.
 */
#include "browsers/Choices.h"

#include "browsers/BrowserTable.h"
#include "browsers/TextFile.h"
#include "win/Files.h"
#include "win/OwnFile.h"
#include "win/Profile.h"
#include "win/Win.h"

namespace browsers {

namespace {

// ItemKey indexes this array by TItem, so the keys must stay in the enum's order, one for each of
// its eight items.
constexpr const char* kItemKeys[kItemCount] = {"Cache",       "Cookies",         "Historique",
                                               "Session",     "Formulaires",     "DonneesDesSites",
                                               "MotsDePasse", "Compacter"};
constexpr const char* kActiveKey = "Actif";
// A byte order mark that an editor may put before the first section.
constexpr char kBom[] = "\xEF\xBB\xBF";

using win::SameProfileName;
using win::TrimmedProfileText;

// Finds the first section of the name; `value` gets its first key of the
// name when `key` is given. Returns whether the section (and the key) is
// there.
bool Lookup(const std::string& text, const std::string& section, const std::string* key,
            std::string* value) {
    bool inSection = false;
    size_t start = text.compare(0, 3, kBom) == 0 ? 3 : 0;
    while (start < text.size()) {
        // A CR or an LF ends a line; a CRLF pair leaves an empty line between them, which the next
        // check skips.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = TrimmedProfileText(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // Any later header ends the search, even another one with the same name, so a repeated
            // [Chrome] section is never read.
            if (inSection) return false;  // only the first section of a name counts
            const size_t close = line.find(']');
            const std::string name =
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            inSection = SameProfileName(TrimmedProfileText(name), TrimmedProfileText(section));
            if (inSection && !key) return true;
            continue;
        }
        if (!inSection) continue;
        const size_t eq = line.find('=');
        // The first key of the name returns at once, so a later duplicate key is ignored. A line
        // without "=" is skipped.
        if (eq == std::string::npos || !SameProfileName(TrimmedProfileText(line.substr(0, eq)), *key))
            continue;
        *value = TrimmedProfileText(line.substr(eq + 1));
        return true;
    }
    return false;
}

// A NUL points to UTF-16 or binary content.
bool IsText(const std::string& text) { return text.find('\0') == std::string::npos; }

std::string CannotRead(const std::wstring& path, const std::string& why) {
    return "Les choix des navigateurs " + win::Narrow(win::BarePath(path)) + " ne peuvent pas être lus (" +
           why + ")\xA0: les choix par défaut sont utilisés (le cache et l'historique).";
}

}  // namespace

const char* ItemKey(TItem item) { return kItemKeys[static_cast<size_t>(item)]; }

bool FindIniValue(const std::string& text, const std::string& section, const std::string& key,
                  std::string& value) {
    value.clear();
    // The value is cleared first, so a false result always leaves it empty.
    return Lookup(text, section, &key, &value);
}

std::wstring TBrowserChoices::PathIn(const std::wstring& folder) {
    std::wstring path = folder;
    // An empty folder gives the bare name, relative to the current directory.
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path + L"navigateurs.ini";
}

bool TBrowserChoices::Load(const std::wstring& path, std::string* error) {
    choices_.clear();
    std::string text, why;
    const TTextRead read = ReadTextFile(path, kMaxBytes, text, &why);
    // A missing file leaves choices_ empty, so For gives the defaults for every section.
    if (read == TTextRead::Missing) return true;
    if (read == TTextRead::Read && !IsText(text)) why = "ce n'est pas un fichier texte";
    if (read == TTextRead::CannotRead || !IsText(text)) {
        if (error) *error = CannotRead(path, why);
        return false;
    }
    for (const std::string& section : BrowserSections()) {
        // A section that the file does not hold gets no entry in the map.
        if (!Lookup(text, section, nullptr, nullptr)) continue;
        TBrowserChoice choice;
        std::string value;
        // Actif is false only for exactly "0": "oui" counts as active. The item keys need exactly
        // "0" or "1": "2" keeps the default.
        if (FindIniValue(text, section, kActiveKey, value)) choice.Active = value != "0";
        for (size_t i = 0; i < kItemCount; ++i)
            if (FindIniValue(text, section, kItemKeys[i], value) && (value == "0" || value == "1"))
                choice.Items[i] = value == "1";
        // The map is keyed by section, so Chrome, Chrome Beta, Chrome Dev and Chrome Canary share
        // one choice.
        choices_[section] = choice;
    }
    return true;
}

bool TBrowserChoices::Save(const std::wstring& path, std::string* error) const {
    // The file as it is now: what others keep in it ([Windows]) goes back
    // as it is. One that cannot be read is not written over.
    std::string text, why;
    const TTextRead read = ReadTextFile(path, kMaxBytes, text, &why);
    if (read == TTextRead::Read && !IsText(text)) why = "ce n'est pas un fichier texte";
    // Refusing here means that an unreadable or non-text file is never replaced by one that holds
    // only this program's keys.
    if (read == TTextRead::CannotRead || !IsText(text)) {
        if (error)
            *error = "Impossible d'enregistrer " + win::Narrow(win::BarePath(path)) + "\xA0: il ne peut pas être lu (" +
                     why + ").";
        return false;
    }
    // The mark stays in front; the sections are found after it.
    const bool bom = text.compare(0, 3, kBom) == 0;
    if (bom) text.erase(0, 3);
    // Only sections in the map are written: those loaded or set. Each gets Actif and all eight
    // item keys, even the ones still at their defaults.
    for (const auto& [section, choice] : choices_) {
        text = win::WithProfileValue(text, section, kActiveKey, choice.Active ? "1" : "0");
        for (size_t i = 0; i < kItemCount; ++i)
            text = win::WithProfileValue(text, section, kItemKeys[i], choice.Items[i] ? "1" : "0");
    }
    if (bom) text.insert(0, kBom);
    // On failure, the message from WriteOwnFile is passed on as it stands.
    const win::TOwnFileResult r = win::WriteOwnFile(path, text);
    if (!r.Ok()) {
        if (error) *error = r.Message;
        return false;
    }
    return true;
}

TBrowserChoice TBrowserChoices::For(const std::string& section) const {
    const auto found = choices_.find(section);
    // An unknown section gets a default-constructed choice: active, with the cache and the history
    // set.
    return found == choices_.end() ? TBrowserChoice() : found->second;
}

void TBrowserChoices::Set(const std::string& section, const TBrowserChoice& choice) {
    choices_[section] = choice;
}

}  // namespace browsers
