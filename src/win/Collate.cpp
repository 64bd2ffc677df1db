#include "win/Collate.h"

#include <array>
#include <cstdint>
#include <string>

namespace win {

namespace {

// What sets two letters of one base apart, in the order that they sort
// (the order of the common Unicode collation: acute, grave, breve,
// circumflex, caron, ring, diaeresis...).
enum Accent : uint8_t {
    kNone,
    kAcute,
    kGrave,
    kBreve,
    kCircumflex,
    kCaron,
    kRing,
    kDiaeresis,
    kDoubleAcute,
    kTilde,
    kDotAbove,
    kStroke,
    kCedilla,
    kOgonek,
    kMacron,
    kOtherMark,
};

// Primary weights, by kind: what comes first in a sort.
enum Kind : uint32_t {
    kSymbol = 1u << 24,  // blanks, punctuation, symbols, by code point
    kNumber = 2u << 24,  // a run of digits, by its value
    kLetter = 3u << 24,  // a Latin letter, by its base letter
    kOther = 4u << 24,   // anything else, by code point (cased scripts folded)
};

// The accented Latin letters of Latin-1 and Latin Extended-A (all of code
// page 1252's among them): upper case, lower case, base letter, accent.
// 0 where a case has no letter of its own.
struct AccentedLetter {
    wchar_t upper, lower;
    char base;
    Accent accent;
};
constexpr AccentedLetter kAccented[] = {
    {0x00C0, 0x00E0, 'a', kGrave},      {0x00C1, 0x00E1, 'a', kAcute},
    {0x00C2, 0x00E2, 'a', kCircumflex}, {0x00C3, 0x00E3, 'a', kTilde},
    {0x00C4, 0x00E4, 'a', kDiaeresis},  {0x00C5, 0x00E5, 'a', kRing},
    {0x00C7, 0x00E7, 'c', kCedilla},    {0x00C8, 0x00E8, 'e', kGrave},
    {0x00C9, 0x00E9, 'e', kAcute},      {0x00CA, 0x00EA, 'e', kCircumflex},
    {0x00CB, 0x00EB, 'e', kDiaeresis},  {0x00CC, 0x00EC, 'i', kGrave},
    {0x00CD, 0x00ED, 'i', kAcute},      {0x00CE, 0x00EE, 'i', kCircumflex},
    {0x00CF, 0x00EF, 'i', kDiaeresis},  {0x00D0, 0x00F0, 'd', kStroke},
    {0x00D1, 0x00F1, 'n', kTilde},      {0x00D2, 0x00F2, 'o', kGrave},
    {0x00D3, 0x00F3, 'o', kAcute},      {0x00D4, 0x00F4, 'o', kCircumflex},
    {0x00D5, 0x00F5, 'o', kTilde},      {0x00D6, 0x00F6, 'o', kDiaeresis},
    {0x00D8, 0x00F8, 'o', kStroke},     {0x00D9, 0x00F9, 'u', kGrave},
    {0x00DA, 0x00FA, 'u', kAcute},      {0x00DB, 0x00FB, 'u', kCircumflex},
    {0x00DC, 0x00FC, 'u', kDiaeresis},  {0x00DD, 0x00FD, 'y', kAcute},
    {0x0178, 0x00FF, 'y', kDiaeresis},  {0x0100, 0x0101, 'a', kMacron},
    {0x0102, 0x0103, 'a', kBreve},      {0x0104, 0x0105, 'a', kOgonek},
    {0x0106, 0x0107, 'c', kAcute},      {0x0108, 0x0109, 'c', kCircumflex},
    {0x010A, 0x010B, 'c', kDotAbove},   {0x010C, 0x010D, 'c', kCaron},
    {0x010E, 0x010F, 'd', kCaron},      {0x0110, 0x0111, 'd', kStroke},
    {0x0112, 0x0113, 'e', kMacron},     {0x0114, 0x0115, 'e', kBreve},
    {0x0116, 0x0117, 'e', kDotAbove},   {0x0118, 0x0119, 'e', kOgonek},
    {0x011A, 0x011B, 'e', kCaron},      {0x011C, 0x011D, 'g', kCircumflex},
    {0x011E, 0x011F, 'g', kBreve},      {0x0120, 0x0121, 'g', kDotAbove},
    {0x0122, 0x0123, 'g', kCedilla},    {0x0124, 0x0125, 'h', kCircumflex},
    {0x0126, 0x0127, 'h', kStroke},     {0x0128, 0x0129, 'i', kTilde},
    {0x012A, 0x012B, 'i', kMacron},     {0x012C, 0x012D, 'i', kBreve},
    {0x012E, 0x012F, 'i', kOgonek},     {0x0130, 0, 'i', kDotAbove},
    {0, 0x0131, 'i', kOtherMark},       {0x0134, 0x0135, 'j', kCircumflex},
    {0x0136, 0x0137, 'k', kCedilla},    {0x0139, 0x013A, 'l', kAcute},
    {0x013B, 0x013C, 'l', kCedilla},    {0x013D, 0x013E, 'l', kCaron},
    {0x013F, 0x0140, 'l', kOtherMark},  {0x0141, 0x0142, 'l', kStroke},
    {0x0143, 0x0144, 'n', kAcute},      {0x0145, 0x0146, 'n', kCedilla},
    {0x0147, 0x0148, 'n', kCaron},      {0x014C, 0x014D, 'o', kMacron},
    {0x014E, 0x014F, 'o', kBreve},      {0x0150, 0x0151, 'o', kDoubleAcute},
    {0x0154, 0x0155, 'r', kAcute},      {0x0156, 0x0157, 'r', kCedilla},
    {0x0158, 0x0159, 'r', kCaron},      {0x015A, 0x015B, 's', kAcute},
    {0x015C, 0x015D, 's', kCircumflex}, {0x015E, 0x015F, 's', kCedilla},
    {0x0160, 0x0161, 's', kCaron},      {0x0162, 0x0163, 't', kCedilla},
    {0x0164, 0x0165, 't', kCaron},      {0x0166, 0x0167, 't', kStroke},
    {0x0168, 0x0169, 'u', kTilde},      {0x016A, 0x016B, 'u', kMacron},
    {0x016C, 0x016D, 'u', kBreve},      {0x016E, 0x016F, 'u', kRing},
    {0x0170, 0x0171, 'u', kDoubleAcute}, {0x0172, 0x0173, 'u', kOgonek},
    {0x0174, 0x0175, 'w', kCircumflex}, {0x0176, 0x0177, 'y', kCircumflex},
    {0x0179, 0x017A, 'z', kAcute},      {0x017B, 0x017C, 'z', kDotAbove},
    {0x017D, 0x017E, 'z', kCaron},      {0, 0x017F, 's', kOtherMark},  // long s
};

// Letters that read as two: upper case, lower case, the two letters.
struct Ligature {
    wchar_t upper, lower;
    char first, second;
};
constexpr Ligature kLigatures[] = {
    {0x00C6, 0x00E6, 'a', 'e'},
    {0x0152, 0x0153, 'o', 'e'},
    {0x0132, 0x0133, 'i', 'j'},
    {0x1E9E, 0x00DF, 's', 's'},
};

constexpr wchar_t kFirstTabled = 0x00C0, kLastTabled = 0x017F;

// What one code unit of the range above is, found once.
struct Tabled {
    char base = 0;  // 0: not a letter of the tables
    Accent accent = kNone;
    bool upper = false;
    const Ligature* ligature = nullptr;
};

const std::array<Tabled, kLastTabled - kFirstTabled + 1>& Table() {
    static const auto table = [] {
        std::array<Tabled, kLastTabled - kFirstTabled + 1> t{};
        auto at = [&t](wchar_t c) -> Tabled* {
            return c >= kFirstTabled && c <= kLastTabled ? &t[c - kFirstTabled] : nullptr;
        };
        for (const AccentedLetter& l : kAccented) {
            if (Tabled* u = at(l.upper)) *u = {l.base, l.accent, true, nullptr};
            if (Tabled* d = at(l.lower)) *d = {l.base, l.accent, false, nullptr};
        }
        for (const Ligature& l : kLigatures) {
            if (Tabled* u = at(l.upper)) *u = {l.first, kNone, true, &l};
            if (Tabled* d = at(l.lower)) *d = {l.first, kNone, false, &l};
        }
        return t;
    }();
    return table;
}

Accent MarkAccent(wchar_t c) {
    switch (c) {
    case 0x0300: return kGrave;
    case 0x0301: return kAcute;
    case 0x0302: return kCircumflex;
    case 0x0303: return kTilde;
    case 0x0304: return kMacron;
    case 0x0306: return kBreve;
    case 0x0307: return kDotAbove;
    case 0x0308: return kDiaeresis;
    case 0x030A: return kRing;
    case 0x030B: return kDoubleAcute;
    case 0x030C: return kCaron;
    case 0x0327: return kCedilla;
    case 0x0328: return kOgonek;
    default: return kOtherMark;
    }
}

bool IsMark(wchar_t c) { return c >= 0x0300 && c <= 0x036F; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Passed over at every level but the last: hyphens, apostrophes, the soft
// hyphen, and the marks that do not show.
bool IsIgnored(wchar_t c) {
    return c == L'-' || c == L'\'' || c == 0x00AD || c == 0x2010 || c == 0x2011 || c == 0x2019 ||
           (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

// Blanks that are a space to the reader: the no-break ones.
bool IsSpace(wchar_t c) { return c == 0x00A0 || c == 0x2007 || c == 0x202F; }

bool IsSymbol(wchar_t c) {
    if (c < 0x80) return !(c >= L'a' && c <= L'z') && !(c >= L'A' && c <= L'Z') && !IsDigit(c);
    return c < 0xC0 || c == 0x00D7 || c == 0x00F7 || (c >= 0x2000 && c <= 0x2BFF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// Upper case of the other cased scripts that names use (Greek, Cyrillic),
// folded to lower case; whether it was upper.
wchar_t FoldOther(wchar_t c, bool& upper) {
    upper = true;
    if (c >= 0x0391 && c <= 0x03A9) return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F) return static_cast<wchar_t>(c + 0x50);
    upper = false;
    return c;
}

// One thing to compare: a letter, a symbol, another character, or a run
// of digits.
struct Unit {
    uint32_t primary = 0;
    uint8_t secondary = 0;  // the accent
    uint8_t tertiary = 0;   // case, ligature, no-break space, leading zeros
    std::wstring_view digits;  // a number: its digits without leading zeros
};

// The units of a text, one after another.
class Units {
public:
    explicit Units(std::wstring_view s) : s_(s) {}

    bool Next(Unit& u) {
        u = Unit();
        if (pending_) {
            // The second letter of a ligature.
            u.primary = kLetter + static_cast<uint32_t>(pending_ - 'a');
            u.tertiary = pendingTertiary_;
            pending_ = 0;
            return true;
        }
        while (i_ < s_.size() && (IsIgnored(s_[i_]) || IsMark(s_[i_]))) ++i_;
        if (i_ == s_.size()) return false;
        const wchar_t c = s_[i_];
        if (IsDigit(c)) {
            const size_t start = i_;
            while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
            size_t first = start;
            while (first < i_ && s_[first] == L'0') ++first;
            u.primary = kNumber;
            u.digits = s_.substr(first, i_ - first);
            // More leading zeros first, as Windows has it: "01" before "1".
            const size_t zeros = first - start;
            u.tertiary = static_cast<uint8_t>(255 - (zeros < 255 ? zeros : 255));
            return true;
        }
        ++i_;
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
            const bool upper = c <= L'Z';
            u.primary = kLetter + static_cast<uint32_t>((upper ? c - L'A' : c - L'a'));
            u.tertiary = upper ? 1 : 0;
        } else if (c >= kFirstTabled && c <= kLastTabled && Table()[c - kFirstTabled].base) {
            const Tabled& t = Table()[c - kFirstTabled];
            u.primary = kLetter + static_cast<uint32_t>(t.base - 'a');
            u.secondary = t.accent;
            u.tertiary = t.upper ? 1 : 0;
            if (t.ligature) {
                u.tertiary += 2;
                pending_ = t.ligature->second;
                pendingTertiary_ = u.tertiary;
                return true;
            }
        } else if (c == 0x1E9E) {
            // The capital of ß, past the table's range.
            u.primary = kLetter + ('s' - 'a');
            u.tertiary = 3;
            pending_ = 's';
            pendingTertiary_ = u.tertiary;
            return true;
        } else if (IsSpace(c)) {
            u.primary = kSymbol + L' ';
            u.tertiary = 1;
        } else if (IsSymbol(c)) {
            u.primary = kSymbol + c;
        } else {
            bool upper = false;
            u.primary = kOther + FoldOther(c, upper);
            u.tertiary = upper ? 1 : 0;
        }
        // An accent written after its letter, as a combining mark.
        if (i_ < s_.size() && IsMark(s_[i_]) && u.secondary == kNone) u.secondary = MarkAccent(s_[i_]);
        return true;
    }

private:
    std::wstring_view s_;
    size_t i_ = 0;
    char pending_ = 0;
    uint8_t pendingTertiary_ = 0;
};

int Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

int ComparePrimary(const Unit& a, const Unit& b) {
    if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
    if (a.primary != kNumber) return 0;
    // By value: more significant digits is more; then digit by digit.
    if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
    return Sign(a.digits.compare(b.digits));
}

int ComparePrimary(std::wstring_view a, std::wstring_view b) {
    Units ua(a), ub(b);
    Unit x, y;
    for (;;) {
        const bool moreA = ua.Next(x), moreB = ub.Next(y);
        if (!moreA || !moreB) return moreA ? 1 : moreB ? -1 : 0;
        if (int d = ComparePrimary(x, y)) return d;
    }
}

// Texts equal at the first level have as many units, one for one.
std::string Accents(std::wstring_view s) {
    std::string out;
    Units u(s);
    for (Unit x; u.Next(x);) out += static_cast<char>(x.secondary);
    return out;
}

int CompareAccents(std::wstring_view a, std::wstring_view b) {
    // From the last letter back, as French dictionaries and Windows' French
    // order have it: "cote", "côte", "coté", "côté".
    const std::string x = Accents(a), y = Accents(b);
    for (size_t i = x.size(), j = y.size(); i > 0 && j > 0; --i, --j)
        if (x[i - 1] != y[j - 1]) return static_cast<uint8_t>(x[i - 1]) < static_cast<uint8_t>(y[j - 1]) ? -1 : 1;
    return Sign(int64_t(x.size()) - int64_t(y.size()));
}

int CompareTertiary(std::wstring_view a, std::wstring_view b) {
    Units ua(a), ub(b);
    Unit x, y;
    for (;;) {
        const bool moreA = ua.Next(x), moreB = ub.Next(y);
        if (!moreA || !moreB) return moreA ? 1 : moreB ? -1 : 0;
        if (int d = Sign(int(x.tertiary) - int(y.tertiary))) return d;
    }
}

size_t IgnoredCount(std::wstring_view s) {
    size_t n = 0;
    for (wchar_t c : s) n += IsIgnored(c);
    return n;
}

}  // namespace

int CollateCompare(std::wstring_view a, std::wstring_view b) {
    if (int d = ComparePrimary(a, b)) return d;
    if (int d = CompareAccents(a, b)) return d;
    if (int d = CompareTertiary(a, b)) return d;
    // Then the hyphens and apostrophes passed over: fewer first ("coop"
    // before "co-op"); then the code units.
    if (int d = Sign(int64_t(IgnoredCount(a)) - int64_t(IgnoredCount(b)))) return d;
    return Sign(a.compare(b));
}

}  // namespace win
