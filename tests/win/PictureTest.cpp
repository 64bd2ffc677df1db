/*
 * Tests win::TPicture end to end through real files written into a temporary folder. Each test
 * writes bytes from the support generators, loads them with LoadFromFile, and checks the size, the
 * file name kept, the exceptions and their French messages, and the OnChange count. Canvas is a
 * 32-bit top-down DIB section selected into a memory DC, so Draw can paint into it and At can read
 * single pixels back. Cut and WithByte derive damaged variants from good generator output. A
 * failed load must leave the picture's previous graphic in place and fire no change.
 */
#include "support/PictureFiles.h"
#include "support/TestSupport.h"
#include "win/Errors.h"
#include "win/Graphics.h"
#include "win/Handle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 32-bit drawing surface filled with one colour, whose pixels can be read.
class Canvas {
public:
    // Fills the whole w by h surface with one brush, so any pixel that a later Draw leaves
    // untouched still reads back as fill.
    Canvas(int w, int h, COLORREF fill) : w_(w), h_(h) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so row 0 of bits_ is the top row on screen and
        // At can index rows directly.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        // At 32 bits per pixel each pixel takes four bytes and rows need no padding, which the
        // address arithmetic in At relies on.
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bmp_.reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        // bits_ points into memory owned by the DIB section, so it is usable only while bmp_ holds
        // the bitmap.
        bits_ = static_cast<unsigned char*>(bits);
        dc_.reset(::CreateCompatibleDC(nullptr));
        // The selection is kept in selected_ so that the bitmap is taken back out of the DC before
        // either of them is destroyed.
        selected_ = win::SelectInto(dc_.get(), bmp_.get());
        // The brush is needed only for the fill, and its wrapper frees it when the constructor
        // ends.
        win::UniqueBrush b(::CreateSolidBrush(fill));
        RECT r = {0, 0, w, h};
        ::FillRect(dc_.get(), &r, b.get());
    }
    HDC dc() const { return dc_.get(); }
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        // Each row is w_ pixels of 4 bytes. On an 8-wide canvas, At(3, 2) reads from byte (2 * 8 +
        // 3) * 4 = 76.
        const unsigned char* p = bits_ + (static_cast<size_t>(y) * w_ + x) * 4;
        // A 32-bit DIB stores each pixel as blue, green, red and then an unused byte, so the order
        // is reversed to build the COLORREF.
        return RGB(p[2], p[1], p[0]);
    }

private:
    int w_, h_;
    win::UniqueBitmap bmp_;
    unsigned char* bits_ = nullptr;
    // Ended in this order: the bitmap leaves the DC, the DC goes, then the
    // bitmap.
    win::UniqueMemoryDc dc_;
    win::UniqueSelection selected_;
};

// Keeps the leading fraction of the bytes, rounded down. For example, 101 bytes with part 0.5 keep
// 50.
std::string Cut(const std::string& bytes, double part) {
    return bytes.substr(0, static_cast<size_t>(bytes.size() * part));
}

// Takes the bytes by value and returns the changed copy, so the source string stays intact for
// other cases. at must be below the size, because operator[] does no check.
std::string WithByte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

}  // namespace

// Extensions match without regard to case (.BMP, .Jpeg, .WMF), and the picture keeps the exact
// path it was loaded from.
TEST(Picture, LoadsEveryKindByItsExtensionWhateverItsCase) {
    test::TempDir dir;
    struct {
        const char* name;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"a.bmp", test::BmpBytes(7, 5, RGB(1, 2, 3)), 7, 5},
        {"b.BMP", test::Bmp8Bytes(6, 4, RGB(255, 0, 0), RGB(0, 0, 255)), 6, 4},
        {"c.jpg", test::JpegBytes(9, 3, RGB(0, 128, 0)), 9, 3},
        {"d.Jpeg", test::JpegBytes(8, 8, RGB(0, 0, 0)), 8, 8},
        {"e.ico", test::IcoBytes(16, 16, RGB(0, 0, 255)), 16, 16},
        {"f.WMF", test::WmfBytes(20, 10), 20, 10},
        {"g.emf", test::EmfBytes(96, 48), 96, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        test::WriteAll(path, c.bytes);
        // A fresh picture on each pass ensures that the size checked comes only from this file.
        win::TPicture p;
        p.LoadFromFile(path);
        ASSERT_FALSE(p.Empty());
        EXPECT_EQ(p.Width(), c.width);
        EXPECT_EQ(p.Height(), c.height);
        EXPECT_EQ(p.Graphic()->FileName(), path);
    }
}

