#pragma once
// The clipboard, as the program names and empties it.
#include "win/Win.h"

#include <string>
#include <vector>

namespace win {

// What the clipboard holds, as far as the program can name it.
enum class TClipboardKind {
    Empty,     // nothing
    Named,     // only formats that the program knows (Description says what)
    Unnamed,   // a format that the program does not know, or none of the
               // standard ones: it is left as it is
    Closed,    // another program holds it open: nothing can be said
};

struct TClipboardContent {
    TClipboardKind Kind = TClipboardKind::Empty;
    std::string Description;  // "texte", "image", "fichiers", joined by ", "
};

// Whether a format of the clipboard is one that the program can name, and
// its word ("texte"...); empty for the formats that only go with another
// (the locale, the text in other code pages) and for unknown ones (then
// `known` is false).
std::string ClipboardFormatWord(UINT format, const std::wstring& registeredName, bool* known);

// Opens the clipboard, reads its formats and closes it.
TClipboardContent ReadClipboard();
// Empties the clipboard; true when the system did.
bool EmptyClipboardNow();

}  // namespace win
