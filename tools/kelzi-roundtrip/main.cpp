// kelzi-roundtrip: encodes a picture with the library, decodes it again and
// reports quality and speed. Uses nothing but the public interface, and for
// its thread count the library's own rule of how many threads can run at
// once (compiled in from the library's sources).
#include <kelzi.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "compression_ids.h"
#include "options.h"
#include "raster_layouts.h"
#include "test_picture.h"
#include "threads/os/processor_cap.h"

namespace roundtrip {
namespace {

// run clamps the thread count to this limit. The decoder's lower limit below enters only the
// thread counts that run prints.
constexpr uint32_t kMaxThreads = 48;        // the most threads an encoder uses
constexpr uint32_t kMaxDecodeThreads = 32;  // the most threads a decoder uses

// The library refused something: its status and what the tool was doing, and
// what the user may do about it.
class LibraryError : public std::runtime_error {
 public:
  // what() names the step that was refused; main adds the library's text for the status and then
  // the hint, if there is one.
  LibraryError(int32_t status, const std::string& what, std::string hint = "")
      : std::runtime_error(what), status(status), hint(std::move(hint)) {}
  int32_t status;
  std::string hint;
};

// The library's text for a status code.
std::string statusText(int32_t status) {
  // The buffer starts zeroed and its last byte is set to zero after the call, so the conversion to
  // a string ends inside it.
  char text[80] = {};
  KEL_GetErrorString(status, text);
  text[sizeof text - 1] = '\0';
  return text;
}

std::string statusMessage(int32_t status) { return statusText(status) + " (status " + std::to_string(status) + ")"; }

// For calls whose refusal ends the run. The probing code keeps the status instead, since a refused
// layout is an answer there.
void check(int32_t status, const std::string& what) {
  if (status != KEL_OK) throw LibraryError(status, what);
}

std::string plural(uint32_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// unique_ptr skips its deleter for a null pointer, so a handle that was never created leads to no
// delete call.
struct EncoderDeleter {
  void operator()(KelEncoder* h) const { KEL_DeleteEncoder(h); }
};
struct DecoderDeleter {
  void operator()(KelDecoder* h) const { KEL_DeleteDecoder(h); }
};
using Encoder = std::unique_ptr<KelEncoder, EncoderDeleter>;
using Decoder = std::unique_ptr<KelDecoder, DecoderDeleter>;

// Drops the result of fclose, which is enough when an error unwinds. writeOutput takes the file
// out of the pointer and closes it itself to see that result.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// An ID missing from the table is treated as YCbCr with a fixed size and is not refused here; the
// refusal comes from the library when an encoder is created.
CompressedParams compressedParams(uint32_t id, const Options& o) {
  const CompressionId* known = findCompressionId(id);
  const uint32_t colourModel = known != nullptr && known->rgbCoded ? KEL_CODED_RGB : KEL_CODED_YCBCR;
  CompressedParams c{};
  if (isResolutionIndependent(id)) {
    // 1270 and 1271 take a depth of 10 or 12 bits; the others code 8 bits.
    const uint32_t depth = id <= KEL_ID_RI_422_DEEP ? 10 : 8;
    // Width and height fall back separately to 2048 and 1080 when no size was given.
    KEL_MakeCompressedParamsRI(&c, id, o.width.value_or(2048), o.height.value_or(1080), 1, colourModel,
                               KEL_CHROMA_422, depth, 0, 0, o.crc ? 1 : 0, 0, 0, 0, 0);
  } else {
    KEL_MakeCompressedParamsHD(&c, id, o.crc ? 1 : 0);
    // The helper for fixed-size IDs takes no colour model, so the record is changed for RGB after
    // the call has filled it.
    if (colourModel == KEL_CODED_RGB) {
      c.colourTag = 1;
      c.colourModel = colourModel;
    }
  }
  return c;
}

// Describes a full-width raster. Callers that need another width mode or component type change a
// field in their own copy.
UncompressedParams uncompressedParams(const RasterLayout& layout, uint32_t frameLayout) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, layout.componentType, KEL_LAYOUT_PLAIN, layout.rasterColourModel,
                             layout.colourLayout, frameLayout, KEL_WIDTH_FULL, 0, 0, 0);
  return u;
}

// Encoder and decoder for the records, or the first status that refused them.
struct Handles {
  // Holds the encoder's status if that was refused, otherwise the decoder's; encoderAccepted tells
  // the two cases apart.
  int32_t status = KEL_OK;
  bool encoderAccepted = false;
  Encoder encoder;
  Decoder decoder;
};

// Both handles are made from the same two records, so the decoder's raster has the layout of the
// encoder's. The decoder is tried only after the encoder was accepted, and then its status
// replaces the encoder's KEL_OK.
Handles createHandles(const CompressedParams& c, const UncompressedParams& u, uint32_t threads, bool crc) {
  Handles h;
  EncodeOperationParams e{};
  DecodeOperationParams d{};
  KEL_MakeEncodeOperationParams(&e, threads);
  KEL_MakeDecodeOperationParams(&d, KEL_SCALE_FULL, threads, crc ? 1 : 0, 0);
  KelEncoder* encoder = nullptr;
  KelDecoder* decoder = nullptr;
  h.status = KEL_CreateEncoder(&c, &u, &e, &encoder);
  // The raw pointer goes to its owner before the status is looked at, so whatever the call stored
  // there is released on every path.
  h.encoder.reset(encoder);
  h.encoderAccepted = h.status == KEL_OK;
  if (h.status == KEL_OK) {
    h.status = KEL_CreateDecoder(&c, &u, &d, &decoder);
    h.decoder.reset(decoder);
  }
  return h;
}

// Where a round trip through a layout stopped.
enum class Stage { None, Encoder, Decoder, EncodeFrame, DecodeFrame };

// A layout with the records the library accepted for it, or where and with
// which status it was refused.
struct Choice {
  // While probing, u and interlaced describe the last attempt, so after two refusals they stand
  // for the two-field one. status belongs to the stage named in failed.
  const RasterLayout* layout = nullptr;
  UncompressedParams u{};
  bool interlaced = false;
  int32_t status = KEL_OK;
  Stage failed = Stage::None;

