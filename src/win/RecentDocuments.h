#pragma once
// The shell's own list of the user's recent documents.
namespace win {

// Clears it, as the shell's "clear recent items" does
// (SHAddToRecentDocs with no document).
void ClearRecentDocuments();

}  // namespace win
