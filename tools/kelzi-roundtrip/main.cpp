// kelzi-roundtrip: encodes a picture with the library, decodes it again and
// reports quality and speed. Uses nothing but the public interface.
#include <kelzi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "options.h"
#include "raster_layouts.h"
#include "test_picture.h"

namespace roundtrip {
namespace {

constexpr uint32_t kMaxThreads = 48;  // the most worker threads the library starts
constexpr int32_t kLayoutRefused = -1002;
constexpr int32_t kPrecisionTooLow = -1006;

// The library refused something: its status and what the tool was doing.
class LibraryError : public std::runtime_error {
 public:
  LibraryError(int32_t status, const std::string& what) : std::runtime_error(what), status(status) {}
  int32_t status;
};

// The library's text for a status code.
std::string statusText(int32_t status) {
  char text[80] = {};
  KEL_GetErrorString(status, text);
  text[sizeof text - 1] = '\0';
  return text;
}

void check(int32_t status, const std::string& what) {
  if (status != 0) throw LibraryError(status, what);
}

struct EncoderDeleter {
  void operator()(KelEncoder* h) const { KEL_DeleteEncoder(h); }
};
struct DecoderDeleter {
  void operator()(KelDecoder* h) const { KEL_DeleteDecoder(h); }
};
using Encoder = std::unique_ptr<KelEncoder, EncoderDeleter>;
using Decoder = std::unique_ptr<KelDecoder, DecoderDeleter>;

bool isResolutionIndependent(uint32_t id) { return id >= 1270 && id <= 1274; }

CompressedParams compressedParams(const Options& o) {
  CompressedParams c{};
  if (isResolutionIndependent(o.compressionId)) {
    // 1270 and 1271 take a depth of 10 or 12 bits; the others code 8 bits.
    const uint32_t depth = o.compressionId <= 1271 ? 10 : 8;
    KEL_MakeCompressedParamsRI(&c, o.compressionId, o.width.value_or(2048), o.height.value_or(1080), 1, 1, 1,
                               depth, 0, 0, o.crc ? 1 : 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&c, o.compressionId, o.crc ? 1 : 0);
  }
  return c;
}

UncompressedParams uncompressedParams(const RasterLayout& layout, uint32_t frameLayout) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, layout.componentType, 0, layout.rasterColourModel, layout.colourLayout, frameLayout,
                             0, 0, 0, 0);
  return u;
}

// Encoder and decoder for the records, or the first status that refused them.
struct Handles {
  int32_t status = 0;
  bool encoderAccepted = false;
  Encoder encoder;
  Decoder decoder;
};

Handles createHandles(const CompressedParams& c, const UncompressedParams& u, uint32_t threads, bool crc) {
  Handles h;
  EncodeOperationParams e{};
  DecodeOperationParams d{};
  KEL_MakeEncodeOperationParams(&e, threads);
  KEL_MakeDecodeOperationParams(&d, 1, threads, crc ? 1 : 0, 0);
  KelEncoder* encoder = nullptr;
  KelDecoder* decoder = nullptr;
  h.status = KEL_CreateEncoder(&c, &u, &e, &encoder);
  h.encoder.reset(encoder);
  h.encoderAccepted = h.status == 0;
  if (h.status == 0) {
    h.status = KEL_CreateDecoder(&c, &u, &d, &decoder);
    h.decoder.reset(decoder);
  }
  return h;
}

// A layout with the records the library accepted for it, or the status of the refusal.
struct Choice {
  const RasterLayout* layout = nullptr;
  UncompressedParams u{};
  bool interlaced = false;
  int32_t status = 0;
  bool encoderAccepted = false;  // refused by the decoder only
};

// Tries the layout as a whole progressive frame, then as the two fields of an
// interlaced one (each ID takes one of the two).
Choice tryLayout(const CompressedParams& c, const RasterLayout& layout) {
  Choice choice;
  choice.layout = &layout;
  for (const uint32_t frameLayout : {64u, 1u}) {
    choice.u = uncompressedParams(layout, frameLayout);
    choice.interlaced = frameLayout == 1;
    const Handles h = createHandles(c, choice.u, 1, false);
    choice.status = h.status;
    choice.encoderAccepted = h.encoderAccepted;
    if (choice.status != kLayoutRefused) break;
  }
  return choice;
}

