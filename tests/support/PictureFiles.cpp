/*
 * Builds complete image files in memory for tests: bitmaps, a JPEG, an icon and two kinds of
 * metafile, each returned as a string of the file's bytes. The bitmap and icon makers write their
 * headers field by field through Put, which appends a value's raw bytes in the machine's byte
 * order, and through the shared header writers. The JPEG goes through libjpeg's memory
 * destination, and the metafiles are recorded by GDI and read back. Pixel makers take a PixelFn
 * called with y counted from the top, and the single-colour forms wrap their colour in such a
 * function.
 */
#include "support/PictureFiles.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace test {

namespace {

template <typename T>
void Put(std::string& out, T value) {
    // Copies the value's bytes as they lie in memory, so each field's width comes from T; callers
    // name T explicitly to pin that width.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutFileHeader(std::string& out, uint32_t fileSize, uint32_t offBits) {
    out += "BM";
    Put<uint32_t>(out, fileSize);
    // The two reserved 16-bit fields of the file header, written together as one zero.
    Put<uint32_t>(out, 0);
    Put<uint32_t>(out, offBits);
}

void PutInfoHeader(std::string& out, int width, int height, int bitCount, uint32_t colours) {
    BITMAPINFOHEADER h = {};
    // biSizeImage stays 0, which BI_RGB bitmaps allow; a positive height means the rows are stored
    // bottom-up.
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    h.biClrUsed = colours;
    Put(out, h);
}

}  // namespace

