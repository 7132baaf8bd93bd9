/*
 * Converts pictures between three separate sample planes and the interleaved rows of a raster, and
 * measures how far two pictures differ. A table entry drives the work: its order string says which
 * plane each stored sample belongs to, and its storage kind says how the sample becomes bytes.
 * Packing and unpacking share one row walker, so they agree on sample order by construction; only
 * their storage switches have to be kept as mirror images.
 */
#include "raster_layouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace roundtrip {
namespace {

// The storage kind, bit count and order string steer the conversion here, and the colour model
// decides between one-pixel and two-pixel groups. These fields must describe the same format as
// the library codes beside them. Names must be unique, because the lookup returns the first match.
constexpr RasterLayout kLayouts[] = {
    {"yuyv8", "YCbCr 4:2:2, bytes Y0 Cb Y1 Cr", KEL_COMPONENT_8BIT, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, 8,
     Storage::Byte, "YbYr"},
    {"uyvy8", "YCbCr 4:2:2, bytes Cb Y0 Cr Y1", KEL_COMPONENT_8BIT, KEL_RASTER_YCBCR, KEL_COLOUR_CBYCRY, 8,
     Storage::Byte, "bYrY"},
    {"yuyv10", "YCbCr 4:2:2, 16-bit little-endian words Y0 Cb Y1 Cr, 10 significant bits at the top",
     KEL_COMPONENT_10IN16, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, 10, Storage::Word, "YbYr"},
    {"uyvy10", "YCbCr 4:2:2, 16-bit little-endian words Cb Y0 Cr Y1, 10 significant bits at the top",
     KEL_COMPONENT_10IN16, KEL_RASTER_YCBCR, KEL_COLOUR_CBYCRY, 10, Storage::Word, "bYrY"},
    {"packed10",
     "YCbCr 4:2:2, three 10-bit samples per little-endian 32-bit word (bits 0-9, 10-19, 20-29) "
     "in the order Cb Y0 Cr Y1; six pixels fill 16 bytes",
     KEL_COMPONENT_PACKED10, KEL_RASTER_YCBCR, KEL_COLOUR_CBYCRY, 10, Storage::Packed10, "bYrY"},
    {"yuyv12", "YCbCr 4:2:2, 16-bit little-endian words Y0 Cb Y1 Cr, 12 significant bits at the top",
     KEL_COMPONENT_12IN16, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, 12, Storage::Word, "YbYr"},
    {"uyvy12", "YCbCr 4:2:2, 16-bit little-endian words Cb Y0 Cr Y1, 12 significant bits at the top",
     KEL_COMPONENT_12IN16, KEL_RASTER_YCBCR, KEL_COLOUR_CBYCRY, 12, Storage::Word, "bYrY"},
    {"bgra8", "RGB with alpha, bytes B G R A", KEL_COMPONENT_8BIT, KEL_RASTER_RGB, KEL_COLOUR_BGRA, 8, Storage::Byte,
     "BGRA"},
    {"argb8", "RGB with alpha, bytes A R G B", KEL_COMPONENT_8BIT, KEL_RASTER_RGB, KEL_COLOUR_ARGB, 8, Storage::Byte,
     "ARGB"},
    {"rgb8", "RGB, bytes R G B", KEL_COMPONENT_8BIT, KEL_RASTER_RGB, KEL_COLOUR_RGB, 8, Storage::Byte, "RGB"},
    {"bgr8", "RGB, bytes B G R", KEL_COMPONENT_8BIT, KEL_RASTER_RGB, KEL_COLOUR_BGR, 8, Storage::Byte, "BGR"},
    {"bgra16", "RGB with alpha, 16-bit little-endian words B G R A", KEL_COMPONENT_16BIT, KEL_RASTER_RGB,
     KEL_COLOUR_BGRA, 16, Storage::Word, "BGRA"},
    {"argb16", "RGB with alpha, 16-bit little-endian words A R G B", KEL_COMPONENT_16BIT, KEL_RASTER_RGB,
     KEL_COLOUR_ARGB, 16, Storage::Word, "ARGB"},
    {"rgb16", "RGB, 16-bit little-endian words R G B", KEL_COMPONENT_16BIT, KEL_RASTER_RGB, KEL_COLOUR_RGB, 16,
     Storage::Word, "RGB"},
    {"bgr16", "RGB, 16-bit little-endian words B G R", KEL_COMPONENT_16BIT, KEL_RASTER_RGB, KEL_COLOUR_BGR, 16,
     Storage::Word, "BGR"},
    {"bgra10", "RGB with alpha, 16-bit little-endian words B G R A, 10 significant bits at the top",
     KEL_COMPONENT_10IN16, KEL_RASTER_RGB, KEL_COLOUR_BGRA, 10, Storage::Word, "BGRA"},
    {"argb10", "RGB with alpha, 16-bit little-endian words A R G B, 10 significant bits at the top",
     KEL_COMPONENT_10IN16, KEL_RASTER_RGB, KEL_COLOUR_ARGB, 10, Storage::Word, "ARGB"},
    {"rgb10", "RGB, 16-bit little-endian words R G B, 10 significant bits at the top", KEL_COMPONENT_10IN16,
     KEL_RASTER_RGB, KEL_COLOUR_RGB, 10, Storage::Word, "RGB"},
    {"bgr10", "RGB, 16-bit little-endian words B G R, 10 significant bits at the top", KEL_COMPONENT_10IN16,
     KEL_RASTER_RGB, KEL_COLOUR_BGR, 10, Storage::Word, "BGR"},
    {"bgra12", "RGB with alpha, 16-bit little-endian words B G R A, 12 significant bits at the top",
     KEL_COMPONENT_12IN16, KEL_RASTER_RGB, KEL_COLOUR_BGRA, 12, Storage::Word, "BGRA"},
    {"argb12", "RGB with alpha, 16-bit little-endian words A R G B, 12 significant bits at the top",
     KEL_COMPONENT_12IN16, KEL_RASTER_RGB, KEL_COLOUR_ARGB, 12, Storage::Word, "ARGB"},
    {"rgb12", "RGB, 16-bit little-endian words R G B, 12 significant bits at the top", KEL_COMPONENT_12IN16,
     KEL_RASTER_RGB, KEL_COLOUR_RGB, 12, Storage::Word, "RGB"},
    {"bgr12", "RGB, 16-bit little-endian words B G R, 12 significant bits at the top", KEL_COMPONENT_12IN16,
     KEL_RASTER_RGB, KEL_COLOUR_BGR, 12, Storage::Word, "BGR"},
    {"bgra16s", "RGB with alpha, range-scaled signed 16-bit little-endian words B G R A (black 0, white 16384)",
     KEL_COMPONENT_SCALED16, KEL_RASTER_RGB, KEL_COLOUR_BGRA, 14, Storage::Scaled, "BGRA"},
    {"argb16s", "RGB with alpha, range-scaled signed 16-bit little-endian words A R G B (black 0, white 16384)",
     KEL_COMPONENT_SCALED16, KEL_RASTER_RGB, KEL_COLOUR_ARGB, 14, Storage::Scaled, "ARGB"},
    {"rgba16s", "RGB with alpha, range-scaled signed 16-bit little-endian words R G B A (black 0, white 16384)",
     KEL_COMPONENT_SCALED16, KEL_RASTER_RGB, KEL_COLOUR_RGBA, 14, Storage::Scaled, "RGBA"},
    {"abgr16s", "RGB with alpha, range-scaled signed 16-bit little-endian words A B G R (black 0, white 16384)",
     KEL_COMPONENT_SCALED16, KEL_RASTER_RGB, KEL_COLOUR_ABGR, 14, Storage::Scaled, "ABGR"},
    {"rgb16s", "RGB, range-scaled signed 16-bit little-endian words R G B (black 0, white 16384)",
     KEL_COMPONENT_SCALED16, KEL_RASTER_RGB, KEL_COLOUR_RGB, 14, Storage::Scaled, "RGB"},
    {"bgr16s", "RGB, range-scaled signed 16-bit little-endian words B G R (black 0, white 16384)",
     KEL_COMPONENT_SCALED16, KEL_RASTER_RGB, KEL_COLOUR_BGR, 14, Storage::Scaled, "BGR"},
};

// Negative, so it cannot collide with plane indices 0 to 2; it must be tested for before a plane
// array is indexed.
constexpr int kAlpha = -1;

// Plane of one sample letter of a layout's order.
int planeOf(char c) {
  // Case matters: 'b' is Cb in plane 1 but 'B' is blue in plane 2, and 'r' is Cr in plane 2 but
  // 'R' is red in plane 0.
  switch (c) {
    case 'Y': case 'R': return 0;
    case 'b': case 'G': return 1;
    case 'r': case 'B': return 2;
    default: return kAlpha;
  }
}

// Walks the samples of one row in storage order, calling visit(plane, index)
// with the sample's index within its plane row (kAlpha for alpha samples).
template <class Visit>
void forEachRowSample(const RasterLayout& layout, uint32_t width, Visit visit) {
  const unsigned group = layout.groupPixels();
  const size_t count = std::strlen(layout.order);
  // Only whole groups are walked, which matches the halved chroma width in emptyPlanes.
  for (uint32_t g = 0; g < width / group; ++g) {
    unsigned luma = 0;
    for (size_t k = 0; k < count; ++k) {
      const int plane = planeOf(layout.order[k]);
      if (plane == kAlpha) {
        visit(kAlpha, 0u);
      } else if (plane == 0 && !layout.rgb()) {
        // Each group holds two luma samples but one of each chroma. In group 3 the luma indices
        // are 6 and 7, while Cb and Cr both use index 3.
        visit(0, g * group + luma++);
      } else {
        visit(plane, g);
      }
    }
  }
}

}  // namespace

