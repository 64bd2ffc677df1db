/*
 * Checks a folder tree before it is moved whole. HoldsNoLink first refuses a folder that holds
 * something kept, then HoldsNoLinkAt lists each level and refuses on a reparse point, an
 * unjoinable name, a kept file or an entry that is not itself. While it walks, it adds up file
 * sizes and a digest. Each entry's EntryDigest part is summed, so listing order does not change
 * the total.
 */
#include "cleaning/FolderContent.h"

#include "cleaning/KeepList.h"
#include "win/Files.h"
#include "win/Win.h"

#include <vector>

uint64_t EntryDigest(const std::wstring& path, int64_t size, int64_t writeTime, bool folder) {
    uint64_t h = 1469598103934665603ull;
    // Feeds the low `bytes` bytes of v into h, least significant first, with one xor and one
    // multiply per byte.
    auto mix = [&h](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    // Each wchar_t gives two bytes, so paths that differ only in case give different parts.
    for (wchar_t c : path) mix(static_cast<uint16_t>(c), 2);
    mix(static_cast<uint64_t>(size), 8);
    mix(static_cast<uint64_t>(writeTime), 8);
    mix(folder ? 1 : 0, 1);
    return h;
}


namespace {

bool HoldsNoLinkAt(const std::wstring& folder, int depth, const TKeepList* keep, int64_t* bytes,
                   uint64_t* content) {
    // A tree deeper than this is refused rather than walked further.
    if (depth > 1000) return false;
    win::TDirListing listing;
    // Every folder checked in full: this one goes to the bin with all it
    // holds.
    if (!listing.Open(folder)) return false;
    std::vector<win::TDirEntry> batch;
    std::vector<std::wstring> subs;
    while (listing.Next(batch)) {
        for (const win::TDirEntry& e : batch) {
            if (e.Name == L"." || e.Name == L"..") continue;
            // A name that a path would read otherwise cannot be checked, and
            // the shell would not read it as listed either.
            if (!win::IsJoinableName(e.Name.data(), e.Name.size())) return false;
            if (e.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
            const std::wstring path = folder + L"\\" + std::wstring(e.Name);
            if (e.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (content) *content += EntryDigest(path, 0, 0, true);
                subs.push_back(path);
                continue;
            }
            // Something that the user keeps stays, and its folder with it.
            if (keep && keep->KeepsFile(path, e.Name)) return false;
            if (!win::IsEntryItself(path)) return false;
            if (bytes) *bytes += e.Size;
            if (content) *content += EntryDigest(path, e.Size, e.WriteTime, false);
        }
    }
    // A listing that ended on an error refuses the folder, since entries it never returned could
    // hold a link.
    if (listing.Error() != 0) return false;
    // Subfolders are walked only after this level is fully listed, and any refusal below refuses
    // the whole tree.
    for (const std::wstring& sub : subs)
        if (!HoldsNoLinkAt(sub, depth + 1, keep, bytes, content)) return false;
    return true;
}

}  // namespace

bool HoldsNoLink(const std::wstring& folder, const TKeepList* keep, int64_t* bytes,
                 uint64_t* content) {
    int64_t ownBytes = 0;
    uint64_t ownContent = 0;
    // Null outputs are replaced by locals, so the walk can always add to them.
    if (!bytes) bytes = &ownBytes;
    if (!content) content = &ownContent;
    *bytes = 0;
    *content = 0;
    if (keep && keep->KeepsSomethingUnder(folder)) return false;
    return HoldsNoLinkAt(win::WithLongPrefix(folder), 0, keep, bytes, content);
}

