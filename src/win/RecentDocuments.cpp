/*
 * Clears the shell's recent documents list by passing it no document.
 */
#include "win/RecentDocuments.h"

#include "win/Win.h"

#include <shlobj.h>

namespace win {

void ClearRecentDocuments() {
    ::SHAddToRecentDocs(SHARD_PIDL, nullptr);
}

}  // namespace win
