/*
 * Loads picture files into drawable graphics and sizes fonts so that text fits.
 * TPicture::LoadFromFile picks a decoder from the file's extension, reads the whole file into a
 * string and hands the bytes to that decoder; the picture takes the result and signals Changed()
 * only when decoding succeeded. Bitmaps of every accepted depth and compression are brought to one
 * header and converted by the system into the 32-bit top-down section that TBitmapGraphic holds.
 * Icons and metafiles are wrapped in graphic kinds of their own that keep the system handle and
 * draw through it.
 */
#include "win/Graphics.h"

#include "win/Errors.h"
#include "win/Files.h"
#include "win/Strings.h"
#include "win/Window.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace win {

// Only bold or normal weight is chosen; width 0 lets the system pick the width that suits the
// height, and italic, underline and strike-out are always off.
UniqueFont CreateFontOf(const TFontSpec& spec) {
    return UniqueFont(::CreateFontA(spec.Height, 0, 0, 0, spec.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                                    FALSE, FALSE, spec.Charset, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, spec.Name.c_str()));
}

// Seven points in pixels at the screen's resolution, rounded: at 96 pixels per inch, 7 * 96 / 72
// gives 9.
int MinimumTextHeight() {
    return ::MulDiv(7, ScreenPixelsPerInch(), 72);
}

// Heights are tried from `height` downwards while they stay above `minimum`, and the first whose
// width fits is returned. When none fits, `minimum` is returned without being measured, or
// `height` when that is smaller. For example, with height 12 and minimum 9, 12, 11 and 10 are
// measured and 9 comes back if none fits; with height 5 the loop never runs and 5 comes back.
int FitTextHeight(int height, int minimum, int room, const std::function<int(int)>& widthAt) {
    for (int h = height; h > minimum; --h)
        if (widthAt(h) <= room) return h;
    return std::min(height, minimum);
}

