/*
 * Tells jump lists apart by file name, in any case: any name with either destinations extension,
 * and Quick Access's list by its full name.
 */
#include "cleaning/JumpLists.h"

#include "win/Files.h"

namespace {

// Strictly longer than the ending, so a name that is only the extension, with nothing before it,
// is no jump list.
bool EndsWithNoCase(std::wstring_view name, std::wstring_view end) {
    return name.size() > end.size() && win::EqualNoCase(name.substr(name.size() - end.size()), end);
}

}  // namespace

bool IsQuickAccessList(std::wstring_view name) {
    return win::EqualNoCase(name, L"f01b4d95cf55d32a.automaticDestinations-ms");
}

bool IsJumpList(std::wstring_view name) {
    return EndsWithNoCase(name, L".automaticDestinations-ms") ||
           EndsWithNoCase(name, L".customDestinations-ms");
}