int32_t maxSample(const RasterLayout& layout) {
  // Scaled words need their own case: their 14 bits would give 16383, one below white. Other
  // layouts follow the bit count, so 10 bits give 1023.
  return layout.storage == Storage::Scaled ? 16384 : static_cast<int32_t>((1u << layout.bits) - 1);
}

std::span<const RasterLayout> rasterLayouts() { return kLayouts; }

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid and must not be freed; an unknown name gives null.
const RasterLayout* findRasterLayout(const std::string& name) {
  for (const RasterLayout& layout : kLayouts) {
    if (name == layout.name) return &layout;
  }
  return nullptr;
}

Planes emptyPlanes(const RasterLayout& layout, uint32_t width, uint32_t height) {
  Planes planes;
  planes.width = width;
  planes.height = height;
  for (int p = 0; p < 3; ++p) {
    // A 1920-pixel row gives plane widths 1920, 960, 960 in 4:2:2 and 1920 three times in RGB.
    planes.planeWidth[p] = layout.rgb() || p == 0 ? width : width / 2;
    planes.samples[p].assign(size_t{planes.planeWidth[p]} * height, 0);
  }
  return planes;
}

std::array<const char*, 3> planeNames(const RasterLayout& layout) {
  if (layout.rgb()) return {"R", "G", "B"};
  return {"Y", "Cb", "Cr"};
}

