// Numbers, sizes, counts and durations as the program writes them in French.
#include "win/Files.h"
#include "win/Numbers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The tables write the thousands separator as a space between two digits;
// the program writes a no-break space there.
std::string Nb(std::string text) {
    // Only a space with a digit on each side is changed. In "1 023 o" the space between 1 and 0
    // becomes a no-break space, while the one before the unit stays plain. i runs from 1 to the
    // next-to-last character, so both neighbours exist.
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == ' ' && isdigit(static_cast<unsigned char>(text[i - 1])) &&
            isdigit(static_cast<unsigned char>(text[i + 1])))
            text[i] = '\xA0';
    return text;
}

// Binary multiples, since sizes are counted in units of 1024.
constexpr int64_t kKi = 1024, kMi = kKi * 1024, kGi = kMi * 1024, kTi = kGi * 1024;

}  // namespace

// IntegerText gives the single-byte no-break space; widened and then narrowed to UTF-8, it becomes
// its two-byte form. 3407872 bytes is exactly 3.25 Mi, which goes up to 3,3 Mo with a decimal
// comma.
TEST(Numbers, TheThousandsSeparatorIsANoBreakSpaceInEitherEncoding) {
    EXPECT_EQ(win::IntegerText(20001), "20\xA0" "001");
    EXPECT_EQ(win::NarrowUtf8(win::Widen(win::IntegerText(20001))), "20\xC2\xA0" "001");
    EXPECT_EQ(win::Widen(win::SizeText(3407872)), L"3,3 Mo");
}

TEST(Numbers, Integers) {
    struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {1023, "1 023"},
        {20001, "20 001"},
        {100000, "100 000"},
        {999999, "999 999"},
        {1000000, "1 000 000"},
        {1048575, "1 048 575"},
        {-1, "-1"},
        {-1234, "-1 234"},
        {std::numeric_limits<int64_t>::max(), "9 223 372 036 854 775 807"},
        {std::numeric_limits<int64_t>::min(), "-9 223 372 036 854 775 808"},
    };
    // The int64_t extremes check that neither end loses a digit, the minimum's magnitude being one
    // more than the maximum's.
    for (const auto& c : cases) EXPECT_EQ(win::IntegerText(c.value), Nb(c.text)) << c.value;
}

// Below 1 Mo the value is rounded to whole ko: 1535 bytes is 1.499 ko, written 1 ko, and 1536 is
// 1.5 ko, which goes up to 2. 1023 ko + 512 bytes would round to 1 024 ko, so it is written 1,0 Mo
// instead. Larger units take one decimal, and an unknown, negative size gives an empty string.
TEST(Numbers, Sizes) {
    struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        // Octets below 1 ko.
        {0, "0 o"},
        {1, "1 o"},
        {512, "512 o"},
        {1023, "1 023 o"},
        // Whole kilo-octets, rounded half up.
        {1024, "1 ko"},
        {1535, "1 ko"},
        {1536, "2 ko"},
        {4711, "5 ko"},
        {12 * kKi, "12 ko"},
        {999 * kKi + 511, "999 ko"},
        {1023 * kKi + 511, "1 023 ko"},
        // Rounding up to 1 024 ko goes on to the mega-octets.
        {1023 * kKi + 512, "1,0 Mo"},
        {1048575, "1,0 Mo"},
        {kMi, "1,0 Mo"},
        // One decimal; exactly halfway (x,x5) goes up.
        {kMi + kMi / 20 - 1, "1,0 Mo"},
        {13 * kMi / 4 - 1, "3,2 Mo"},
        {13 * kMi / 4, "3,3 Mo"},
        {5 * kMi / 4, "1,3 Mo"},
        {5 * kMi / 4 - 1, "1,2 Mo"},
        {999 * kMi, "999,0 Mo"},
        {1000 * kMi, "1 000,0 Mo"},
        {1024 * kMi - kMi / 20 - 1, "1 023,9 Mo"},
        {1024 * kMi - kMi / 20, "1,0 Go"},
        {kGi + kGi / 5, "1,2 Go"},
        {5 * kGi / 4, "1,3 Go"},
        // Past what 32 bits hold.
        {4 * kGi - 1, "4,0 Go"},
        {4 * kGi, "4,0 Go"},
        {4 * kGi + 1, "4,0 Go"},
        {5 * kGi, "5,0 Go"},
        {kTi, "1,0 To"},
        {1536 * kTi, "1,5 Po"},
        {std::numeric_limits<int64_t>::max(), "8,0 Eo"},
        // Not known.
        {-1, ""},
        {std::numeric_limits<int64_t>::min(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(win::SizeText(c.bytes), Nb(c.text)) << c.bytes;
}

// The number keeps its separator, and a negative count gives an empty string.
TEST(Numbers, CountsTakeTheSingularForZeroAndOne) {
    struct {
        int64_t count;
        const char* text;
    } cases[] = {
        {0, "0 fichier effacé"},
        {1, "1 fichier effacé"},
        {2, "2 fichiers effacés"},
        {11, "11 fichiers effacés"},
        {1000, "1 000 fichiers effacés"},
        {20001, "20 001 fichiers effacés"},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::CountText(c.count, "fichier effacé", "fichiers effacés"), Nb(c.text)) << c.count;
}

// Rounded to tenths with halves going up; 59.95 becomes 60,0 s and stays in seconds. Negative, NaN
// and infinite values give an empty string.
TEST(Numbers, Durations) {
    struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0,0 s"},
        {0.04, "0,0 s"},
        {0.049, "0,0 s"},
        {0.05, "0,1 s"},   // halfway goes up
        {0.15, "0,2 s"},   // not 0,1 though 0.15 is a hair under in binary
        {0.35, "0,4 s"},
        {0.4, "0,4 s"},
        {0.9999, "1,0 s"},
        {1.5, "1,5 s"},
        {59.95, "60,0 s"},
        {1234.5, "1 234,5 s"},
        {-0.1, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(win::SecondsText(c.seconds), Nb(c.text)) << c.seconds;
}