// Every layout the library both encodes from and decodes to for the format;
// throws the library's reason when there is none.
std::vector<Choice> roundTripLayouts(const CompressedParams& c, const std::string& format) {
  std::vector<Choice> out, refused;
  for (const RasterLayout& layout : rasterLayouts()) {
    Choice choice = tryLayout(c, layout);
    (choice.status == 0 ? out : refused).push_back(choice);
  }
  if (!out.empty()) return out;
  // A refusal that is not about the raster (an unknown ID, a size out of range)
  // is the same for every layout.
  const int32_t first = refused.front().status;
  if (first != kLayoutRefused && first != kPrecisionTooLow) check(first, format);
  for (const Choice& choice : refused) {
    if (choice.encoderAccepted) {
      check(choice.status, format + " encodes from layout " + choice.layout->name +
                               ", but the library does not decode to it yet");
    }
  }
  check(first, format + " takes none of this tool's raster layouts (" + refused.front().layout->name + ")");
  return out;
}

Choice chooseLayout(const Options& o, const CompressedParams& c, const std::string& format) {
  if (o.layout.empty()) return roundTripLayouts(c, format).front();
  const RasterLayout* layout = findRasterLayout(o.layout);
  if (layout == nullptr) throw UsageError("unknown layout '" + o.layout + "' (see --layout list)");
  Choice choice = tryLayout(c, *layout);
  check(choice.status, format + " with layout " + layout->name +
                           (choice.encoderAccepted ? " (refused by the decoder)" : ""));
  return choice;
}

std::vector<uint8_t> readInput(const std::string& path, uint32_t rasterBytes, uint32_t& fileBytes) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) throw std::runtime_error("cannot read " + path + ": " + ec.message());
  if (size > rasterBytes) {
    throw std::runtime_error(path + " holds " + std::to_string(size) + " bytes, more than the one raster of " +
                             std::to_string(rasterBytes) + " bytes the layout needs");
  }
  fileBytes = static_cast<uint32_t>(size);
  std::vector<uint8_t> data(rasterBytes, 0);
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
    throw std::runtime_error("cannot read " + path);
  }
  return data;
}

