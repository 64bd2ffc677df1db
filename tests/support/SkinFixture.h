#pragma once
// A skin list with its pictures, for tests of the skinned windows.
#include <string>

namespace test {

// Writes `folder`\skin\skin.ini with `skins` sections ("0", "1", ...) and a
// small bitmap for each of their 29 pictures. One skin is titled "Essai"
// with its pictures in s\; several are titled "Essai 0", "Essai 1"... with
// their pictures in s0\, s1\... The picture of the key `leaveOut` is named
// in the list but not written. Defaut is 0. Skin n has the plain colour
// SkinFixtureColour(n), that is red 10 + n, green 20, blue 30.
std::string SkinFixtureColour(int n);
void MakeSkinFolder(const std::string& folder, int skins = 1, const std::string& leaveOut = "");

}  // namespace test