std::vector<uint8_t> packRaster(const RasterLayout& layout, const Planes& planes, uint32_t rasterWidth,
                                uint32_t rowBytes) {
  // The zero fill is needed beyond the padding, because the packed 10-bit case ORs samples into
  // words that must start empty. The caller must pass a rowBytes large enough for the widened row,
  // as it is not checked here.
  std::vector<uint8_t> raster(size_t{rowBytes} * planes.height, 0);
  // Moves a sample to the top of its word: 10 bits shift by 6, so 1023 is stored as 65472.
  const unsigned shift = layout.storage == Storage::Word ? 16 - layout.bits : 0;
  for (uint32_t y = 0; y < planes.height; ++y) {
    uint8_t* row = raster.data() + size_t{y} * rowBytes;
    size_t n = 0;  // samples stored so far in this row
    forEachRowSample(layout, std::max(rasterWidth, planes.width), [&](int plane, uint32_t index) {
      // Past the picture's edge each plane repeats its own last sample. With a picture 1918 wide
      // in a raster of 1920, luma 1918 and 1919 read column 1917, and chroma 959 reads 958. Every
      // plane must be at least one sample wide for the subtraction to hold.
      const uint32_t column = plane == kAlpha ? 0 : std::min(index, planes.planeWidth[plane] - 1);
      const auto v = static_cast<uint32_t>(
          plane == kAlpha ? maxSample(layout) : planes.samples[plane][size_t{y} * planes.planeWidth[plane] + column]);
      switch (layout.storage) {
        case Storage::Byte:
          row[n] = static_cast<uint8_t>(v);
          break;
        case Storage::Word:
        case Storage::Scaled: {
          // The shift is 0 for scaled words. A negative sample keeps its two's complement low 16
          // bits: -5 is stored as bytes FB FF.
          const uint32_t w = v << shift;
          row[2 * n] = static_cast<uint8_t>(w);
          row[2 * n + 1] = static_cast<uint8_t>(w >> 8);
          break;
        }
        case Storage::Packed10: {
          // Sample 4 goes to word 1, bits 10 to 19. A 4:2:2 group has four samples, so groups
          // straddle words and n has to run across the whole row.
          uint8_t* word = row + 4 * (n / 3);
          uint32_t bits = 0;
          std::memcpy(&bits, word, 4);
          bits |= (v & 0x3FFu) << (10 * (n % 3));
          std::memcpy(word, &bits, 4);  // the tool runs on little-endian hosts only
          break;
        }
      }
      // Alpha samples count too, since they take up space in the row.
      ++n;
    });
  }
  return raster;
}