  bool roundTrips() const { return failed == Stage::None; }
};

// Where the layout stopped, in a few words.
std::string stageText(Stage stage) {
  switch (stage) {
    case Stage::None: return "round-trips";
    case Stage::Encoder: return "refused by the encoder";
    case Stage::Decoder: return "encodes, refused by the decoder";
    case Stage::EncodeFrame: return "accepted, but a frame does not encode";
    case Stage::DecodeFrame: return "accepted and encoded, but the frame does not decode";
  }
  return "";
}

// The status is added only for a refusal, giving the words for the stage, a colon, the library's
// text and the number.
std::string answerText(const Choice& choice) {
  if (choice.roundTrips()) return stageText(choice.failed);
  return stageText(choice.failed) + ": " + statusMessage(choice.status);
}

// Tries the layout as a whole progressive frame, then as the two fields of an
// interlaced one (each ID takes one of the two), and codes one black frame
// through the handles it gets.
Choice probeLayout(const CompressedParams& c, const RasterLayout& layout, uint32_t threads) {
  // Refusals are returned in the Choice, not thrown, so that callers can compare several layouts.
  // The handles live only for this call; run creates its own for the chosen layout.
  Choice choice;
  choice.layout = &layout;
  Handles h;
  for (const uint32_t frameLayout : {KEL_FRAME_PROGRESSIVE, KEL_FRAME_INTERLEAVED_FIELDS}) {
    choice.u = uncompressedParams(layout, frameLayout);
    choice.interlaced = frameLayout == KEL_FRAME_INTERLEAVED_FIELDS;
    // The probing decoder is created without the CRC check, whatever the options say; run passes
    // the user's choice when it makes the final handles.
    h = createHandles(c, choice.u, threads, false);
    choice.status = h.status;
    choice.failed = h.status == KEL_OK ? Stage::None : h.encoderAccepted ? Stage::Decoder : Stage::Encoder;
    // Only a refusal of the raster record leads to the second frame layout. Success ends the loop,
    // and so does any other error.
    if (choice.status != KEL_ERROR_INVALID_UNCOMPRESSED_PARAMS) break;
  }
  if (!choice.roundTrips()) return choice;
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&c, &choice.u, KEL_SCALE_FULL);
  const uint32_t frameBytes = KEL_GetCompressedBufferSize(&c);
  // One raster buffer serves as the encoder's source and then as the decoder's target, since only
  // the statuses matter here and the pixels are not compared.
  std::vector<uint8_t> raster(rasterBytes), frame(frameBytes);
  uint32_t written = 0;
  choice.status = KEL_EncodeFrame(h.encoder.get(), raster.data(), frame.data(), rasterBytes, frameBytes, &written);
  if (choice.status != KEL_OK) {
    choice.failed = Stage::EncodeFrame;
    return choice;
  }
  // The decoder gets the number of bytes the encoder reported, which may be less than the capacity
  // of the buffer.
  choice.status = KEL_DecodeFrame(h.decoder.get(), frame.data(), raster.data(), written, rasterBytes);
  if (choice.status != KEL_OK) choice.failed = Stage::DecodeFrame;
  return choice;
}

