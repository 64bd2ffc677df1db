#include "cleaning/Preview.h"

#include "win/Files.h"
#include "win/Numbers.h"

const char* const kStepSbdr = "Sauvegardes de la base de registre";
const char* const kStepNetscape = "Traces de Netscape";
const char* const kStepOpera = "Traces d'Opera";
const char* const kStepTempFolders = "Sous-dossiers temporaires";
const char* const kStepTypedUrls = "Adresses tapées";
const char* const kStepFindHistory = "Historique des recherches";
const char* const kStepHistoryStore = "Historique des URL du système";
const char* const kStepUrlCache = "Cache des URL du système";
const char* const kStepRecycleBin = "Corbeille";
const char* const kStepExplorerLists = "Listes de l'Explorateur";
const char* const kStepClipboard = "Presse-papiers";

size_t TPreviewList::StepIndex(const std::string& name) {
    for (size_t i = 0; i < Steps.size(); ++i)
        if (Steps[i] == name) return i;
    Steps.push_back(name);
    return Steps.size() - 1;
}

void TPreviewList::Clear() {
    Steps.clear();
    Lines.clear();
}

TPreviewList::TTotals TPreviewList::Totals(size_t step) const {
    TTotals t;
    for (const TPreviewLine& l : Lines) {
        if (step != Steps.size() && l.Step != step) continue;
        if (l.Kind == TPreviewKind::Trace) continue;
        ++t.Files;
        t.Bytes += l.Size;
    }
    return t;
}

namespace {

// The saved list's first bytes, in UTF-8 whatever the code page: the byte
// order mark that tells Notepad it is UTF-8, then the column names.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kListHeader = "Coch\xC3\xA9\t\xC3\x89tape\tFichier\tTaille";
constexpr std::string_view kTicked = "oui", kUnticked = "non";

// Whether `line` is `fields` tab-separated texts, the last one a number or
// nothing, negative only when `negative`, with no other control character.
bool IsListLine(std::string_view line, size_t fields, bool negative) {
    size_t tabs = 0, last = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            if (++tabs == fields - 1) last = i + 1;
        } else if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    if (tabs != fields - 1) return false;
    std::string_view number = line.substr(last);
    if (negative && !number.empty() && number[0] == '-') {
        number.remove_prefix(1);
        if (number.empty()) return false;
    }
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

// A line of the list as it is saved now: "oui" or "non", then the three
// fields of an older list's line, the number never negative.
bool IsTickedListLine(std::string_view line) {
    const std::string_view tick = line.substr(0, line.find('\t'));
    return (tick == kTicked || tick == kUnticked) && IsListLine(line, 4, false);
}

}  // namespace

std::string PreviewListText(const TPreviewList& list) {
    std::string out(kUtf8Mark);
    out += kListHeader;
    out += "\r\n";
    for (const TPreviewLine& l : list.Lines) {
        const std::string step = l.Step < list.Steps.size() ? list.Steps[l.Step] : std::string();
        out += l.Checked ? kTicked : kUnticked;
        out += '\t';
        out += win::NarrowUtf8(win::Widen(step));
        out += '\t';
        out += win::NarrowUtf8(l.Kind == TPreviewKind::Trace ? l.Text : win::WithoutLongPrefix(l.Path));
        out += '\t';
        if (l.Size >= 0) out += std::to_string(l.Size);  // a count not known stays empty
        out += "\r\n";
    }
    return out;
}

bool IsPreviewListText(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
    // A list saved now begins with its column names, and each line with its
    // tick; an older one has neither.
    bool ticked = false;
    for (bool first = true; !bytes.empty(); first = false) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first && line == kListHeader)
            ticked = true;
        else if (!(ticked ? IsTickedListLine(line) : IsListLine(line, 3, true)))
            return false;
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return true;
}

std::string PreviewSizeText(int64_t bytes) {
    return win::SizeText(bytes);
}
