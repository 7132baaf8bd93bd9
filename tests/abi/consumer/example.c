/*
 * Runs one frame through the library in memory: fill the parameter records, size the buffers from
 * them, encode, then decode. The status chain stops at the first failure, whose text is printed
 * before exiting with 1.
 */
#include <kelzi.h>
#include <stdio.h>
#include <stdlib.h>

/* Encodes one 1920x1080 frame with compression ID 1235, then decodes it. */
int main(void) {
  CompressedParams c = {0}; UncompressedParams u; EncodeOperationParams e; DecodeOperationParams d;
  KelEncoder* enc = NULL; KelDecoder* dec = NULL; uint32_t written = 0;
  KEL_Initialize();
  KEL_MakeCompressedParamsHD(&c, 1235, 0);                       /* 10-bit 4:2:2 1080p */
  KEL_MakeUncompressedParams(&u, 4, 0, 1, 1, 64, 0, 0, 0, 0);    /* 16-bit Y0 Cb Y1 Cr */
  KEL_MakeEncodeOperationParams(&e, 8);                          /* 8 threads */
  KEL_MakeDecodeOperationParams(&d, 1, 8, 1, 0);                 /* full size, 8 threads */
  /* The sizes are computed from the records, so the makers must run first. */
  uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
  uint32_t frameBytes = KEL_GetCompressedBufferSize(&c);
  uint8_t *raster = calloc(rasterBytes, 1), *frame = malloc(frameBytes);
  int32_t status = KEL_CreateEncoder(&c, &u, &e, &enc);
  if (status == 0) status = KEL_EncodeFrame(enc, raster, frame, rasterBytes, frameBytes, &written);
  if (status == 0) status = KEL_CreateDecoder(&c, &u, &d, &dec);
  /* The decoder writes over the raster that was encoded, and its input length is the byte count
     the encoder reported in written. */
  if (status == 0) status = KEL_DecodeFrame(dec, frame, raster, written, rasterBytes);
  /* Cleanup runs on every path, which is why both handles start as NULL. */
  KEL_DeleteEncoder(enc); KEL_DeleteDecoder(dec); free(raster); free(frame);
  if (status != 0) { char text[80]; KEL_GetErrorString(status, text); fprintf(stderr, "%s\n", text); }
  return status == 0 ? 0 : 1;
}
