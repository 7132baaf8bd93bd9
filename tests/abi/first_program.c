/* A host's first program, written from kelzi.h and README.md alone: records on
 * the stack, zeroed first, then filled by their makers; the sizes from the
 * size queries, told from statuses as the header says; a picture at video
 * levels encoded and decoded with 1237 (8-bit YCbCr), 1235 (10-bit YCbCr) and
 * 1256 (10-bit RGB), each coming back close to what went in. The statuses a
 * host meets first are the ones the header names. */
#include <kelzi.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "abi_check.h"

/* A size query's result is a size when 0 < r <= 0xFFFFFC0A; above, it is a status. */
static int isSize(uint32_t r) { return r != 0 && r <= 0xFFFFFC0Au; }

struct Case {
  const char* name;
  uint32_t id;
  uint32_t componentType, rasterColourModel, colourLayout;
  unsigned bits;       /* significant bits of a sample */
  unsigned samples;    /* samples per pixel pair in a row (4 for Y0 Cb Y1 Cr, 6 for two RGB pixels) */
  double psnrFloor;
};

/* Sample k of pixel pair p in row y, at video levels of `bits` bits. */
static unsigned sampleAt(const struct Case* c, uint32_t width, uint32_t y, uint32_t p, unsigned k) {
  const double black = 16.0, span = 219.0;
  const double x = (2.0 * p) / width, v = (double)y / 1080.0;
  double level;
  if (c->rasterColourModel == KEL_RASTER_RGB) {
    level = black + span * (k % 3 == 0 ? x : k % 3 == 1 ? v : 0.5 * (x + v));
  } else if (k % 2 == 0) {
    level = black + span * (0.25 + 0.5 * x);              /* Y0 and Y1 */
  } else {
    level = 128.0 + (k == 1 ? 60.0 : -40.0) * (v - 0.5);  /* Cb, Cr */
  }
  return (unsigned)(level * (1u << (c->bits - 8)) + 0.5);
}

static void fill(const struct Case* c, uint8_t* raster, uint32_t width, uint32_t height, uint32_t rowBytes) {
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = raster + (size_t)y * rowBytes;
    for (uint32_t p = 0; p < width / 2; ++p) {
      for (unsigned k = 0; k < c->samples; ++k) {
        const unsigned s = sampleAt(c, width, y, p, k);
        const size_t i = (size_t)p * c->samples + k;
        if (c->componentType == KEL_COMPONENT_8BIT) {
          row[i] = (uint8_t)s;
        } else {  /* significant bits at the top of a little-endian word */
          const unsigned w = s << (16 - c->bits);
          row[2 * i] = (uint8_t)w;
          row[2 * i + 1] = (uint8_t)(w >> 8);
        }
      }
    }
  }
}

static double psnr(const struct Case* c, const uint8_t* a, const uint8_t* b, uint32_t width, uint32_t height,
                   uint32_t rowBytes) {
  double error = 0, count = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (size_t i = 0; i < (size_t)(width / 2) * c->samples; ++i) {
      const size_t at = (size_t)y * rowBytes;
      double d;
      if (c->componentType == KEL_COMPONENT_8BIT) {
        d = (double)a[at + i] - b[at + i];
      } else {
        const unsigned shift = 16 - c->bits;
        d = (double)((a[at + 2 * i] | a[at + 2 * i + 1] << 8) >> shift) -
            (double)((b[at + 2 * i] | b[at + 2 * i + 1] << 8) >> shift);
      }
      error += d * d;
      count += 1;
    }
  }
  const double peak = (double)((1u << c->bits) - 1);
  return error == 0 ? 99.0 : 10.0 * log10(peak * peak * count / error);
}

