#pragma once
// The programs' jump lists, which the user's Recent folder holds beside its
// shortcuts (AutomaticDestinations\*.automaticDestinations-ms,
// CustomDestinations\*.customDestinations-ms). One of them is Explorer's
// Quick Access list: the folders that the user pinned there. No step of a
// run ever removes it; the others go only when the user chose so
// (ListesDeSaut), since the items pinned in those lists go with them.
#include <string_view>

// Quick Access's own list, by its name (any case).
bool IsQuickAccessList(std::wstring_view name);
// A jump list of any program (Quick Access's too), by its name's extension.
bool IsJumpList(std::wstring_view name);
