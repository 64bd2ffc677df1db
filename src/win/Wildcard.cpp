#include "win/Wildcard.h"

#include "win/Files.h"

namespace {

bool MatchStem(const wchar_t* name, const wchar_t* nameEnd, const wchar_t* mask,
               const wchar_t* maskEnd) {
    const wchar_t* star = nullptr;  // the mask just after the last '*'
    const wchar_t* retry = nullptr; // where the name resumes when that '*' takes one more
    while (name < nameEnd) {
        if (mask < maskEnd && *mask == L'*') {
            while (mask < maskEnd && *mask == L'*') ++mask;
            star = mask;
            retry = name;
            continue;
        }
        if (mask < maskEnd && (*mask == L'?' || win::UpperChar(*mask) == win::UpperChar(*name))) {
            ++mask;
            ++name;
            continue;
        }
        if (!star) return false;
        mask = star;
        name = ++retry;
    }
    // As the system's own search does: trailing dots and stars of the mask
    // match nothing, so "*.*" also takes a name without a dot.
    while (mask < maskEnd && (*mask == L'*' || *mask == L'.')) ++mask;
    return mask == maskEnd;
}

}  // namespace

bool WildcardMatch(std::wstring_view name, std::wstring_view pattern) {
    const wchar_t* mask = pattern.data();
    const wchar_t* end = mask + pattern.size();
    if (end > mask && end[-1] == L'.') {
        // A final "." asks for names without an extension: "kc*." takes
        // "kcanary" but not "kcanary.txt".
        if (name.find(L'.') != std::wstring_view::npos) return false;
        while (end > mask && end[-1] == L'.') --end;
    }
    return MatchStem(name.data(), name.data() + name.size(), mask, end);
}

bool WildcardMatch(const wchar_t* name, const wchar_t* pattern) {
    return WildcardMatch(std::wstring_view(name), std::wstring_view(pattern));
}

bool WildcardMatch(const char* name, const char* pattern) {
    return WildcardMatch(win::Widen(name), win::Widen(pattern));
}
