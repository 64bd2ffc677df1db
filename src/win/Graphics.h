#pragma once
// Fonts, and the picture object: a picture holds one decoded graphic (a
// bitmap, a JPEG picture, an icon or a metafile) chosen by the file's
// extension, or nothing. A decoded graphic never changes, so copies of a
// picture share it; loading makes a new one.
#include "win/Handle.h"
#include "win/Win.h"

#include <functional>
#include <memory>
#include <string>

namespace win {

// A font as the windows describe theirs. Height follows the platform's rule:
// negative is the character height in pixels, positive the cell height.
struct TFontSpec {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    bool Bold = false;
    COLORREF Color = RGB(0, 0, 0);
    BYTE Charset = ANSI_CHARSET;

    // The height for a size in points at a resolution.
    static int HeightOfPoints(int points, int pixelsPerInch) {
        return -::MulDiv(points, pixelsPerInch, 72);
    }
};

// The font of the system's dialog boxes (Tahoma 8 when the system names none).
TFontSpec MessageFont();

UniqueFont CreateFontOf(const TFontSpec& spec);

// The smallest character height, in pixels, that a text shrunk to fit its
// box may take: 7 points, still readable.
int MinimumTextHeight();

// The largest character height from `height` down to `minimum` (pixels, both
// positive) at which a text is at most `room` pixels wide, as `widthAt` of a
// height measures it; `minimum` when none is.
int FitTextHeight(int height, int minimum, int room, const std::function<int(int)>& widthAt);

// The width in pixels of a line of text in a font, as the screen draws it.
int TextWidth(const TFontSpec& font, const std::string& text);

// The font in which a line of text fits `room` pixels: the font itself when
// the text fits, otherwise the same font with a smaller character height,
// not below MinimumTextHeight(). So a font drawn wider than designed (a
// substitute for one that is missing) shrinks the text instead of cutting
// it.
TFontSpec FittedFont(const TFontSpec& font, const std::string& text, int room);

// The text of the error box for a picture that did not fit in memory.
std::string OutOfMemoryForPicture(const std::string& path);

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws at its own size with its top-left corner at (x, y). A transparent
    // bitmap leaves alone the pixels of the colour of its bottom-left pixel.
    virtual void Draw(HDC dc, int x, int y, bool transparent) const = 0;
    // The file it was decoded from.
    const std::string& FileName() const { return fileName_; }

protected:
    explicit TGraphic(std::string fileName) : fileName_(std::move(fileName)) {}

private:
    std::string fileName_;
};

class TPicture {
public:
    TPicture() = default;
    // A picture is filled by copying (Assign), never shared by reference.
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // Decodes the file by its extension, without regard to case: bmp, jpg,
    // jpeg, ico, wmf, emf. Raises EInvalidGraphic for an unknown extension or
    // a damaged file (EJpegError for JPEG), EFOpenError for a file that
    // cannot be opened, EOutOfMemory (naming the file) for one that does not
    // fit in memory. A failed load leaves the picture as it was.
    void LoadFromFile(const std::string& path);
    void Assign(const TPicture& source);
    // Takes a graphic made by the program rather than read from a file.
    void SetGraphic(std::shared_ptr<const TGraphic> graphic);
    void Clear();

    bool Empty() const { return !graphic_; }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    void Draw(HDC dc, int x, int y, bool transparent) const {
        if (graphic_) graphic_->Draw(dc, x, y, transparent);
    }
    // The graphic on display, shared with the pictures that copied it.
    const TGraphic* Graphic() const { return graphic_.get(); }

    // Told after every change, so that the control that shows it redraws.
    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    std::shared_ptr<const TGraphic> graphic_;
};

// The decoders, one per kind of file, each reading a whole file's bytes.
std::shared_ptr<const TGraphic> DecodeBitmap(const std::string& bytes, const std::string& name);
std::shared_ptr<const TGraphic> DecodeJpeg(const std::string& bytes, const std::string& name);
std::shared_ptr<const TGraphic> DecodeIcon(const std::string& bytes, const std::string& name);
std::shared_ptr<const TGraphic> DecodeWmf(const std::string& bytes, const std::string& name);
std::shared_ptr<const TGraphic> DecodeEmf(const std::string& bytes, const std::string& name);

// A bitmap of 32 bits per pixel, top row first, that a decoder fills.
class TBitmapGraphic : public TGraphic {
public:
    TBitmapGraphic(std::string name, int width, int height);
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Draw(HDC dc, int x, int y, bool transparent) const override;
    // Blue, green, red, unused: 4 bytes a pixel, Width() * 4 bytes a row.
    unsigned char* Bits() const { return bits_; }
    HBITMAP Bitmap() const { return bitmap_.get(); }

private:
    int width_, height_;
    unsigned char* bits_ = nullptr;
    UniqueBitmap bitmap_;
    // Made at the first transparent drawing: white where the bitmap has its
    // transparent colour.
    mutable UniqueBitmap mask_;
};

}  // namespace win