void writeOutput(const std::string& path, const std::vector<uint8_t>& raster) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(raster.data()), static_cast<std::streamsize>(raster.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run(const Options& o) {
  check(KEL_Initialize(), "initialising the library");
  if ((o.width || o.height) && !isResolutionIndependent(o.compressionId)) {
    throw UsageError("--size applies only to the resolution-independent IDs 1270 to 1274");
  }
  const CompressedParams c = compressedParams(o);
  std::string idText = "ID " + std::to_string(o.compressionId);
  if (isResolutionIndependent(o.compressionId)) {
    idText += " at " + std::to_string(c.width) + " x " + std::to_string(c.height);
  }

  if (o.listLayouts) {
    const std::vector<Choice> layouts = roundTripLayouts(c, idText);
    std::cout << "Raster layouts the library encodes from and decodes to for " << idText << ":\n";
    for (const Choice& choice : layouts) {
      std::printf("  %-9s %s\n", choice.layout->name, choice.layout->description);
    }
    return 0;
  }

  const Choice choice = chooseLayout(o, c, idText);
  const RasterLayout& layout = *choice.layout;
  uint32_t width = 0, height = 0;
  check(KEL_GetRasterSize(&c, &choice.u, 1, &width, &height), idText + " raster size");
  // Packed 10-bit rows hold whole groups of six pixels: the raster may be a
  // little wider than the picture, whose width the same layout in 16-bit
  // words gives.
  uint32_t pictureWidth = width, pictureHeight = height;
  UncompressedParams words = choice.u;
  words.componentType = 4;
  if (KEL_GetRasterSize(&c, &words, 1, &pictureWidth, &pictureHeight) != 0 || pictureWidth > width) {
    pictureWidth = width;
  }
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&c, &choice.u, 1);
  const uint32_t rowBytes = KEL_GetRowBytes(width, &choice.u);
  const uint32_t frameBytes = KEL_GetCompressedBufferSize(&c);
  if (rasterBytes == 0 || rowBytes == 0 || frameBytes == 0 || size_t{rowBytes} * height > rasterBytes) {
    throw LibraryError(-1005, idText + " buffer sizes");
  }

  const uint32_t threads =
      std::clamp(o.threads.value_or(std::max(1u, std::thread::hardware_concurrency())), 1u, kMaxThreads);
  Handles h = createHandles(c, choice.u, threads, o.crc);
  check(h.status, idText + " with layout " + layout.name);

  // The source raster: the file, or the test picture packed into the layout.
  uint32_t inputBytes = rasterBytes;
  std::vector<uint8_t> raster = o.input.empty()
                                    ? packRaster(layout, makeTestPicture(layout, pictureWidth, height), width,
                                                 rowBytes)
                                    : readInput(o.input, rasterBytes, inputBytes);
  raster.resize(rasterBytes, 0);

  std::vector<uint8_t> frame(frameBytes);
  uint32_t written = 0;
  auto start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < o.frames; ++i) {
    check(KEL_EncodeFrame(h.encoder.get(), raster.data(), frame.data(), inputBytes, frameBytes, &written),
          o.input.empty() ? "encoding" : "encoding " + o.input + " (" + std::to_string(inputBytes) + " bytes, the " +
                                             layout.name + " raster needs " + std::to_string(rasterBytes) + ")");
  }
  const double encodeSeconds = secondsSince(start);

  std::vector<uint8_t> decoded(rasterBytes, 0);
  start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < o.frames; ++i) {
    check(KEL_DecodeFrame(h.decoder.get(), frame.data(), decoded.data(), written, rasterBytes), "decoding");
  }
  const double decodeSeconds = secondsSince(start);
  if (!o.output.empty()) writeOutput(o.output, decoded);

  CompressedParams info{};
  info.size = sizeof info;
  check(KEL_GetInfoFromCompressedFrame(frame.data(), written, &info, nullptr), "reading the frame header");
  const char* chroma = info.chromaRequest == 4 ? "4:2:0" : info.chromaRequest == 2 ? "4:4:4" : "4:2:2";

  const Planes source = unpackRaster(layout, raster.data(), pictureWidth, height, rowBytes);
  const Planes result = unpackRaster(layout, decoded.data(), pictureWidth, height, rowBytes);
  const std::array<double, 3> psnr = planePsnr(layout, source, result);
  const std::array<const char*, 3> names = planeNames(layout);

  const double megapixels = double(pictureWidth) * height / 1e6;
  std::printf("picture          %s, %u x %u", o.input.empty() ? "built-in test picture" : o.input.c_str(),
              pictureWidth, height);
  if (pictureWidth != width) std::printf(" (raster rows hold %u pixels)", width);
  std::printf("\n");
  std::printf("compression ID   %u (%u-bit %s, %s)\n", o.compressionId, info.bitDepth, chroma,
              choice.interlaced ? "two fields" : "progressive");
  std::printf("raster layout    %s: %s\n", layout.name, layout.description);
  std::printf("frame size       %u bytes compressed from a raster of %u bytes (%.2f : 1)\n", written, rasterBytes,
              double(rasterBytes) / written);
  std::printf("field trailer    %s\n", o.crc ? "CRC-32, checked by the decoder" : "fixed end word");
  std::printf("PSNR             %s %.2f dB   %s %.2f dB   %s %.2f dB\n", names[0], psnr[0], names[1], psnr[1],
              names[2], psnr[2]);
  std::printf("encode           %.1f frames/s (%.1f megapixels/s, %u frames)\n", o.frames / encodeSeconds,
              o.frames * megapixels / encodeSeconds, o.frames);
  std::printf("decode           %.1f frames/s (%.1f megapixels/s, %u frames)\n", o.frames / decodeSeconds,
              o.frames * megapixels / decodeSeconds, o.frames);
  std::printf("threads          %u for the encoder, %u for the decoder\n", threads, threads);
  if (!o.output.empty()) std::printf("decoded raster   written to %s\n", o.output.c_str());
  return 0;
}

}  // namespace
}  // namespace roundtrip

int main(int argc, char** argv) {
  using namespace roundtrip;
  try {
    const Options o = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (o.help) {
      std::cout << usageText();
      return 0;
    }
    return run(o);
  } catch (const UsageError& e) {
    std::cerr << "kelzi-roundtrip: " << e.what() << "\nTry 'kelzi-roundtrip --help'.\n";
    return 2;
  } catch (const LibraryError& e) {
    std::cerr << "kelzi-roundtrip: " << e.what() << ": " << statusText(e.status) << " (status " << e.status
              << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kelzi-roundtrip: " << e.what() << "\n";
    return 1;
  }
}
