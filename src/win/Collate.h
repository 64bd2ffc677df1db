#pragma once
// The order in which the program sorts names for its French users, as the
// Windows file manager sorts file names:
// - alphabetical first, letters without regard to accents or case: "e",
//   "é", "E" and "É" are one letter there; "œ", "æ" and "ß" read as "oe",
//   "ae" and "ss"; an accent written as a combining mark after its letter
//   counts as the accented letter;
// - a run of digits is one number, compared by its value: "fichier2" comes
//   before "fichier10";
// - blanks, punctuation and symbols come before numbers, numbers before
//   letters, letters of other scripts after the Latin ones;
// - hyphens and apostrophes are passed over ("co-op" sorts with "coop", as
//   Windows' word sort does);
// - between names equal so far: accents, the one without first ("e" < "é"
//   < "è" < "ê" < "ë"), compared from the end of the name as French
//   dictionaries do ("cote" < "côte" < "coté" < "côté"); then lower case
//   before upper case ("zoe" < "Zoe"), two letters before their ligature
//   ("oe" < "œ"), more leading zeros first ("02" < "2"); then fewer hyphens
//   and apostrophes ("coop" < "co-op");
// - and names that all this finds equal, by their code units, so that two
//   different names are never equal and a sort is the same every time.
// A pure function: the same order on every system, whatever its locale.
#include <string_view>

namespace win {

// < 0, 0 or > 0 as `a` sorts before, with or after `b`. 0 only when they
// are the same text.
int CollateCompare(std::wstring_view a, std::wstring_view b);

// For std::sort and the like.
struct CollateLess {
    bool operator()(std::wstring_view a, std::wstring_view b) const {
        return CollateCompare(a, b) < 0;
    }
};

}  // namespace win
