#pragma once
// What a folder holds, as a step that moves it whole must know it: whether
// anything in it leads elsewhere, how big it is, and a digest that tells
// whether it changed.
#include <cstdint>
#include <string>

class TKeepList;

// Whether nothing in the folder's tree is a link or something else that is
// not where its path says (a folder holding one is not moved: a removal
// that went through it would reach what the link points to). `folder` is a
// "\\?\" path.
// With `keep`, a folder that holds something kept does not qualify either;
// `bytes` receives the sizes of its files added up, `content` a digest of
// the paths, sizes and last writes of all it holds (the same content gives
// the same digest).
bool HoldsNoLink(const std::wstring& folder, const TKeepList* keep = nullptr,
                 int64_t* bytes = nullptr, uint64_t* content = nullptr);

// One entry's part of a folder's content digest: its path, size and last
// write, mixed so that the parts add up in any order (and a part taken away
// is as if the entry were not there).
uint64_t EntryDigest(const std::wstring& path, int64_t size, int64_t writeTime, bool folder);