// Measures one line in pixels on the screen's device context. A new font is created on each call,
// so fitting builds one font for each height it tries.
int TextWidth(const TFontSpec& font, const std::string& text) {
    UniqueFont f = CreateFontOf(font);
    UniqueWindowDc screen = GetDcOf(nullptr);
    UniqueSelection chosen = SelectInto(screen.get(), f.get());
    SIZE size = {};
    ::GetTextExtentPoint32A(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// A height of 0 (the system's default size) and text that already fits both return the font
// unchanged. For example, at Height -14 with text that fits only at 11 pixels, heights 14, 13, 12
// and 11 are measured and the result has Height -11.
TFontSpec FittedFont(const TFontSpec& font, const std::string& text, int room) {
    TFontSpec fitted = font;
    // Only a character height (negative) is shrunk pixel by pixel; a cell
    // height is brought to the same scale.
    const int sign = font.Height < 0 ? -1 : 1;
    const int height = font.Height < 0 ? -font.Height : font.Height;
    if (height == 0 || TextWidth(font, text) <= room) return fitted;
    const int h = FitTextHeight(height, MinimumTextHeight(), room, [&](int candidate) {
        TFontSpec f = font;
        f.Height = sign * candidate;
        return TextWidth(f, text);
    });
    fitted.Height = sign * h;
    return fitted;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

using Decoder = std::shared_ptr<const TGraphic> (*)(const std::string&, const std::string&);

struct Format {
    const char* ext;
    Decoder decode;
};

// Extensions are matched in lower case; "jpg" and "jpeg" share one decoder.
const Format kFormats[] = {
    {"bmp", DecodeBitmap}, {"jpg", DecodeJpeg}, {"jpeg", DecodeJpeg},
    {"ico", DecodeIcon},   {"wmf", DecodeWmf},  {"emf", DecodeEmf},
};

// A file that cannot be opened throws EFOpenError. A file that is too large throws std::bad_alloc,
// which LoadFromFile turns into EOutOfMemory naming the path.
std::string ReadPictureFile(const std::string& path) {
    UniqueFile f(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) throw EFOpenError("Impossible d'ouvrir le fichier " + path);
    // A picture that cannot be read whole is read as far as it goes: the
    // decoder tells what is missing. One bigger than a string can hold is
    // want of memory.
    std::string bytes;
    DWORD error = 0;
    if (!ReadWholeFile(f.get(), bytes, bytes.max_size(), &error) && error == ERROR_FILE_TOO_LARGE)
        throw std::bad_alloc();
    return bytes;
}

}  // namespace

// Tahoma with a character height of 11 pixels is used when the system's metrics cannot be read. A
// message font of height 0 keeps the -11, and the charset is taken from the system only when the
// query succeeds.
TFontSpec MessageFont() {
    TFontSpec f;
    f.Name = "Tahoma";
    f.Height = -11;
    NONCLIENTMETRICSA m = {};
    m.cbSize = sizeof m;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
        f.Name = m.lfMessageFont.lfFaceName;
        if (m.lfMessageFont.lfHeight != 0) f.Height = m.lfMessageFont.lfHeight;
        f.Charset = m.lfMessageFont.lfCharSet;
    }
    return f;
}

std::string OutOfMemoryForPicture(const std::string& path) {
    return std::string(kOutOfMemoryText) + " pour charger l'image " + path;
}

// The extension's first character (the dot) is dropped, and the error message shows the extension
// as it was written.
void TPicture::LoadFromFile(const std::string& path) {
    std::string ext = ExtractFileExt(path);
    if (!ext.empty()) ext.erase(0, 1);
    const std::string lower = LowerCase(ext);
    Decoder decode = nullptr;
    for (const Format& f : kFormats)
        if (lower == f.ext) decode = f.decode;
    if (!decode) throw EInvalidGraphic("Extension de fichier image inconnue (." + ext + ")");
    // Decoded aside first: the picture changes only once all went well.
    std::shared_ptr<const TGraphic> graphic;
    // Both kinds of memory failure come out as one EOutOfMemory that names the file. Other
    // exceptions, such as EInvalidGraphic or EFOpenError, pass through unchanged and leave the
    // picture as it was.
    try {
        graphic = decode(ReadPictureFile(path), path);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(OutOfMemoryForPicture(path));
    } catch (const EOutOfMemory&) {
        throw EOutOfMemory(OutOfMemoryForPicture(path));
    }
    graphic_ = std::move(graphic);
    Changed();
}

// Assigning a picture to itself changes nothing and signals nothing. Otherwise both pictures share
// the same const graphic.
void TPicture::Assign(const TPicture& source) {
    if (&source == this) return;
    graphic_ = source.graphic_;
    Changed();
}

void TPicture::SetGraphic(std::shared_ptr<const TGraphic> graphic) {
    graphic_ = std::move(graphic);
    Changed();
}

// Changed() runs even when the picture was already empty.
void TPicture::Clear() {
    graphic_.reset();
    Changed();
}

// ---------------------------------------------------------------------------
// Bitmaps

TBitmapGraphic::TBitmapGraphic(std::string name, int width, int height)
    : TGraphic(std::move(name)), width_(width), height_(height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // Rows are 32 bits per pixel, so each row is width * 4 bytes with no padding, and row 0 starts
    // at bits_.
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Its size was checked before: what fails now is the memory.
    if (!bitmap_) throw EOutOfMemory(kOutOfMemoryText);
    bits_ = static_cast<unsigned char*>(bits);
}

void TBitmapGraphic::Draw(HDC dc, int x, int y, bool transparent) const {
    UniqueMemoryDc src(::CreateCompatibleDC(dc));
    // When no memory context can be made, nothing is drawn.
    if (!src) return;
    UniqueSelection picture = SelectInto(src.get(), bitmap_.get());
    if (!transparent) {
        ::BitBlt(dc, x, y, width_, height_, src.get(), 0, 0, SRCCOPY);
    } else {
        // The colour of the bottom-left pixel is the one seen through.
        const unsigned char* p = bits_ + static_cast<size_t>(height_ - 1) * width_ * 4;
        const COLORREF key = RGB(p[2], p[1], p[0]);
        UniqueMemoryDc maskDc(::CreateCompatibleDC(dc));
        // The mask is built on the first transparent draw and kept in mask_ for later ones. A
        // colour-to-monochrome blit turns pixels of the source's background colour (the key) white
        // and all others black. The selection `making` ends with this block, before the mask is
        // selected again below.
        if (!mask_) {
            mask_.reset(::CreateBitmap(width_, height_, 1, 1, nullptr));
            UniqueSelection making = SelectInto(maskDc.get(), mask_.get());
            ::SetBkColor(src.get(), key);
            ::BitBlt(maskDc.get(), 0, 0, width_, height_, src.get(), 0, 0, SRCCOPY);
        }
        UniqueSelection mask = SelectInto(maskDc.get(), mask_.get());
        // dest ^= src; dest &= mask (white keeps it, black clears it);
        // dest ^= src: the key colour leaves the destination as it was, every
        // other pixel becomes the bitmap's.
        COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
        COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        ::BitBlt(dc, x, y, width_, height_, src.get(), 0, 0, SRCINVERT);
        ::BitBlt(dc, x, y, width_, height_, maskDc.get(), 0, 0, SRCAND);
        ::BitBlt(dc, x, y, width_, height_, src.get(), 0, 0, SRCINVERT);
        ::SetBkColor(dc, oldBk);
        ::SetTextColor(dc, oldText);
    }
}

namespace {

[[noreturn]] void BadBitmap() {
    throw EInvalidGraphic("Image bitmap incorrecte");
}

// Copying through memcpy reads values at offsets that need not be aligned. Callers must first
// check that offset + sizeof(T) lies within the bytes.
template <typename T>
T ReadAt(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Bytes of one row of a bitmap without compression, rounded up to 4.
uint64_t RowBytes(int64_t width, int bitCount) {
    return ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
}

constexpr int64_t kMaxSide = 32768;
// 2^26 is 67,108,864 pixels, so a 32-bit section is at most 256 MiB.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

}  // namespace

std::shared_ptr<const TGraphic> DecodeBitmap(const std::string& bytes, const std::string& name) {
    const size_t size = bytes.size();
    // The 14-byte file header is followed by at least the 12-byte core header. The offset to the
    // bits is at byte 10 and the header size at byte 14.
    if (size < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') BadBitmap();
    const uint32_t offBits = ReadAt<uint32_t>(bytes, 10);
    const uint32_t headerSize = ReadAt<uint32_t>(bytes, 14);
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) BadBitmap();
    if (14 + static_cast<uint64_t>(headerSize) > size) BadBitmap();

    // Everything is brought to one BITMAPINFOHEADER with its colour table or
    // masks after it; the system then converts the bits.
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    size_t tableAt = 14 + headerSize;
    int entrySize = 4;
    // The core header has 16-bit dimensions, 3-byte palette entries and no compression.
    if (headerSize == 12) {
        h.biWidth = ReadAt<uint16_t>(bytes, 18);
        h.biHeight = ReadAt<uint16_t>(bytes, 20);
        h.biPlanes = ReadAt<uint16_t>(bytes, 22);
        h.biBitCount = ReadAt<uint16_t>(bytes, 24);
        h.biCompression = BI_RGB;
        entrySize = 3;
    } else {
        // Longer headers are copied only for their first 40 bytes; biSize is reset so that the
        // system reads a plain info header. The size checks above guarantee at least 54 bytes
        // here.
        std::memcpy(&h, bytes.data() + 14, sizeof h);
        h.biSize = sizeof h;
    }
    const int bpp = h.biBitCount;
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels || h.biPlanes != 1)
        BadBitmap();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) BadBitmap();
    const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    if (!(h.biCompression == BI_RGB || (h.biCompression == BI_RLE8 && bpp == 8) ||
          (h.biCompression == BI_RLE4 && bpp == 4) ||
          (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))))
        BadBitmap();
    if (rle && h.biHeight < 0) BadBitmap();

    std::vector<RGBQUAD> table;
    uint32_t masks[3] = {};
    if (bpp <= 8) {
        // A zero biClrUsed means a full table of 2^bpp entries. For example, 8 bits give 256
        // entries: 1024 bytes after an info header, or 768 after a core header.
        uint32_t entries = h.biClrUsed ? h.biClrUsed : (1u << bpp);
        if (entries > (1u << bpp)) BadBitmap();
        if (tableAt + static_cast<uint64_t>(entries) * entrySize > size) BadBitmap();
        table.resize(entries);
        for (uint32_t i = 0; i < entries; ++i) {
            const unsigned char* e =
                reinterpret_cast<const unsigned char*>(bytes.data()) + tableAt + i * entrySize;
            // Both the 3-byte and the 4-byte entries begin with blue, green and red; the reserved
            // byte is set to zero.
            table[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
        h.biClrUsed = entries;
        tableAt += entries * entrySize;
    } else if (h.biCompression == BI_BITFIELDS) {
        // After a 40-byte header the three masks follow it; longer headers hold the masks right
        // after their first 40 bytes.
        if (headerSize == 40) {
            if (tableAt + 12 > size) BadBitmap();
            std::memcpy(masks, bytes.data() + tableAt, 12);
            tableAt += 12;
        } else {
            std::memcpy(masks, bytes.data() + 14 + 40, 12);  // part of the longer headers
        }
        if (!masks[0] && !masks[1] && !masks[2]) BadBitmap();
    }

    // An offset of 0 places the bits straight after the table or masks. The bits must start after
    // the headers and before the end of the file.
    const uint64_t bitsAt = offBits ? offBits : tableAt;
    if (bitsAt < 14 + static_cast<uint64_t>(headerSize) || bitsAt >= size) BadBitmap();
    const uint64_t available = size - bitsAt;
    if (rle) {
        // RLE data is as long as biSizeImage says, or runs to the end of the file when that is 0.
        // Uncompressed data must hold height padded rows; for example, 3 by 2 pixels at 24 bits
        // need 24 bytes.
        uint64_t sizeImage = h.biSizeImage ? h.biSizeImage : available;
        if (sizeImage > available) BadBitmap();
        h.biSizeImage = static_cast<DWORD>(sizeImage);
    } else {
        if (RowBytes(width, bpp) * static_cast<uint64_t>(height) > available) BadBitmap();
        h.biSizeImage = 0;
    }

    // The buffer is sized for the longest table (256 entries) plus the masks, so any of the
    // layouts above fits after the header.
    std::vector<unsigned char> info(sizeof h + 256 * sizeof(RGBQUAD) + sizeof masks);
    std::memcpy(info.data(), &h, sizeof h);
    if (!table.empty())
        std::memcpy(info.data() + sizeof h, table.data(), table.size() * sizeof(RGBQUAD));
    else if (h.biCompression == BI_BITFIELDS)
        std::memcpy(info.data() + sizeof h, masks, sizeof masks);

    // StretchDIBits at the same size has the system convert any accepted depth or compression into
    // the 32-bit section. The block ends before the return, so the section is deselected and the
    // memory context freed first. A result of 0 scan lines, or GDI_ERROR, counts as a bad bitmap.
    auto graphic = std::make_shared<TBitmapGraphic>(name, static_cast<int>(width),
                                                    static_cast<int>(height));
    int lines = 0;
    {
        UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
        UniqueSelection target = SelectInto(dc.get(), graphic->Bitmap());
        lines = ::StretchDIBits(dc.get(), 0, 0, static_cast<int>(width), static_cast<int>(height),
                                0, 0, static_cast<int>(width), static_cast<int>(height),
                                bytes.data() + bitsAt,
                                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                SRCCOPY);
    }
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) BadBitmap();
    return graphic;
}

