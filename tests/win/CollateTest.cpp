// The French order of names: letters before their accents and case, digit
// runs by their value, hyphens and apostrophes passed over. Checked against
// what Wine's CompareStringEx (fr-FR, SORT_DIGITSASNUMBERS) answers where
// that one is right.
#include "win/Collate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Shown(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// Each list is in the order that the names must sort.
const std::vector<std::vector<std::wstring>>& Orders() {
    // A function-local static is built once, on first call, and the reference handed back stays
    // valid for every test.
    static const std::vector<std::vector<std::wstring>> orders = {
        // Accents and case only after the letters.
        {L"e", L"E", L"\u00e9", L"\u00c9", L"\u00e8", L"\u00ea", L"\u00eb", L"f", L"F"},
        {L"a", L"\u00e0", L"\u00c0", L"\u00e2", L"b"},
        {L"ca", L"Ca", L"\u00e7a", L"\u00c7a", L"cb"},
        {L"zo", L"zoe", L"Zoe", L"zo\u00e9", L"Zo\u00e9", L"ZO\u00c9", L"zoo"},
        {L"ecole", L"Ecole", L"\u00e9cole", L"\u00c9cole", L"ecoles"},
        // Accents from the end of the name.
        {L"cote", L"Cote", L"COTE", L"c\u00f4te", L"cot\u00e9", L"c\u00f4t\u00e9", L"cotes"},
        {L"ete", L"\u00e9te", L"et\u00e9", L"e\u0301t\u00e9", L"\u00e9t\u00e9", L"\u00e9t\u00e9s"},
        // Numbers by their value, past what 64 bits hold.
        {L"fichier", L"fichier 2", L"fichier001", L"fichier01", L"fichier1", L"fichier2",
         L"Fichier3", L"fichier9", L"fichier10", L"fichier10a", L"fichier11",
         L"fichier99999999999999999999", L"fichier100000000000000000000", L"fichiera"},
        {L"v1.2", L"v1.9", L"v1.10", L"v2", L"v10.1"},
        {L"x9", L"x9y", L"x10", L"x10a"},
        {L"000", L"00", L"0", L"01", L"1", L"01a", L"1a"},
        // Blanks and symbols, then numbers, then letters.
        {L"_x", L"~x", L"1.9", L"1.10", L"1x", L"x"},
        {L"a", L"a b", L"a\u00a0b", L"a#b", L"a$b", L"a(b", L"a.txt", L"a_b", L"a~b", L"a1.txt",
         L"a2.txt", L"a10.txt", L"ab"},
        // Hyphens and apostrophes passed over.
        {L"co op", L"co.op", L"co_op", L"coop", L"co-op", L"Co-op", L"coops"},
        {L"Jean", L"Jean Pierre", L"Jeanne", L"Jean-Pierre", L"Jeanpierres"},
        {L"lete", L"l\u00e9t\u00e9", L"l'\u00e9t\u00e9", L"l\u2019\u00e9t\u00e9", L"letes"},
        // Ligatures read as their letters.
        {L"oe", L"Oe", L"\u0153", L"\u0152", L"of"},
        {L"oeuvre", L"\u0153uvre", L"\u0152uvre", L"ouvre"},
        {L"strase", L"strasse", L"stra\u00dfe", L"strast"},
        {L"ad", L"ae", L"\u00e6", L"\u00c6", L"af"},
        // Latin first, then other scripts.
        {L"z", L"\u03b1", L"\u0391", L"\u03b2", L"\u0430", L"\u0410", L"\u4e2d"},
    };
    return orders;
}

}  // namespace

// Every pair i < j within one list is compared both ways, and each name with itself; names from
// different lists are not compared here.
TEST(Collate, EachListSortsInItsOrder) {
    for (const auto& order : Orders()) {
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(win::CollateCompare(order[i], order[i]), 0) << Shown(order[i]);
            for (size_t j = i + 1; j < order.size(); ++j) {
                EXPECT_LT(win::CollateCompare(order[i], order[j]), 0)
                    << Shown(order[i]) << " before " << Shown(order[j]);
                EXPECT_GT(win::CollateCompare(order[j], order[i]), 0)
                    << Shown(order[j]) << " after " << Shown(order[i]);
            }
        }
    }
}

TEST(Collate, ASortOfEveryNameIsAlwaysTheSameAndKeepsEachListsOrder) {
    std::vector<std::wstring> all;
    for (const auto& order : Orders()) all.insert(all.end(), order.begin(), order.end());
    // The fixed seed makes the five shuffles the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(2001);
    std::vector<std::wstring> first;
    for (int round = 0; round < 5; ++round) {
        std::shuffle(all.begin(), all.end(), random);
        // std::sort is not stable, so getting the same sequence from different shuffles shows that
        // no two distinct names compare equal.
        std::sort(all.begin(), all.end(), win::CollateLess());
        if (round == 0) first = all;
        EXPECT_EQ(all, first);
    }
    for (const auto& order : Orders()) {
        size_t at = 0;
        for (const std::wstring& name : order) {
            // find returns the first match; a name found in two lists, such as "a", is the same
            // string in both, so either place serves.
            const auto it = std::find(all.begin(), all.end(), name);
            ASSERT_NE(it, all.end());
            const size_t here = static_cast<size_t>(it - all.begin());
            // Positions must not go down along the list, so each list's order survives inside the
            // sort of all names together.
            EXPECT_GE(here, at) << Shown(name);
            at = here;
        }
    }
}

TEST(Collate, IsAStrictOrderOnEveryTripleOfNames) {
    // The empty string and names made only of characters that are passed over, or of a lone
    // combining accent, are added, since these are where a compare could wrongly call two
    // different names equal.
    std::vector<std::wstring> all = {L"", L"-", L"'", L"a-", L"-a", L"0", L"\u0301"};
    for (const auto& order : Orders()) all.insert(all.end(), order.begin(), order.end());
    // Only the sign is compared, since CollateCompare may return any magnitude.
    auto sign = [](int d) { return d < 0 ? -1 : d > 0 ? 1 : 0; };
    for (const std::wstring& a : all) {
        for (const std::wstring& b : all) {
            const int ab = sign(win::CollateCompare(a, b));
            ASSERT_EQ(ab, -sign(win::CollateCompare(b, a))) << Shown(a) << " / " << Shown(b);
            // Zero must mean the same string: passing over hyphens, apostrophes or accents must
            // still never make two different names tie.
            ASSERT_EQ(ab == 0, a == b) << Shown(a) << " / " << Shown(b);
            // c is only tried when a < b, which keeps the triple loop to the cases that
            // transitivity covers.
            if (ab >= 0) continue;
            for (const std::wstring& c : all) {
                if (win::CollateCompare(b, c) < 0) {
                    ASSERT_LT(win::CollateCompare(a, c), 0)
                        << Shown(a) << " < " << Shown(b) << " < " << Shown(c);
                }
            }
        }
    }
}
