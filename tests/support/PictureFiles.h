#pragma once
// Small picture files made by the tests themselves, one maker per kind that
// the picture object reads. Each gives the whole file's bytes.
#include "win/Win.h"

#include <functional>
#include <string>

namespace test {

// The colour of pixel (x, y), y counted from the top.
using PixelFn = std::function<COLORREF(int x, int y)>;

// A 24-bit Windows bitmap, rows stored bottom-up as usual.
std::string BmpBytes(int width, int height, const PixelFn& pixel);
std::string BmpBytes(int width, int height, COLORREF colour);
// An 8-bit bitmap with a palette of two colours: 0 on the left half, 1 on
// the right half.
std::string Bmp8Bytes(int width, int height, COLORREF left, COLORREF right);
// A JPEG file, encoded by libjpeg.
std::string JpegBytes(int width, int height, const PixelFn& pixel);
std::string JpegBytes(int width, int height, COLORREF colour);
// An icon file with one 32-bit image.
std::string IcoBytes(int width, int height, COLORREF colour);
// A placeable Windows metafile whose frame is width x height pixels at
// 96 pixels per inch.
std::string WmfBytes(int width, int height);
// An enhanced metafile whose frame is width x height pixels at 96 pixels
// per inch.
std::string EmfBytes(int width, int height);

}  // namespace test