Planes unpackRaster(const RasterLayout& layout, const uint8_t* raster, uint32_t width, uint32_t height,
                    uint32_t rowBytes) {
  Planes planes = emptyPlanes(layout, width, height);
  const unsigned shift = layout.storage == Storage::Word ? 16 - layout.bits : 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = raster + size_t{y} * rowBytes;
    size_t n = 0;
    // Walks the picture's width, not the raster's, so repeated columns and padding are left
    // unread. The raster's size is not passed in, so the caller must supply height rows of
    // rowBytes.
    forEachRowSample(layout, width, [&](int plane, uint32_t index) {
      int32_t v = 0;
      switch (layout.storage) {
        case Storage::Byte:
          v = row[n];
          break;
        case Storage::Word:
          // The shift drops whatever lies below the significant bits, so 65472 in a 10-bit layout
          // reads back as 1023.
          v = static_cast<int32_t>((row[2 * n] | (uint32_t{row[2 * n + 1]} << 8)) >> shift);
          break;
        case Storage::Scaled:
          // The cast to int16_t restores the sign, so bytes FB FF become -5 and values below black
          // survive.
          v = static_cast<int16_t>(row[2 * n] | (row[2 * n + 1] << 8));
          break;
        case Storage::Packed10: {
          uint32_t bits = 0;
          std::memcpy(&bits, row + 4 * (n / 3), 4);
          v = static_cast<int32_t>((bits >> (10 * (n % 3))) & 0x3FFu);
          break;
        }
      }
      if (plane != kAlpha) planes.samples[plane][size_t{y} * planes.planeWidth[plane] + index] = v;
      ++n;
    });
  }
  return planes;
}

std::array<double, 3> planePsnr(const RasterLayout& layout, const Planes& source, const Planes& decoded) {
  std::array<double, 3> out{};
  const double peak = maxSample(layout);
  for (int p = 0; p < 3; ++p) {
    double error = 0;
    const std::vector<int32_t>& a = source.samples[p];
    const std::vector<int32_t>& b = decoded.samples[p];
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const double d = double(a[i]) - double(b[i]);
      error += d * d;
    }
    // This is 10 log10(peak² / mean squared error), with the sample count moved to the numerator.
    // If every 8-bit sample is off by one, the error equals the count and the result is 10
    // log10(65025), about 48.1 dB. Testing for zero error first avoids a division by zero.
    out[p] = error == 0 || a.empty() ? 99.0 : 10.0 * std::log10(peak * peak * double(a.size()) / error);
  }
  return out;
}

}  // namespace roundtrip