// The size is named only for resolution-independent IDs, where it is part of what was asked for.
std::string idText(const Options& o, const CompressedParams& c) {
  std::string text = "ID " + std::to_string(o.compressionId);
  if (isResolutionIndependent(o.compressionId)) text += " at " + std::to_string(c.width) + " x " + std::to_string(c.height);
  return text;
}

// A refusal of every layout for a reason that is not about the raster (an
// unknown ID, a size out of range): the same for every layout.
void checkFormat(const Options& o, const CompressedParams& c, const std::vector<Choice>& answers) {
  // answers must not be empty. The function either throws the common reason or returns, and the
  // caller then reports the refusal in its own words.
  const Choice& first = answers.front();
  // These cases concern the raster or come after the encoder accepted the records, so the format
  // itself is not to blame.
  if (first.failed != Stage::Encoder || first.status == KEL_ERROR_INVALID_UNCOMPRESSED_PARAMS ||
      first.status == KEL_ERROR_PRECISION_TOO_LOW) {
    return;
  }
  // One layout that got further, or was refused with another status, is enough to show that the
  // reason is not common to all.
  for (const Choice& choice : answers) {
    if (choice.failed != Stage::Encoder || choice.status != first.status) return;
  }
  std::string hint;
  // The hint is given only when the size really lies outside the limits; with a valid size the
  // status stands alone.
  if (isResolutionIndependent(o.compressionId) &&
      (c.width < kMinWidth || c.width > kMaxWidth || c.height < kMinHeight || c.height > kMaxHeight)) {
    hint = "the resolution-independent IDs take --size from " + std::to_string(kMinWidth) + "x" +
           std::to_string(kMinHeight) + " to " + std::to_string(kMaxWidth) + "x" + std::to_string(kMaxHeight);
  }
  throw LibraryError(first.status, idText(o, c), hint);
}

// Unlike defaultLayout, this does not stop at the first success, because the listing shows an
// answer for each layout.
std::vector<Choice> probeAll(const CompressedParams& c, uint32_t threads) {
  std::vector<Choice> answers;
  for (const RasterLayout& layout : rasterLayouts()) answers.push_back(probeLayout(c, layout, threads));
  return answers;
}