static void roundTrip(const struct Case* c) {
  CompressedParams compressed = {0};
  UncompressedParams uncompressed = {0};
  EncodeOperationParams encoding = {0};
  DecodeOperationParams decoding = {0};
  KelEncoder* encoder = NULL;
  KelDecoder* decoder = NULL;

  CHECK(KEL_MakeCompressedParamsHD(&compressed, c->id, 0) == KEL_OK, "%s: maker", c->name);
  if (c->id == KEL_ID_1080P_440_444) {  /* its encoder needs the RGB colour pair */
    compressed.colourTag = 1;
    compressed.colourModel = KEL_CODED_RGB;
  }
  KEL_MakeUncompressedParams(&uncompressed, c->componentType, KEL_LAYOUT_PLAIN, c->rasterColourModel,
                             c->colourLayout, KEL_FRAME_PROGRESSIVE, KEL_WIDTH_FULL, 0, 0, 0);
  KEL_MakeEncodeOperationParams(&encoding, 4);
  KEL_MakeDecodeOperationParams(&decoding, KEL_SCALE_FULL, 4, 1, 0);

  uint32_t width = 0, height = 0;
  CHECK(KEL_GetRasterSize(&compressed, &uncompressed, KEL_SCALE_FULL, &width, &height) == KEL_OK, "%s: raster size",
        c->name);
  const uint32_t rowBytes = KEL_GetRowBytes(width, &uncompressed);
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&compressed, &uncompressed, KEL_SCALE_FULL);
  const uint32_t frameBytes = KEL_GetCompressedBufferSize(&compressed);
  if (!isSize(rowBytes) || !isSize(rasterBytes) || !isSize(frameBytes)) {
    CHECK(0, "%s: sizes %u %u %u", c->name, rowBytes, rasterBytes, frameBytes);
    return;
  }
  CHECK(width == 1920 && height == 1080 && (uint64_t)rowBytes * height == rasterBytes, "%s: %u x %u, %u bytes",
        c->name, width, height, rasterBytes);

  uint8_t* picture = malloc(rasterBytes);
  uint8_t* decoded = calloc(rasterBytes, 1);
  uint8_t* frame = malloc(frameBytes);
  int32_t status = KEL_CreateEncoder(&compressed, &uncompressed, &encoding, &encoder);
  CHECK(status == KEL_OK, "%s: encoder %d", c->name, status);
  status = KEL_CreateDecoder(&compressed, &uncompressed, &decoding, &decoder);
  CHECK(status == KEL_OK, "%s: decoder %d", c->name, status);
  if (picture && decoded && frame && encoder && decoder) {
    uint32_t written = 0;
    fill(c, picture, width, height, rowBytes);
    status = KEL_EncodeFrame(encoder, picture, frame, rasterBytes, frameBytes, &written);
    CHECK(status == KEL_OK && written == frameBytes, "%s: encode %d, %u bytes", c->name, status, written);
    status = KEL_DecodeFrame(decoder, frame, decoded, written, rasterBytes);
    CHECK(status == KEL_OK, "%s: decode %d", c->name, status);
    const double quality = psnr(c, picture, decoded, width, height, rowBytes);
    CHECK(quality >= c->psnrFloor, "%s: PSNR %.2f dB, below %.1f", c->name, quality, c->psnrFloor);

    /* The statuses the header gives for the first mistakes. */
    CHECK(KEL_DecodeFrame(decoder, frame, decoded, written - 1, rasterBytes) == KEL_ERROR_INVALID_VALUE,
          "%s: a truncated frame", c->name);
    CHECK(KEL_DecodeFrame(decoder, frame, decoded, written, rasterBytes - 1) == KEL_ERROR_INVALID_VALUE,
          "%s: a raster one byte short", c->name);
    uint32_t none = 1;
    CHECK(KEL_EncodeFrame(encoder, NULL, frame, rasterBytes, frameBytes, &none) == KEL_ERROR_INVALID_VALUE && none == 0,
          "%s: a null raster", c->name);
    CompressedParams read = {0};
    read.size = sizeof read;
    CHECK(KEL_GetInfoFromCompressedFrame(frame, written, &read, NULL) == KEL_OK && read.compressionId == c->id,
          "%s: frame header", c->name);
  }
  KEL_DeleteEncoder(encoder);
  KEL_DeleteDecoder(decoder);
  free(picture);
  free(decoded);
  free(frame);
}

