#pragma once
// Reading a whole text file that the program only reads: a browser's index,
// navigateurs.ini, sites-gardes.txt. What stands at the path is read whole
// or not at all, so that a half-read file is never taken for the file.
#include <cstddef>
#include <string>
#include <string_view>

namespace browsers {

enum class TTextRead {
    Read,        // the bytes are the whole file
    Missing,     // nothing is there
    CannotRead,  // something is there that cannot be read whole: `why` says
                 // what, in French ("c'est un dossier", "il dépasse 1,0 Mo")
};

// Opens the file sharing it for reading only (a file that another program
// holds without sharing, or is writing, is not read), on disk only (no
// device or pipe), and reads at most `limit` bytes. A link that leads
// nowhere is not "missing": what the user meant to be there is unknown.
TTextRead ReadTextFile(const std::wstring& path, size_t limit, std::string& bytes,
                       std::string* why = nullptr);

// Whether the bytes are UTF-8 (an empty text is).
bool IsUtf8Text(std::string_view text);

}  // namespace browsers