// Each case first loads a good 3 by 3 bitmap and only then installs OnChange, so the counter sees
// nothing but the failing load.
TEST(Picture, AFailedLoadKeepsThePictureAndSaysWhy) {
    test::TempDir dir;
    const std::string goodBmp = test::BmpBytes(8, 8, RGB(9, 9, 9));
    struct {
        const char* name;
        bool made;  // false: there is no such file
        std::string content;
        std::string message;  // "%s" stands for the file's full path
    } cases[] = {
        {"x.gif", true, "GIF89a", "Extension de fichier image inconnue (.gif)"},
        {"X.GIF", true, "GIF89a", "Extension de fichier image inconnue (.GIF)"},
        {"ERREUR_img", true, "", "Extension de fichier image inconnue (.)"},
        {"missing.bmp", false, "", "Impossible d'ouvrir le fichier %s"},
        {"missing.JPG", false, "", "Impossible d'ouvrir le fichier %s"},
        {"empty.bmp", true, "", "Image bitmap incorrecte"},
        {"magic.bmp", true, WithByte(goodBmp, 0, 'X'), "Image bitmap incorrecte"},
        {"cut.bmp", true, Cut(goodBmp, 0.5), "Image bitmap incorrecte"},
        {"depth.bmp", true, WithByte(goodBmp, 28, 7), "Image bitmap incorrecte"},
        {"nowidth.bmp", true, WithByte(goodBmp, 18, 0), "Image bitmap incorrecte"},
        {"text.ico", true, "not an icon at all, not at all", "Icône incorrecte"},
        {"plain.wmf", true, test::WmfBytes(5, 5).substr(22), "Métafichier incorrect"},
        {"text.emf", true, std::string(200, 'e'), "Métafichier incorrect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        // Cases marked as not made are never written, so opening fails and the message must name
        // the full path.
        if (c.made) test::WriteAll(path, c.content);
        std::string message = c.message;
        // Replaces the first %s with the path. For missing.bmp, the expected text becomes the
        // fixed words followed by dir / missing.bmp.
        if (message.find("%s") != std::string::npos) message.replace(message.find("%s"), 2, path);

        win::TPicture p;
        test::WriteAll(dir / "before.bmp", test::BmpBytes(3, 3, RGB(1, 1, 1)));
        p.LoadFromFile(dir / "before.bmp");
        const win::TGraphic* before = p.Graphic();
        int changes = 0;
        p.OnChange = [&] { ++changes; };
        try {
            // The load must throw, so reaching the next line means that a file which should be
            // refused was accepted.
            p.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const win::Exception& e) {
            EXPECT_EQ(e.what(), message);
        }
        // Comparing the graphic pointer shows that the old graphic itself was kept, not replaced
        // by an equal copy.
        EXPECT_EQ(p.Graphic(), before);
        EXPECT_EQ(changes, 0);
    }
}

// Only EOutOfMemory is caught, so any other exception escapes and fails the test.
TEST(Picture, APictureTooBigForTheMemoryNamesItsFile) {
    test::TempDir dir;
    // Files of nothing (the system keeps them sparse) bigger than what a
    // 32-bit program can hold in one piece, and bigger than any size it can
    // hold at all.
    for (LONGLONG size : {0x7FFF0000LL, 0xC0000000LL}) {
        SCOPED_TRACE(size);
        const std::string path = dir / "huge.bmp";
        {
            // Share mode 0 stops the file from being opened elsewhere while f lives. That is why
            // this handle sits in its own block and is closed before the load.
            win::UniqueFile f(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(f);
            LARGE_INTEGER at;
            // Moving the file pointer to size and setting the end there gives the file that length
            // without writing any of its bytes.
            at.QuadPart = size;
            ASSERT_TRUE(::SetFilePointerEx(f.get(), at, nullptr, FILE_BEGIN));
            ASSERT_TRUE(::SetEndOfFile(f.get()));
        }
        win::TPicture p;
        try {
            p.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const win::EOutOfMemory& e) {
            EXPECT_EQ(e.what(), "Mémoire insuffisante pour charger l'image " + path);
        }
        // The picture held nothing before the load, and the failed load leaves it empty.
        EXPECT_TRUE(p.Empty());
        ::DeleteFileA(path.c_str());
    }
}

// Each damaged file must raise EJpegError with a positive decoder code and a message built from
// that code, rather than some other exception or the end of the process.
TEST(Picture, ADamagedJpegGivesTheDecodersCodeAndNeverEndsTheProgram) {
    test::TempDir dir;
    // A busy picture: most of the file is picture data, not tables.
    const std::string good = test::JpegBytes(128, 128, [](int x, int y) {
        return RGB((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256);
    });
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.jpg", ""},
        {"garbage.jpg", std::string("\xFF\xD8", 2) + std::string(300, 'z')},
        {"cut-in-header.jpg", good.substr(0, 40)},
        {"cut-in-data.jpeg", Cut(good, 0.7)},
        {"no-start.jpg", good.substr(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        test::WriteAll(path, c.bytes);
        win::TPicture p;
        try {
            p.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const win::EJpegError& e) {
            EXPECT_GT(e.Code(), 0);
            EXPECT_EQ(std::string(e.what()), "Erreur JPEG #" + std::to_string(e.Code()));
        }
        EXPECT_TRUE(p.Empty());
    }
    // The decoder is still usable after all those failures.
    test::WriteAll(dir / "good.jpg", good);
    // If a failure had left the decoder in a bad state, this load of the intact bytes would throw
    // or give a wrong width.
    win::TPicture p;
    p.LoadFromFile(dir / "good.jpg");
    EXPECT_EQ(p.Width(), 128);
}

// Assign fires OnChange once and shares a's graphic. The reload and Clear each fire once more,
// making 3, while a keeps its graphic throughout.
TEST(Picture, CopiesShareTheGraphicAndClearEmpties) {
    test::TempDir dir;
    test::WriteAll(dir / "a.bmp", test::BmpBytes(4, 4, RGB(1, 2, 3)));
    win::TPicture a, b;
    a.LoadFromFile(dir / "a.bmp");
    int changes = 0;
    b.OnChange = [&] { ++changes; };
    b.Assign(a);
    EXPECT_EQ(b.Graphic(), a.Graphic());
    EXPECT_EQ(changes, 1);
    // A new load of the same file is a picture of its own.
    b.LoadFromFile(dir / "a.bmp");
    // Loading makes a new graphic even for the same file, so b no longer shares one with a.
    EXPECT_NE(b.Graphic(), a.Graphic());
    b.Clear();
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_FALSE(a.Empty());
    EXPECT_EQ(changes, 3);
}

// Each case draws onto a fresh 8 by 8 canvas filled with under and reads one pixel, so pixels
// outside the picture keep under.
TEST(Picture, DrawsThePixelsOfTheFileAtItsOwnSize) {
    test::TempDir dir;
    const COLORREF key = RGB(255, 0, 255), body = RGB(0, 0, 200), under = RGB(0, 255, 0);
    // Bottom-left pixel of the bitmap: the colour seen through when
    // transparent; the same colour elsewhere is seen through too.
    test::WriteAll(dir / "k.bmp", test::BmpBytes(4, 3, [&](int x, int y) {
                       // In the 4 by 3 bitmap, (0, 2) is the bottom-left pixel and (3, 0) is the
                       // top-right one. Both carry key, and every other pixel is body.
                       return (x == 0 && y == 2) || (x == 3 && y == 0) ? key : body;
                   }));
    test::WriteAll(dir / "p.bmp", test::Bmp8Bytes(4, 2, RGB(255, 0, 0), RGB(0, 0, 255)));
    test::WriteAll(dir / "r.jpg", test::JpegBytes(16, 16, RGB(250, 0, 0)));

    struct {
        const char* file;
        bool transparent;
        int x, y;
        COLORREF expected;
    } cases[] = {
        {"k.bmp", false, 1, 1, body},   {"k.bmp", false, 0, 2, key},
        {"k.bmp", true, 1, 1, body},    {"k.bmp", true, 0, 2, under},
        {"k.bmp", true, 3, 0, under},   {"k.bmp", false, 4, 1, under},  // beyond its width
        {"p.bmp", false, 0, 0, RGB(255, 0, 0)}, {"p.bmp", false, 3, 1, RGB(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.transparent ? " transparent" : "") + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        win::TPicture p;
        p.LoadFromFile(dir / c.file);
        Canvas canvas(8, 8, under);
        p.Draw(canvas.dc(), 0, 0, c.transparent);
        EXPECT_EQ(canvas.At(c.x, c.y), c.expected);
    }

    // JPEG: red stays red (the channels are not swapped).
    win::TPicture jpeg;
    jpeg.LoadFromFile(dir / "r.jpg");
    Canvas canvas(16, 16, under);
    jpeg.Draw(canvas.dc(), 0, 0, false);
    const COLORREF px = canvas.At(8, 8);
    // JPEG is lossy, so the checks use margins instead of exact values. Swapping red and blue
    // would put the large value in the blue channel and fail here.
    EXPECT_GT(GetRValue(px), 220);
    EXPECT_LT(GetGValue(px), 30);
    EXPECT_LT(GetBValue(px), 30);
}
