/*
 * Writes a skin list in INI form with CRLF line endings and, for each skin, one 6 x 4 bitmap per
 * picture key, at a path relative to the folder.
 */
#include "support/SkinFixture.h"

#include "skins/Skin.h"
#include "support/PictureFiles.h"
#include "support/TestSupport.h"

namespace test {

// n = 2 gives "12,20,30".
std::string SkinFixtureColour(int n) {
    return std::to_string(10 + n) + ",20,30";
}

void MakeSkinFolder(const std::string& folder, int skins, const std::string& leaveOut) {
    std::string list = "[Skin]\r\nDefaut=0\r\n";
    for (int n = 0; n < skins; ++n) {
        const std::string section = std::to_string(n);
        const std::string title = skins == 1 ? "Essai" : "Essai " + section;
        const std::string pictures = skins == 1 ? "s" : "s" + section;
        list += "[" + section + "]\r\nTitre=" + title + "\r\nCouleur=" + SkinFixtureColour(n) + "\r\n";
        for (const char* key : SkinPictureKeys) {
            const std::string file = pictures + "\\" + key + ".bmp";
            list += std::string(key) + "=" + file + "\r\n";
            // Every file gets the same dark blue bitmap; only the file for the key equal to
            // leaveOut is skipped.
            if (key != leaveOut) WriteAll(folder + "\\" + file, BmpBytes(6, 4, RGB(0, 0, 128)));
        }
    }
    WriteAll(folder + "\\skin\\skin.ini", list);
}

}  // namespace test