// ---------------------------------------------------------------------------
// Icons

namespace {

// Owns the icon handle. The transparency flag is ignored because DI_NORMAL draws with the icon's
// own mask.
class TIconGraphic : public TGraphic {
public:
    TIconGraphic(std::string name, HICON icon, int w, int h)
        : TGraphic(std::move(name)), icon_(icon), width_(w), height_(h) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Draw(HDC dc, int x, int y, bool) const override {
        ::DrawIconEx(dc, x, y, icon_.get(), width_, height_, 0, nullptr, DI_NORMAL);
    }

private:
    UniqueIcon icon_;
    int width_, height_;
};

[[noreturn]] void BadIcon() {
    throw EInvalidGraphic("Icône incorrecte");
}

}  // namespace

std::shared_ptr<const TGraphic> DecodeIcon(const std::string& bytes, const std::string& name) {
    // The file's first image is the one shown.
    if (bytes.size() < 6 + 16) BadIcon();
    if (ReadAt<uint16_t>(bytes, 0) != 0 || ReadAt<uint16_t>(bytes, 2) != 1 ||
        ReadAt<uint16_t>(bytes, 4) == 0)
        BadIcon();
    const unsigned char w = static_cast<unsigned char>(bytes[6]);
    const unsigned char h = static_cast<unsigned char>(bytes[7]);
    const uint32_t length = ReadAt<uint32_t>(bytes, 6 + 8);
    const uint32_t offset = ReadAt<uint32_t>(bytes, 6 + 12);
    // The length is compared against what remains after the offset, so offset + length is never
    // computed and cannot overflow.
    if (length < 40 || offset > bytes.size() || length > bytes.size() - offset) BadIcon();
    const int width = w ? w : 256, height = h ? h : 256;
    // The image is copied because CreateIconFromResourceEx takes a pointer to non-const bytes.
    std::vector<BYTE> image(bytes.begin() + offset, bytes.begin() + offset + length);
    HICON icon = ::CreateIconFromResourceEx(image.data(), length, TRUE, 0x00030000, width, height,
                                            LR_DEFAULTCOLOR);
    if (!icon) BadIcon();
    return std::make_shared<TIconGraphic>(name, icon, width, height);
}