// The first layout that round-trips; throws the library's reason when none does.
Choice defaultLayout(const Options& o, const CompressedParams& c, uint32_t threads) {
  // The order of rasterLayouts() is the order of preference. Probing stops at the first success,
  // so later layouts cost nothing; the collected refusals are needed only if none succeeds.
  std::vector<Choice> answers;
  for (const RasterLayout& layout : rasterLayouts()) {
    answers.push_back(probeLayout(c, layout, threads));
    if (answers.back().roundTrips()) return answers.back();
  }
  checkFormat(o, c, answers);
  // The layout that got furthest says the most.
  const Choice* best = &answers.front();
  for (const Choice& choice : answers) {
    // Compares the enumerators as numbers, so Stage must keep its order from the encoder to
    // decoding a frame. The strict comparison keeps the first of equals: for Encoder, Decoder,
    // Decoder the second layout is reported.
    if (static_cast<int>(choice.failed) > static_cast<int>(best->failed)) best = &choice;
  }
  throw LibraryError(best->status, idText(o, c) + " round-trips through none of this tool's raster layouts (see " +
                                       "--layout list); layout " + best->layout->name + " is " +
                                       stageText(best->failed));
}

// An empty name asks for the default. A named layout is probed alone, and its refusal is an error
// with no fallback to another layout.
Choice chooseLayout(const Options& o, const CompressedParams& c, uint32_t threads) {
  if (o.layout.empty()) return defaultLayout(o, c, threads);
  const RasterLayout* layout = findRasterLayout(o.layout);
  if (layout == nullptr) throw UsageError("unknown layout '" + o.layout + "' (see --layout list)");
  const Choice choice = probeLayout(c, *layout, threads);
  if (!choice.roundTrips()) {
    // With a single answer the comparison across layouts holds trivially, so any encoder refusal
    // that is not about the raster is thrown here, with the size hint where it applies.
    checkFormat(o, c, {choice});
    throw LibraryError(choice.status,
                       idText(o, c) + " with layout " + layout->name + " (" + stageText(choice.failed) + ")");
  }
  return choice;
}

void listLayouts(const Options& o, const CompressedParams& c, uint32_t threads) {
  const std::vector<Choice> answers = probeAll(c, threads);
  checkFormat(o, c, answers);
  bool defaultShown = false;
  std::cout << "Raster layouts of this tool and what the library answers for " << idText(o, c) << ":\n";
  for (const Choice& choice : answers) {
    std::string answer = answerText(choice);
    // Marks the first layout that round-trips, the same rule by which defaultLayout chooses; the
    // two must stay in step.
    if (choice.roundTrips() && !defaultShown) {
      answer += " (the default)";
      defaultShown = true;
    }
    std::printf("  %-9s %s\n            %s\n", choice.layout->name, choice.layout->description, answer.c_str());
  }
}

// The compression IDs with their picture, samples and frame bytes.
void listIds(const Options& o) {
  std::cout << "Compression IDs of the library (with their names in kelzi.h):\n";
  for (const CompressionId& id : compressionIds()) {
    // The options matter here too: for resolution-independent IDs the frame bytes below are those
    // at the size given with --size, or at the default size.
    const CompressedParams c = compressedParams(id.id, o);
    std::string picture;
    if (isResolutionIndependent(id.id)) {
      picture = "any size, " + std::to_string(kMinWidth) + " x " + std::to_string(kMinHeight) + " to " +
                std::to_string(kMaxWidth) + " x " + std::to_string(kMaxHeight);
    } else {
      const uint32_t frameLayout = id.interlaced ? KEL_FRAME_INTERLEAVED_FIELDS : KEL_FRAME_PROGRESSIVE;
      // The size queries need some raster record, and this one layout serves for all IDs. The
      // lookup is dereferenced unchecked, so "yuyv8" must remain a known layout name.
      UncompressedParams u = uncompressedParams(*findRasterLayout("yuyv8"), frameLayout);
      uint32_t width = 0, height = 0, coded = 0, lines = 0;
      check(KEL_GetRasterSize(&c, &u, KEL_SCALE_FULL, &width, &height), "ID " + std::to_string(id.id) + " raster size");
      // The second query differs only in the width mode. With a full width of 1920 and a coded
      // width of 1440, the text ends in ", coded 1440 wide"; equal widths add nothing.
      u.widthMode = KEL_WIDTH_CODED;
      check(KEL_GetRasterSize(&c, &u, KEL_SCALE_FULL, &coded, &lines), "ID " + std::to_string(id.id) + " raster size");
      picture = std::to_string(width) + " x " + std::to_string(height) + (id.interlaced ? " two fields" : " progressive");
      if (coded != width) picture += ", coded " + std::to_string(coded) + " wide";
    }
    std::string bytes = std::to_string(KEL_GetCompressedBufferSize(&c)) + " bytes";
    if (isResolutionIndependent(id.id)) bytes += " at " + std::to_string(c.width) + " x " + std::to_string(c.height);
    std::printf("  %u  %-27s %-39s %-28s %s\n", id.id, id.name, picture.c_str(), id.samples, bytes.c_str());
  }
}

