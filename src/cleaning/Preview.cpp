#include "cleaning/Preview.h"

#include "win/Files.h"

#include <cstdio>

const char* const kStepSbdr = "Sauvegardes de la base de registre";
const char* const kStepNetscape = "Traces de Netscape";
const char* const kStepOpera = "Traces d'Opera";
const char* const kStepTempFolders = "Sous-dossiers temporaires";
const char* const kStepTypedUrls = "Adresses tapées";
const char* const kStepFindHistory = "Historique des recherches";
const char* const kStepHistoryStore = "Historique des URL du système";
const char* const kStepUrlCache = "Cache des URL du système";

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

std::string PreviewListText(const TPreviewList& list) {
    std::string out;
    for (const TPreviewLine& l : list.Lines) {
        const std::string step = l.Step < list.Steps.size() ? list.Steps[l.Step] : std::string();
        out += win::NarrowUtf8(win::Widen(step));
        out += '\t';
        out += win::NarrowUtf8(l.Kind == TPreviewKind::Trace ? l.Text : win::WithoutLongPrefix(l.Path));
        out += '\t';
        out += std::to_string(l.Size);
        out += "\r\n";
    }
    return out;
}

namespace {

bool IsListLine(std::string_view line) {
    size_t tabs = 0, third = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            if (++tabs == 2) third = i + 1;
        } else if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    if (tabs != 2) return false;
    std::string_view number = line.substr(third);
    if (!number.empty() && number[0] == '-') {
        number.remove_prefix(1);
        if (number.empty()) return false;
    }
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool IsPreviewListText(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!IsListLine(line)) return false;
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return true;
}

std::string PreviewSizeText(int64_t bytes) {
    if (bytes < 0) return "?";
    if (bytes < 1024 * 1024) return std::to_string((bytes + 1023) / 1024) + " ko";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f Mo", static_cast<double>(bytes) / (1024.0 * 1024.0));
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}
