// JPEG pictures through libjpeg. The library reports errors by calling a
// function that must not return; its default one ends the program. Ours
// jumps back into the decoding function, which frees what it made and
// returns the library's message code; the C++ side then raises EJpegError.
// Warnings (corrupt data, a file that ends early) count as errors: a damaged
// picture is refused rather than shown half grey.
#include "win/Errors.h"
#include "win/Graphics.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace win {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void LeaveDecoder(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) LeaveDecoder(cinfo);  // a warning; trace messages are ignored
}

void NoOutput(j_common_ptr) {}

constexpr JDIMENSION kMaxSide = 32768;
constexpr unsigned long long kMaxPixels = 1ull << 26;

// The result of one decoding, in plain values only: nothing with a
// destructor may live in the frame that longjmp leaves.
struct JpegResult {
    HBITMAP bitmap;
    int width, height;
    bool failed;
    int error;  // the library's message code when it failed
    bool tooBig;       // beyond the sizes that a skin picture may have
    bool outOfMemory;  // within them, but the bitmap could not be made
};

void DecodeInto(const unsigned char* data, unsigned long size, JpegResult* out) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = LeaveDecoder;
    err.pub.emit_message = OnMessage;
    err.pub.output_message = NoOutput;
    HBITMAP volatile bitmap = nullptr;
    out->bitmap = nullptr;
    out->failed = false;
    out->error = 0;
    out->tooBig = false;
    out->outOfMemory = false;

    if (setjmp(err.jump)) {
        out->failed = true;
        out->error = err.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        if (bitmap) ::DeleteObject(bitmap);
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), size);
    jpeg_read_header(&cinfo, TRUE);
    // Straight into the layout of a 32-bit Windows bitmap.
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width > kMaxSide || cinfo.output_height > kMaxSide ||
        static_cast<unsigned long long>(cinfo.output_width) * cinfo.output_height > kMaxPixels) {
        out->tooBig = true;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = static_cast<LONG>(cinfo.output_width);
    bi.bmiHeader.biHeight = -static_cast<LONG>(cinfo.output_height);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bitsPtr = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bitsPtr, nullptr, 0);
    if (!bitmap) {
        out->outOfMemory = true;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    unsigned char* bits = static_cast<unsigned char*>(bitsPtr);
    const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bits + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    out->bitmap = bitmap;
}

class TJpegGraphic : public TGraphic {
public:
    TJpegGraphic(std::string name, HBITMAP bitmap, int w, int h)
        : TGraphic(std::move(name)), bitmap_(bitmap), width_(w), height_(h) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // A JPEG picture has no transparent colour.
    void Draw(HDC dc, int x, int y, bool) const override {
        UniqueMemoryDc src(::CreateCompatibleDC(dc));
        UniqueSelection picture = SelectInto(src.get(), bitmap_.get());
        ::BitBlt(dc, x, y, width_, height_, src.get(), 0, 0, SRCCOPY);
    }

private:
    UniqueBitmap bitmap_;
    int width_, height_;
};

}  // namespace

std::shared_ptr<const TGraphic> DecodeJpeg(const std::string& bytes, const std::string& name) {
    JpegResult r;
    DecodeInto(reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()), &r);
    if (r.failed) {
        char text[64];
        std::snprintf(text, sizeof text, "Erreur JPEG #%d", r.error);
        throw EJpegError(r.error, text);
    }
    if (r.tooBig) throw EInvalidGraphic("Image JPEG trop grande");
    if (r.outOfMemory || !r.bitmap) throw EOutOfMemory(kOutOfMemoryText);
    return std::make_shared<TJpegGraphic>(name, r.bitmap, r.width, r.height);
}

}  // namespace win