// Exactly one raster of the layout from the file.
std::vector<uint8_t> readInput(const std::string& path, const std::string& rasterName, uint32_t rasterBytes) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) throw std::runtime_error("cannot read " + path + ": " + ec.message());
  // Shorter and longer files are both refused, before memory is set aside, and the message gives
  // both sizes so that a wrong layout or picture size can be recognised.
  if (size != rasterBytes) {
    throw std::runtime_error(path + " holds " + std::to_string(size) + " bytes, but one " + rasterName + " needs " +
                             std::to_string(rasterBytes) + " bytes");
  }
  std::vector<uint8_t> data(rasterBytes, 0);
  std::ifstream in(path, std::ios::binary);
  // Reading can still fail after the size test, for example when the file has become shorter
  // since.
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) {
    throw std::runtime_error("cannot read " + path);
  }
  return data;
}

// Opening with "wb" creates the file or empties an existing one at once, not when the raster is
// written.
std::unique_ptr<std::FILE, FileCloser> openOutput(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  return file;
}

void writeOutput(std::unique_ptr<std::FILE, FileCloser> file, const std::string& path,
                 const std::vector<uint8_t>& raster) {
  // Cleared so that the message cannot show an error left by an earlier call; if the failing call
  // sets none, "short write" is printed.
  errno = 0;
  const bool written = std::fwrite(raster.data(), 1, raster.size(), file.get()) == raster.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts as part of the write.
  // release() keeps the deleter from closing the file a second time.
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    throw std::runtime_error("cannot write " + path + ": " + (errno != 0 ? std::strerror(errno) : "short write"));
  }
}