// ---------------------------------------------------------------------------
// Metafiles

namespace {

class TMetafileGraphic : public TGraphic {
public:
    // PlayEnhMetaFile stretches the picture into the rectangle of its pixel size at (x, y).
    TMetafileGraphic(std::string name, HENHMETAFILE emf, int w, int h)
        : TGraphic(std::move(name)), emf_(emf), width_(w), height_(h) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Draw(HDC dc, int x, int y, bool) const override {
        RECT r = {x, y, x + width_, y + height_};
        ::PlayEnhMetaFile(dc, emf_.get(), &r);
    }

private:
    UniqueEnhMeta emf_;
    int width_, height_;
};

[[noreturn]] void BadMetafile() {
    throw EInvalidGraphic("Métafichier incorrect");
}

constexpr int kHundredthMmPerInch = 2540;

}  // namespace

std::shared_ptr<const TGraphic> DecodeWmf(const std::string& bytes, const std::string& name) {
    // Only placeable metafiles: the header before the metafile proper gives
    // the picture's size, which a bare Windows metafile does not carry.
    constexpr size_t kHeader = 22;
    // The placeable header is 22 bytes. Its check word at byte 20 must equal the XOR of the ten
    // 16-bit words before it. The bounds are at bytes 6 to 12, and the units per inch at byte 14.
    if (bytes.size() < kHeader + 18 || ReadAt<uint32_t>(bytes, 0) != 0x9AC6CDD7u) BadMetafile();
    uint16_t sum = 0;
    for (size_t i = 0; i < 10; ++i) sum ^= ReadAt<uint16_t>(bytes, i * 2);
    if (sum != ReadAt<uint16_t>(bytes, 20)) BadMetafile();
    const int left = ReadAt<int16_t>(bytes, 6), top = ReadAt<int16_t>(bytes, 8);
    const int right = ReadAt<int16_t>(bytes, 10), bottom = ReadAt<int16_t>(bytes, 12);
    const int inch = ReadAt<uint16_t>(bytes, 14);
    if (inch == 0 || right <= left || bottom <= top) BadMetafile();

    METAFILEPICT mfp = {};
    mfp.mm = MM_ANISOTROPIC;
    // The extents in hundredths of a millimetre let SetWinMetaFileBits scale the converted
    // picture. For example, bounds 1440 units wide at 1440 units per inch give 2540, and 96 pixels
    // at 96 pixels per inch.
    mfp.xExt = ::MulDiv(right - left, kHundredthMmPerInch, inch);
    mfp.yExt = ::MulDiv(bottom - top, kHundredthMmPerInch, inch);
    HENHMETAFILE emf = ::SetWinMetaFileBits(static_cast<UINT>(bytes.size() - kHeader),
                                            reinterpret_cast<const BYTE*>(bytes.data()) + kHeader,
                                            nullptr, &mfp);
    if (!emf) BadMetafile();
    const int ppi = ScreenPixelsPerInch();
    return std::make_shared<TMetafileGraphic>(name, emf, ::MulDiv(right - left, ppi, inch),
                                              ::MulDiv(bottom - top, ppi, inch));
}

