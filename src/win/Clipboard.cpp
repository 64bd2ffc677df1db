#include "win/Clipboard.h"

#include "win/Handle.h"

namespace win {

namespace {

// The clipboard open for the object's life; Open() false when another
// program holds it.
class TOpenClipboard {
public:
    TOpenClipboard() {
        // Another program may hold it for a moment: a few tries.
        for (int i = 0; i < 5 && !open_; ++i) {
            open_ = ::OpenClipboard(nullptr) != FALSE;
            if (!open_) ::Sleep(20);
        }
    }
    ~TOpenClipboard() {
        if (open_) ::CloseClipboard();
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool Open() const { return open_; }

private:
    bool open_ = false;
};

// The registered formats that go with the standard ones the program names:
// the shell's and the browsers' companions of a text, a picture or files.
struct TRegisteredWord {
    const wchar_t* Name;
    const char* Word;
};
constexpr TRegisteredWord kRegistered[] = {
    {L"HTML Format", "texte"},
    {L"Rich Text Format", "texte"},
    {L"UniformResourceLocator", "texte"},
    {L"UniformResourceLocatorW", "texte"},
    {L"PNG", "image"},
    {L"FileName", "fichiers"},
    {L"FileNameW", "fichiers"},
    {L"Shell IDList Array", "fichiers"},
    {L"Preferred DropEffect", ""},
};

}  // namespace

std::string ClipboardFormatWord(UINT format, const std::wstring& registeredName, bool* known) {
    *known = true;
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return "texte";
    case CF_OEMTEXT:
    case CF_LOCALE:
        return std::string();  // what the system makes beside a text
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5:
    case CF_METAFILEPICT:
    case CF_ENHMETAFILE:
    case CF_TIFF:
        return "image";
    case CF_PALETTE:
        return std::string();
    case CF_HDROP:
        return "fichiers";
    case CF_WAVE:
    case CF_RIFF:
        return "son";
    default:
        break;
    }
    if (format >= 0xC000 && format <= 0xFFFF && !registeredName.empty())
        for (const TRegisteredWord& r : kRegistered)
            if (registeredName == r.Name) return r.Word;
    *known = false;
    return std::string();
}

TClipboardContent ReadClipboard() {
    TClipboardContent content;
    TOpenClipboard clipboard;
    if (!clipboard.Open()) {
        content.Kind = TClipboardKind::Closed;
        return content;
    }
    bool any = false, standard = false, unknown = false;
    for (UINT f = ::EnumClipboardFormats(0); f; f = ::EnumClipboardFormats(f)) {
        any = true;
        wchar_t name[256] = {};
        if (f >= 0xC000) ::GetClipboardFormatNameW(f, name, 256);
        bool known = false;
        const std::string word = ClipboardFormatWord(f, name, &known);
        if (!known) unknown = true;
        if (known && f < 0xC000) standard = true;
        if (!word.empty() && content.Description.find(word) == std::string::npos)
            content.Description += (content.Description.empty() ? "" : ", ") + word;
    }
    if (!any)
        content.Kind = TClipboardKind::Empty;
    else if (unknown || !standard)
        content.Kind = TClipboardKind::Unnamed;
    else
        content.Kind = TClipboardKind::Named;
    return content;
}

bool EmptyClipboardNow() {
    TOpenClipboard clipboard;
    return clipboard.Open() && ::EmptyClipboard();
}

}  // namespace win
