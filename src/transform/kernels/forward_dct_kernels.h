// Forward 8x8 DCT kernels. Every kernel reads blocks of 64 signed 16-bit samples
// in row-major order and writes 64 coefficients in zigzag scan order, DC first.
// Each block is read completely before it is written, so src may equal dst.
// The scalar functions are the reference twins of the vector ones: both give the
// same coefficients, bit for bit, for every input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelzi {

// The 8-bit transform (samples centred on zero, built for -128..127).
using ForwardDct8Fn = void (*)(const int16_t* src, int16_t* dst, size_t blocks);
void forwardDct8Scalar(const int16_t* src, int16_t* dst, size_t blocks);
void forwardDct8Sse2(const int16_t* src, int16_t* dst, size_t blocks);
void forwardDct8Avx2(const int16_t* src, int16_t* dst, size_t blocks);

// The 10/12-bit transform with precision step k (0, 1 or 2): the coefficients
// approximate the orthonormal DCT divided by 4^k. Built for samples in
// -512..511 (k 0), -2048..2047 (k 1), -4096..4095 (k 2).
using ForwardDctHighFn = void (*)(const int16_t* src, int16_t* dst, size_t blocks, int k);
void forwardDctHighScalar(const int16_t* src, int16_t* dst, size_t blocks, int k);
void forwardDctHighSse2(const int16_t* src, int16_t* dst, size_t blocks, int k);
void forwardDctHighSse41(const int16_t* src, int16_t* dst, size_t blocks, int k);
void forwardDctHighAvx2(const int16_t* src, int16_t* dst, size_t blocks, int k);

}  // namespace kelzi