std::shared_ptr<const TGraphic> DecodeEmf(const std::string& bytes, const std::string& name) {
    if (bytes.size() < sizeof(ENHMETAHEADER)) BadMetafile();
    ENHMETAHEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // nBytes must lie between the header's size and the file's; only those bytes are handed to the
    // system.
    if (header.iType != EMR_HEADER || header.dSignature != ENHMETA_SIGNATURE ||
        header.nBytes > bytes.size() || header.nBytes < sizeof header)
        BadMetafile();
    const int w = header.rclFrame.right - header.rclFrame.left;
    const int h = header.rclFrame.bottom - header.rclFrame.top;
    if (w <= 0 || h <= 0) BadMetafile();
    HENHMETAFILE emf =
        ::SetEnhMetaFileBits(header.nBytes, reinterpret_cast<const BYTE*>(bytes.data()));
    if (!emf) BadMetafile();
    // The frame is in hundredths of a millimetre.
    const int ppi = ScreenPixelsPerInch();
    // For example, a frame 2540 wide (one inch) at 96 pixels per inch gives 96 pixels.
    return std::make_shared<TMetafileGraphic>(name, emf, ::MulDiv(w, ppi, kHundredthMmPerInch),
                                              ::MulDiv(h, ppi, kHundredthMmPerInch));
}

}  // namespace win