// The steady clock never runs backwards, so a change of the system time does not distort the
// speeds.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run(const Options& o) {
  // Comes before all other work because even the two listings query the library.
  check(KEL_Initialize(), "initialising the library");
  if (o.listIds) {
    listIds(o);
    return 0;
  }
  // The other IDs bring their own picture size. The test follows the ID listing, where --size is
  // allowed without a particular ID.
  if ((o.width || o.height) && !isResolutionIndependent(o.compressionId)) {
    throw UsageError("--size applies only to the resolution-independent IDs 1270 to 1274");
  }
  const CompressedParams c = compressedParams(o.compressionId, o);
  const std::string format = idText(o, c);
  // By default as many threads as the library lets take part in a frame:
  // those that can run at once on this process's processors, within its
  // control group's CPU quota.
  const uint32_t cap = kelzi::os::callingThreadCap();
  // An explicit count may exceed the cap but is held between 1 and 48: 0 becomes 1 and 100 becomes
  // 48. The thread line of the report applies the cap again.
  const uint32_t threads = std::clamp(o.threads.value_or(cap), 1u, kMaxThreads);

  if (o.listLayouts) {
    listLayouts(o, c, threads);
    return 0;
  }

  const Choice choice = chooseLayout(o, c, threads);
  const RasterLayout& layout = *choice.layout;
  uint32_t width = 0, height = 0;
  check(KEL_GetRasterSize(&c, &choice.u, KEL_SCALE_FULL, &width, &height), format + " raster size");
  // Packed 10-bit rows hold whole groups of six pixels: the raster may be a
  // little wider than the picture, whose width the same layout in 16-bit
  // words gives.
  uint32_t pictureWidth = width, pictureHeight = height;
  UncompressedParams words = choice.u;
  words.componentType = KEL_COMPONENT_10IN16;
  // If a packed raster is 1284 pixels wide and the 16-bit query answers 1280, the picture is 1280
  // wide and the last four pixels of a row are padding. A refused query or a larger answer falls
  // back to the raster width, also undoing whatever the query stored.
  if (KEL_GetRasterSize(&c, &words, KEL_SCALE_FULL, &pictureWidth, &pictureHeight) != KEL_OK ||
      pictureWidth > width) {
    pictureWidth = width;
  }
  const uint32_t rasterBytes = KEL_GetUncompressedBufferSize(&c, &choice.u, KEL_SCALE_FULL);
  const uint32_t rowBytes = KEL_GetRowBytes(width, &choice.u);
  const uint32_t frameBytes = KEL_GetCompressedBufferSize(&c);
  // The packing and unpacking below are given rowBytes and the height, so that many rows must fit
  // into the raster buffer. Widening to size_t before multiplying keeps a large product from
  // wrapping at 32 bits.
  if (rasterBytes == 0 || rowBytes == 0 || frameBytes == 0 || size_t{rowBytes} * height > rasterBytes) {
    throw LibraryError(KEL_ERROR_INVALID_VALUE, format + " buffer sizes");
  }

  // The handles used for probing are gone by now. These use the accepted records again, this time
  // with the CRC choice of the user.
  Handles h = createHandles(c, choice.u, threads, o.crc);
  check(h.status, format + " with layout " + layout.name);

  // The source raster: the file, or the test picture packed into the layout.
  const std::string rasterName =
      std::string(layout.name) + " raster of " + std::to_string(width) + " x " + std::to_string(height);
  // The test picture is made at the picture's width but packed into rows of the raster's width. An
  // input file has to supply complete rows, including any padding pixels.
  std::vector<uint8_t> raster = o.input.empty()
                                    ? packRaster(layout, makeTestPicture(layout, pictureWidth, height), width,
                                                 rowBytes)
                                    : readInput(o.input, rasterName, rasterBytes);
  // The library is told that the buffer holds rasterBytes bytes, so a packed picture is brought to
  // exactly that size; a file already has it.
  raster.resize(rasterBytes, 0);
  // Opened before the coding loops, so a path that cannot be written is reported without waiting
  // for them. It comes after the input has been read completely, so emptying the output cannot
  // destroy an input of the same name.
  auto output = o.output.empty() ? nullptr : openOutput(o.output);

  std::vector<uint8_t> frame(frameBytes);
  uint32_t written = 0;
  auto start = std::chrono::steady_clock::now();
  // Each pass encodes the same raster into the same buffer, so the repeats serve the timing and
  // the last frame is the one decoded below.
  for (uint32_t i = 0; i < o.frames; ++i) {
    check(KEL_EncodeFrame(h.encoder.get(), raster.data(), frame.data(), rasterBytes, frameBytes, &written),
          o.input.empty() ? "encoding" : "encoding " + o.input);
  }
  const double encodeSeconds = secondsSince(start);

  // Decoding goes to a buffer of its own because the source raster is still needed for the PSNR.
  std::vector<uint8_t> decoded(rasterBytes, 0);
  start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < o.frames; ++i) {
    check(KEL_DecodeFrame(h.decoder.get(), frame.data(), decoded.data(), written, rasterBytes), "decoding");
  }
  const double decodeSeconds = secondsSince(start);
  // Written outside the timed section and before the report, so a failed write ends the run
  // without printing results.
  if (output) writeOutput(std::move(output), o.output, decoded);

  CompressedParams info{};
  // The record carries its own size, which is filled in before the library is asked to write to
  // it.
  info.size = sizeof info;
  // Depth and chroma in the report are read back from the encoded frame rather than taken from the
  // request.
  check(KEL_GetInfoFromCompressedFrame(frame.data(), written, &info, nullptr), "reading the frame header");
  const char* chroma = info.chromaRequest == KEL_CHROMA_420   ? "4:2:0"
                       : info.chromaRequest == KEL_CHROMA_444 ? "4:4:4"
                                                              : "4:2:2";
  const bool rgbCoded = c.colourModel == KEL_CODED_RGB;

  // Both rasters are unpacked at the picture's width, which leaves padding pixels at the row ends
  // out of the PSNR.
  const Planes source = unpackRaster(layout, raster.data(), pictureWidth, height, rowBytes);
  const Planes result = unpackRaster(layout, decoded.data(), pictureWidth, height, rowBytes);
  const std::array<double, 3> psnr = planePsnr(layout, source, result);
  const std::array<const char*, 3> names = planeNames(layout);

  // Megapixels of one frame: 1920 x 1080 gives 2.0736, so 100 frames/s are reported as 207.4
  // megapixels/s.
  const double megapixels = double(pictureWidth) * height / 1e6;
  std::printf("picture          %s, %u x %u", o.input.empty() ? "built-in test picture" : o.input.c_str(),
              pictureWidth, height);
  if (pictureWidth != width) std::printf(" (raster rows hold %u pixels)", width);
  std::printf("\n");
  std::printf("compression ID   %u (%u-bit %s%s, %s)\n", o.compressionId, info.bitDepth, chroma,
              rgbCoded ? " RGB" : "", choice.interlaced ? "two fields" : "progressive");
  std::printf("raster layout    %s: %s\n", layout.name, layout.description);
  // The ratio is raster bytes to frame bytes: 4147200 to 917504 prints as 4.52 : 1.
  std::printf("frame size       %u bytes compressed from a raster of %u bytes (%.2f : 1)\n", written, rasterBytes,
              double(rasterBytes) / written);
  std::printf("field trailer    %s\n", o.crc ? "CRC-32, checked by the decoder" : "fixed end word");
  std::printf("PSNR             %s %.2f dB   %s %.2f dB   %s %.2f dB\n", names[0], psnr[0], names[1], psnr[1],
              names[2], psnr[2]);
  const std::string frames = plural(o.frames, "frame");
  std::printf("encode           %.1f frames/s (%.1f megapixels/s, %s)\n", o.frames / encodeSeconds,
              o.frames * megapixels / encodeSeconds, frames.c_str());
  std::printf("decode           %.1f frames/s (%.1f megapixels/s, %s)\n", o.frames / decodeSeconds,
              o.frames * megapixels / decodeSeconds, frames.c_str());
  // With a cap of 64 and no thread option, threads is 48 and the line shows 48 and 32. With a cap
  // of 8 and 16 threads asked for, it shows 8 and 8.
  std::printf("threads          %u for the encoder, %u for the decoder (%u can run at once here)\n",
              std::min(threads, cap), std::min({threads, cap, kMaxDecodeThreads}), cap);
  if (!o.output.empty()) std::printf("decoded raster   written to %s\n", o.output.c_str());
  return 0;
}

}  // namespace
}  // namespace roundtrip

int main(int argc, char** argv) {
  using namespace roundtrip;
  try {
    // The program name is left out, so parseOptions sees just the arguments.
    const Options o = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (o.help) {
      std::cout << usageText();
      return 0;
    }
    // Exit statuses are 0 for success, 2 for a wrong command line and 1 for other errors. run
    // throws UsageError too, for mistakes that show only once the ID or the layout name is looked
    // at.
    return run(o);
  } catch (const UsageError& e) {
    std::cerr << "kelzi-roundtrip: " << e.what() << "\nTry 'kelzi-roundtrip --help'.\n";
    return 2;
  } catch (const LibraryError& e) {
    // LibraryError needs its own handler ahead of the general one, which knows neither the status
    // nor the hint.
    std::cerr << "kelzi-roundtrip: " << e.what() << ": " << statusMessage(e.status);
    if (!e.hint.empty()) std::cerr << "; " << e.hint;
    std::cerr << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kelzi-roundtrip: " << e.what() << "\n";
    return 1;
  }
}