std::string BmpBytes(int width, int height, const PixelFn& pixel) {
    // Rows are padded to a multiple of 4 bytes: width 6 gives 18 bytes rounded up to 20, so a 6 x
    // 4 file is 54 + 80 = 134 bytes.
    const uint32_t stride = ((width * 3) + 3) & ~3u;
    const uint32_t offBits = 14 + 40;
    std::string out;
    PutFileHeader(out, offBits + stride * height, offBits);
    PutInfoHeader(out, width, height, 24, 0);
    // Rows are written from the bottom picture row up to match the positive height, so the PixelFn
    // still sees y counted from the top.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            COLORREF c = pixel(x, y);
            // Each pixel is stored blue, green, red.
            row += static_cast<char>(GetBValue(c));
            row += static_cast<char>(GetGValue(c));
            row += static_cast<char>(GetRValue(c));
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

std::string BmpBytes(int width, int height, COLORREF colour) {
    return BmpBytes(width, height, [colour](int, int) { return colour; });
}

std::string Bmp8Bytes(int width, int height, COLORREF left, COLORREF right) {
    // One byte a pixel, padded to 4: width 6 gives a stride of 8, and the two 4-byte palette
    // entries move the pixels to offset 62.
    const uint32_t stride = (width + 3) & ~3u;
    const uint32_t offBits = 14 + 40 + 2 * 4;
    std::string out;
    PutFileHeader(out, offBits + stride * height, offBits);
    PutInfoHeader(out, width, height, 8, 2);
    for (COLORREF c : {left, right}) {
        Put<uint8_t>(out, GetBValue(c));
        Put<uint8_t>(out, GetGValue(c));
        Put<uint8_t>(out, GetRValue(c));
        Put<uint8_t>(out, 0);
    }
    for (int y = 0; y < height; ++y) {
        std::string row;
        // Index 0 for x below width / 2, else 1: width 5 gives two left pixels and three right
        // ones. Every row is the same, so the order of the rows does not matter.
        for (int x = 0; x < width; ++x) row += static_cast<char>(x < width / 2 ? 0 : 1);
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

std::string JpegBytes(int width, int height, COLORREF colour) {
    return JpegBytes(width, height, [colour](int, int) { return colour; });
}

std::string JpegBytes(int width, int height, const PixelFn& pixel) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size as it writes; the buffer is copied into
    // the string and then freed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 95, with tables limited to baseline JPEG.
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    // JPEG scanlines go top first, so next_scanline is the y passed to the PixelFn; one row buffer
    // is reused for every line.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = pixel(x, static_cast<int>(cinfo.next_scanline));
            row[x * 3] = GetRValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetBValue(c);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string IcoBytes(int width, int height, COLORREF colour) {
    // The AND mask has one bit a pixel with rows padded to 4 bytes: width 16 gives 4 bytes, and a
    // 16 x 16 image takes 40 + 1024 + 64 = 1128 bytes.
    const uint32_t maskStride = ((width + 31) / 32) * 4;
    const uint32_t imageSize = 40 + width * height * 4 + maskStride * height;
    std::string out;
    // Directory: reserved, type 1 for an icon, one image.
    Put<uint16_t>(out, 0);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, 1);
    Put<uint8_t>(out, static_cast<uint8_t>(width));
    Put<uint8_t>(out, static_cast<uint8_t>(height));
    Put<uint8_t>(out, 0);
    Put<uint8_t>(out, 0);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, 32);
    Put<uint32_t>(out, imageSize);
    // The image starts right after the 6-byte directory and its one 16-byte entry.
    Put<uint32_t>(out, 6 + 16);
    // The image: its header counts the colour and mask halves together.
    PutInfoHeader(out, width, height * 2, 32, 0);
    for (int i = 0; i < width * height; ++i) {
        Put<uint8_t>(out, GetBValue(colour));
        Put<uint8_t>(out, GetGValue(colour));
        Put<uint8_t>(out, GetRValue(colour));
        // Opaque alpha; the all-zero mask written after the pixels leaves every pixel shown.
        Put<uint8_t>(out, 255);
    }
    out.append(maskStride * height, '\0');
    return out;
}

std::string WmfBytes(int width, int height) {
    // A null file name records the metafile in memory.
    HDC dc = ::CreateMetaFileA(nullptr);
    if (!dc) throw std::runtime_error("CreateMetaFileA");
    ::Rectangle(dc, 0, 0, width * 15, height * 15);
    HMETAFILE mf = ::CloseMetaFile(dc);
    // A first call with no buffer gives the size in bytes; the second call fills the string.
    UINT n = ::GetMetaFileBitsEx(mf, 0, nullptr);
    std::string bits(n, '\0');
    ::GetMetaFileBitsEx(mf, n, &bits[0]);
    ::DeleteMetaFile(mf);

    // The placeable header: key, handle, frame in units of 1/1440 inch
    // (15 units a pixel at 96 per inch), units per inch, reserved, checksum.
    std::string header;
    Put<uint32_t>(header, 0x9AC6CDD7u);
    Put<uint16_t>(header, 0);
    Put<int16_t>(header, 0);
    Put<int16_t>(header, 0);
    Put<int16_t>(header, static_cast<int16_t>(width * 15));
    Put<int16_t>(header, static_cast<int16_t>(height * 15));
    Put<uint16_t>(header, 1440);
    Put<uint32_t>(header, 0);
    uint16_t sum = 0;
    // The checksum XORs the ten 16-bit words before it, which are the 20 header bytes written so
    // far.
    for (size_t i = 0; i < 10; ++i) {
        uint16_t w;
        std::memcpy(&w, header.data() + i * 2, 2);
        sum ^= w;
    }
    Put<uint16_t>(header, sum);
    // The placeable header goes in front of the metafile bytes exactly as GDI gave them.
    return header + bits;
}

std::string EmfBytes(int width, int height) {
    // The frame is in hundredths of a millimetre: 2540 to the inch.
    RECT frame = {0, 0, width * 2540 / 96, height * 2540 / 96};
    // A null file name keeps the metafile in memory, and a null reference device makes the screen
    // the source of the drawing's units.
    HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    if (!dc) throw std::runtime_error("CreateEnhMetaFileA");
    ::Rectangle(dc, 0, 0, width, height);
    HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
    UINT n = ::GetEnhMetaFileBits(emf, 0, nullptr);
    std::string bits(n, '\0');
    ::GetEnhMetaFileBits(emf, n, reinterpret_cast<BYTE*>(&bits[0]));
    ::DeleteEnhMetaFile(emf);
    return bits;
}

}  // namespace test