int main(void) {
  const struct Case cases[] = {
      {"1237", KEL_ID_1080P_145_8BIT, KEL_COMPONENT_8BIT, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, 8, 4, 50.0},
      {"1235", KEL_ID_1080P_220_10BIT, KEL_COMPONENT_10IN16, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR, 10, 4, 50.0},
      {"1256", KEL_ID_1080P_440_444, KEL_COMPONENT_10IN16, KEL_RASTER_RGB, KEL_COLOUR_RGB, 10, 6, 50.0},
  };
  if (KEL_Initialize() != KEL_OK) {
    fprintf(stderr, "FAIL: KEL_Initialize\n");
    return 1;
  }
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) roundTrip(&cases[i]);

  /* A zeroed record gives a status in place of a size, and the rule tells it. */
  CompressedParams zeroed = {0};
  const uint32_t size = KEL_GetCompressedBufferSize(&zeroed);
  CHECK(size == 4294966286u && !isSize(size) && (int32_t)size == KEL_ERROR_INCOMPATIBLE_RECORD_VERSION,
        "zeroed record: %u", size);

  /* A frame of another ID is refused by a decoder of 1235 with -8. */
  {
    CompressedParams c1237 = {0}, c1235 = {0};
    UncompressedParams u8 = {0}, u10 = {0};
    EncodeOperationParams e = {0};
    DecodeOperationParams d = {0};
    KelEncoder* encoder = NULL;
    KelDecoder* decoder = NULL;
    KEL_MakeCompressedParamsHD(&c1237, KEL_ID_1080P_145_8BIT, 0);
    KEL_MakeCompressedParamsHD(&c1235, KEL_ID_1080P_220_10BIT, 0);
    KEL_MakeUncompressedParams(&u8, KEL_COMPONENT_8BIT, KEL_LAYOUT_PLAIN, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR,
                               KEL_FRAME_PROGRESSIVE, KEL_WIDTH_FULL, 0, 0, 0);
    KEL_MakeUncompressedParams(&u10, KEL_COMPONENT_10IN16, KEL_LAYOUT_PLAIN, KEL_RASTER_YCBCR, KEL_COLOUR_YCBYCR,
                               KEL_FRAME_PROGRESSIVE, KEL_WIDTH_FULL, 0, 0, 0);
    KEL_MakeEncodeOperationParams(&e, 4);
    KEL_MakeDecodeOperationParams(&d, KEL_SCALE_FULL, 4, 0, 0);
    const uint32_t in = KEL_GetUncompressedBufferSize(&c1237, &u8, KEL_SCALE_FULL);
    const uint32_t frameBytes = KEL_GetCompressedBufferSize(&c1235);  /* room for a frame of either */
    const uint32_t out = KEL_GetUncompressedBufferSize(&c1235, &u10, KEL_SCALE_FULL);
    uint8_t* raster = calloc(out, 1);
    uint8_t* frame = malloc(frameBytes);
    uint32_t written = 0;
    if (raster && frame && KEL_CreateEncoder(&c1237, &u8, &e, &encoder) == KEL_OK &&
        KEL_CreateDecoder(&c1235, &u10, &d, &decoder) == KEL_OK &&
        KEL_EncodeFrame(encoder, raster, frame, in, frameBytes, &written) == KEL_OK) {
      memset(frame + written, 0, frameBytes - written);
      CHECK(KEL_DecodeFrame(decoder, frame, raster, frameBytes, out) == KEL_CODEC_NO_INITIALIZATION,
            "a 1237 frame given to a 1235 decoder");
    } else {
      CHECK(0, "1237 encoder and 1235 decoder");
    }
    KEL_DeleteEncoder(encoder);
    KEL_DeleteDecoder(decoder);
    free(raster);
    free(frame);
  }
  return failures == 0 ? 0 : 1;
}
