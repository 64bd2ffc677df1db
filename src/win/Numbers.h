#pragma once
// Numbers, sizes and counts as the program writes them for its French users,
// in one place: the windows, the journal and the saved list all go through
// here.
//
// - Thousands are set apart by a no-break space (U+00A0): "20 001". It is
//   byte 0xA0 in the program's ANSI code page (1252), which these functions
//   return; a UTF-8 file gets C2 A0 through win::NarrowUtf8(win::Widen(...)).
//   No-break, so that a number is never cut at the end of a line; U+00A0
//   rather than the narrow U+202F, which code page 1252 lacks and older
//   fonts do not draw. Numbers from 1 000 up are grouped.
// - The decimal mark is a comma: "3,3 Mo".
// - One rounding rule: to the nearest, and a value exactly halfway goes up
//   ("half up": 3,25 Mo gives "3,3 Mo", 1 536 o gives "2 ko"). Sizes are
//   rounded on whole bytes, with no floating point.
// - Sizes count 1 ko as 1 024 o, as Windows does: under 1 024 o in octets
//   ("0 o", "512 o", "1 023 o"), then whole kilo-octets ("12 ko"), then one
//   decimal ("3,3 Mo", "1,2 Go", "1,0 To"). A value that rounds up to 1 024 of
//   its unit is written in the next one (1 048 575 o gives "1,0 Mo").
// - A number and its unit or noun are separated by an ordinary space.
// - A count takes its noun in the singular for 0 and 1, as French does
//   ("0 fichier", "1 fichier", "2 fichiers").
// - What is not known (a negative size or count) is written as nothing: "".
#include <cstdint>
#include <string>
#include <string_view>

namespace win {

// The thousands separator, in code page 1252: a no-break space.
constexpr char kThousandsSeparator = '\xA0';
constexpr char kDecimalMark = ',';

// "0", "999", "1 000", "20 001", "-1 234".
std::string IntegerText(int64_t value);

// A size in bytes: "512 o", "12 ko", "3,3 Mo"; "" for a negative size.
std::string SizeText(int64_t bytes);

// A count with its noun, singular or plural: "1 fichier", "20 001 fichiers";
// "" for a negative count. The noun may be a phrase ("fichier effacé",
// "fichiers effacés").
std::string CountText(int64_t count, std::string_view singular, std::string_view plural);

// A duration in seconds, with one decimal: "0,4 s", "1 234,5 s"; rounded to
// the millisecond first, then to the tenth. "" for a negative duration or
// one that is not a number.
std::string SecondsText(double seconds);

}  // namespace win
