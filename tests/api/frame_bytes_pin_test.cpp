// Pins what the library gives through its exports, so that a change of
// structure or speed cannot change behaviour unnoticed: for every compression
// ID, a fixed picture in every raster layout the encoder takes gives a frame
// with a fixed hash; one frame per format decoded into every layout the
// decoder takes gives a raster with a fixed hash; and every refused
// combination keeps its status. Options that change bytes (CRC trailer,
// variable-size output, alpha, colour tags, header codes, custom levels,
// field layouts, padded rows, reduced decode scales, user data) are covered
// too, and the frames and rasters must not depend on the thread count.
//
// The expected rows live in frame_bytes_pin_expected.inc. After a change that
// is meant to change bytes or statuses, regenerate them with
//   KELZI_PIN_PRINT=1 build/release/tests/kelzi_test_api --gtest_filter="*FrameBytesPin*"
//     | grep "^    {" > tests/api/frame_bytes_pin_expected.inc
// and review the diff: only the rows the change means to touch may differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kelzi.h"

namespace {

struct PinRow {
  const char* key;
  const char* value;
};

constexpr PinRow kExpected[] = {
#include "frame_bytes_pin_expected.inc"
    {"", ""},  // keeps the table valid while it is being regenerated
};

bool printMode() {
  const char* v = std::getenv("KELZI_PIN_PRINT");
  return v != nullptr && v[0] != '\0' && v[0] != '0';
}

// 64-bit FNV-1a taken over little-endian 64-bit words (eight times as fast
// as over bytes), the last bytes one by one.
uint64_t fnv1a(const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * 0x100000001b3ull;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

std::string hashValue(const uint8_t* p, size_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "h:%016llx:%zu", static_cast<unsigned long long>(fnv1a(p, n)), n);
  return text;
}

std::string statusValue(int32_t status) { return "s:" + std::to_string(status); }

// One character per status, so that a row can hold the statuses of a whole
// table of candidate layouts: '.' success, a..n -1000 to -1013, then the codec
// statuses -1 to -45.
constexpr char kStatusChars[] = ".abcdefghijklmnABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789opqrstuvw";

char statusChar(int32_t status) {
  if (status == 0) return '.';
  if (status <= -1000 && status >= -1013) return kStatusChars[1 + (-1000 - status)];
  if (status <= -1 && status >= -45) return kStatusChars[15 + (-1 - status)];
  return '?';
}

// ---- Candidate raster layouts -------------------------------------------

struct Candidate {
  std::string name;
  UncompressedParams u;
};

UncompressedParams plainRecord(uint32_t componentType, uint32_t variant, uint32_t model, uint32_t colourLayout,
                               uint32_t frameLayout, uint32_t widthMode = 0, uint32_t gap = 0) {
  UncompressedParams u{};
  KEL_MakeUncompressedParams(&u, componentType, variant, model, colourLayout, frameLayout, widthMode, gap, 0, 0);
  return u;
}

// Component types in the order a format's own source layout is looked for
// (the first the encoder takes); 2 and 32 are unknown types.
constexpr uint32_t kComponentTypes[] = {4, 0x20000, 16, 1, 8, 64, 1024, 2, 32};
constexpr uint32_t kColourLayouts[] = {0x1,   0x2,    0x4,    0x8,    0x40,    0x80,    0x800,    0x1000,
                                       0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000};
constexpr uint32_t kVariantLayouts[] = {0x4000, 0x8000, 0x10000};

// Every (component type, variant, colour model, colour layout) the records can
// name among the known values, and a few with custom levels, at one frame
// layout. The order is fixed: the status rows hold one character per entry.
std::vector<Candidate> candidates(uint32_t frameLayout) {
  std::vector<Candidate> out;
  for (uint32_t type : kComponentTypes)
    for (uint32_t model : {1u, 2u}) {
      for (uint32_t layout : kColourLayouts)
        out.push_back({"t" + hex(type) + " m" + std::to_string(model) + " c" + hex(layout),
                       plainRecord(type, 0, model, layout, frameLayout)});
      for (uint32_t layout : kVariantLayouts)
        out.push_back({"t" + hex(type) + " m" + std::to_string(model) + " v8 c" + hex(layout),
                       plainRecord(type, 8, model, layout, frameLayout)});
    }
  struct Levels {
    const char* name;
    uint32_t model, layout, black, white, excursion;
  };
  const Levels levels[] = {
      {"levels 2048-50000-20000", 1, 0x1, 2048, 50000, 20000}, {"levels 2048-50000-20000", 1, 0x2, 2048, 50000, 20000},
      {"levels 0-65535-32767", 1, 0x1, 0, 65535, 32767},       {"levels 2048-50000-20000", 2, 0x8, 2048, 50000, 20000},
      {"levels 2048-50000-20000", 2, 0x4, 2048, 50000, 20000}, {"levels 1000-1002-20000", 1, 0x1, 1000, 1002, 20000},
      {"levels 4096-60160-1", 1, 0x1, 4096, 60160, 1},          {"levels 4096-60160-1", 2, 0x8, 4096, 60160, 1},
  };
  for (const Levels& l : levels) {
    UncompressedParams u{};
    KEL_MakeUncompressedParamsCustomS214(&u, 0, l.model, l.layout, frameLayout, 0, l.black, l.white, l.excursion, 0,
                                         0, 0);
    out.push_back({std::string("t0x8 m") + std::to_string(l.model) + " c" + hex(l.layout) + " " + l.name, u});
  }
  return out;
}

// ---- The picture ---------------------------------------------------------

// Deterministic grain in [-8, 7].
int32_t grain(uint32_t x, uint32_t y, uint32_t c) {
  uint32_t h = x * 374761393u + y * 668265263u + c * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int32_t>((h ^ (h >> 16)) & 15) - 8;
}

// The picture, channel c of pixel (x, y) as a code from 0 to 1023: a
// diagonal gradient with a triangle-wave texture, hard-edged bars, a sharp
// diagonal edge, a fine checker and grain, so that flat, smooth and busy
// macroblocks all occur. Integer arithmetic only.
void pictureLine(uint32_t y, uint32_t width, uint32_t height, uint32_t channels, std::vector<uint16_t>& codes) {
  const uint64_t w = width, h = height;
  const int32_t gy = int32_t(uint64_t{y} * 200 / h);
  for (size_t i = 0, x = 0; i < codes.size(); ++x) {
    const int32_t gx = int32_t(uint64_t{x} * 400 / w);
    const bool bars = x * 20 >= w * 11 && x * 4 < w * 3 && y * 2 < h;
    const bool edge = x * h * 10 + y * w * 10 > w * h * 13;
    const bool checker = x * 5 < w && y * 5 > h * 3;
    for (uint32_t c = 0; c < channels && i < codes.size(); ++c, ++i) {
      int32_t s = 200 + gx + gy + 80 * int32_t(c % 4);
      const uint32_t t = static_cast<uint32_t>(x * 3 + y * 2 + c * 17) % 64;
      s += (int32_t(t < 32 ? t : 63 - t) - 16) * 3;
      if (bars) s = (x / 4 + c) % 2 ? 940 : 80;
      if (edge) s = 150 + 100 * int32_t(c % 4);
      if (checker) s = ((x ^ y) & 1) ? 800 : 300;
      s += grain(static_cast<uint32_t>(x), y, c);
      codes[i] = static_cast<uint16_t>(std::clamp(s, 0, 1023));
    }
  }
}

void store16(uint8_t* p, uint16_t w) { std::memcpy(p, &w, 2); }

// A raster of any layout: its bytes are taken as lines of the row pitch (the
// second plane of two-plane layouts and any gap too); each line holds samples
// of the component type, channel after channel, carrying the picture in the
// type's code range. Not a faithful picture of every layout, but a fixed one
// with the structure the encoder's rate control and coefficient paths need.
std::vector<uint8_t> sourceRaster(const UncompressedParams& u, uint32_t width, uint32_t height, size_t bytes) {
  std::vector<uint8_t> raster(bytes, 0);
  width = std::max<uint32_t>(1, width);
  height = std::max<uint32_t>(1, height);
  const uint32_t used = std::max<uint32_t>(1, KEL_GetRowBytes(width, &u));
  const uint32_t pitch = u.rowBytes != 0 ? u.rowBytes : used;
  const uint32_t type = u.componentType;
  const bool packed = type == 1024;
  const uint32_t elementBytes = type == 1 || type == 64 || packed ? 1 : 2;
  const uint32_t elementsUsed = packed ? used / 4 * 3 : used / elementBytes;
  const uint32_t channels = std::max<uint32_t>(1, (elementsUsed + width / 2) / width);
  std::vector<uint16_t> codes;
  for (size_t line = 0; line * pitch < bytes; ++line) {
    uint8_t* row = raster.data() + line * pitch;
    const size_t rowBytes = std::min<size_t>(pitch, bytes - line * pitch);
    codes.resize(packed ? rowBytes / 4 * 3 : rowBytes / elementBytes);
    pictureLine(static_cast<uint32_t>(line % height), width, height, channels, codes);
    for (size_t i = 0; i < codes.size(); ++i) {
      const uint32_t s = codes[i];
      switch (type) {
        case 1:
        case 64:
          row[i] = static_cast<uint8_t>(16 + s * 219 / 1023);
          break;
        case 4:
          store16(row + 2 * i, static_cast<uint16_t>((64 + s * 876 / 1023) << 6));
          break;
        case 0x20000:
          store16(row + 2 * i, static_cast<uint16_t>((256 + s * 3504 / 1023) << 4 | (s & 15)));
          break;
        case 16:
          store16(row + 2 * i, static_cast<uint16_t>(s * 65535 / 1023));
          break;
        case 8:
          store16(row + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(int32_t(s * 9000 / 1023) - 500)));
          break;
        case 1024: {
          uint32_t word;
          std::memcpy(&word, row + 4 * (i / 3), 4);
          if (i % 3 == 0) word = 0;
          word |= (64 + s * 876 / 1023) << (10 * (i % 3));
          std::memcpy(row + 4 * (i / 3), &word, 4);
          break;
        }
        default:
          store16(row + 2 * i, static_cast<uint16_t>(s * 64));
          break;
      }
    }
  }
  return raster;
}

// The source raster of a layout. A raster depends on the key alone, so
// layouts that differ only in their sample order share one; the last few
// made are kept, since a format comes back to its own layout.
const std::vector<uint8_t>& cachedSourceRaster(const UncompressedParams& u, uint32_t width, uint32_t height,
                                               uint32_t bytes) {
  using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
  static std::vector<std::pair<Key, std::vector<uint8_t>>> cache;  // most recent last
  const Key key{u.componentType, u.rowBytes, KEL_GetRowBytes(width, &u), width, height, bytes};
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].first != key) continue;
    std::rotate(cache.begin() + static_cast<std::ptrdiff_t>(i), cache.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                cache.end());
    return cache.back().second;
  }
  constexpr size_t kKept = 6;
  if (cache.size() == kKept) cache.erase(cache.begin());
  cache.emplace_back(key, sourceRaster(u, width, height, bytes));
  return cache.back().second;
}

// ---- Encoding and decoding through the exports ---------------------------

struct Encoded {
  int32_t createStatus = 0;
  int32_t encodeStatus = 0;
  std::vector<uint8_t> frame;  // up to the bytes written
};

// Creates an encoder and (unless only the creation status is wanted) encodes
// the source raster of the layout.
Encoded encode(const CompressedParams& c, const UncompressedParams& u, uint32_t threads, bool encodeFrame = true) {
  Encoded out;
  EncodeOperationParams e{};
  KEL_MakeEncodeOperationParams(&e, threads);
  KelEncoder* encoder = nullptr;
  out.createStatus = KEL_CreateEncoder(&c, &u, &e, &encoder);
  if (out.createStatus != 0 || !encodeFrame) {
    KEL_DeleteEncoder(encoder);
    return out;
  }
  uint32_t width = 0, height = 0;
  KEL_GetRasterSize(&c, &u, 1, &width, &height);
  const uint32_t inputBytes = KEL_GetUncompressedBufferSize(&c, &u, 1);
  const std::vector<uint8_t>& raster = cachedSourceRaster(u, width, height, inputBytes);
  out.frame.assign(KEL_GetCompressedBufferSize(&c), 0xA5);
  uint32_t written = 0;
  out.encodeStatus = KEL_EncodeFrame(encoder, raster.data(), out.frame.data(), inputBytes,
                                     static_cast<uint32_t>(out.frame.size()), &written);
  KEL_DeleteEncoder(encoder);
  out.frame.resize(out.encodeStatus == 0 ? std::min<size_t>(written, out.frame.size()) : 0);
  return out;
}

std::string encodedValue(const Encoded& e) {
  if (e.createStatus != 0) return statusValue(e.createStatus);
  if (e.encodeStatus != 0) return "frame " + statusValue(e.encodeStatus);
  return hashValue(e.frame.data(), e.frame.size());
}

struct DecodeSetup {
  uint32_t scale = 1;
  uint32_t threads = 4;
  bool decodeAlpha = false;
};

struct Decoded {
  int32_t createStatus = 0;
  int32_t decodeStatus = 0;
  bool guardsIntact = true;
  std::string rasterHash;
};

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kUnwritten = 0xC3;

// Decodes into a 16-byte aligned raster of the reported size, every byte
// kUnwritten first (so bytes the decoder leaves alone are pinned too), with
// guard bytes around it.
Decoded decode(const CompressedParams& c, const UncompressedParams& u, const std::vector<uint8_t>& frame,
               const DecodeSetup& s) {
  Decoded out;
  DecodeOperationParams op{};
  KEL_MakeDecodeOperationParams(&op, s.scale, s.threads, 1, s.decodeAlpha ? 1 : 0);
  KelDecoder* decoder = nullptr;
  out.createStatus = KEL_CreateDecoder(&c, &u, &op, &decoder);
  if (out.createStatus != 0) return out;
  const uint32_t bytes = KEL_GetUncompressedBufferSize(&c, &u, s.scale);
  std::vector<uint8_t> storage(bytes + 2 * kGuardBytes + 16, kUnwritten);
  const size_t lead = kGuardBytes + (16 - reinterpret_cast<uintptr_t>(storage.data() + kGuardBytes) % 16) % 16;
  out.decodeStatus = KEL_DecodeFrame(decoder, frame.data(), storage.data() + lead,
                                     static_cast<uint32_t>(frame.size()), bytes);
  KEL_DeleteDecoder(decoder);
  out.guardsIntact =
      std::all_of(storage.begin(), storage.begin() + lead, [](uint8_t b) { return b == kUnwritten; }) &&
      std::all_of(storage.begin() + lead + bytes, storage.end(), [](uint8_t b) { return b == kUnwritten; });
  out.rasterHash = hashValue(storage.data() + lead, bytes);
  return out;
}

std::string decodedValue(const Decoded& d) {
  if (d.createStatus != 0) return statusValue(d.createStatus);
  if (d.decodeStatus != 0) return "frame " + statusValue(d.decodeStatus);
  return d.rasterHash;
}

// ---- The formats of each compression ID ----------------------------------

struct Format {
  std::string name;
  CompressedParams c{};
  // A full format runs every candidate layout; the others encode and decode
  // the first layout each direction takes.
  bool full = true;
};

// The IDs whose rasters come in field layouts (the others take frame layout 64).
bool interlacedId(uint32_t id) { return id == 1241 || id == 1242 || id == 1243 || id == 1244 || id == 1260; }
bool riId(uint32_t id) { return id >= 1270; }

// Layouts that name the sample order of another layout (the variant records
// and the three-channel RGB aliases). 1080-line frames are encoded from them
// only for one ID of each frame structure, which keeps the test's time down;
// their statuses are pinned for every ID, and decoding into them always.
bool aliasLayout(const UncompressedParams& u) {
  return u.layoutVariant == 8 || u.colourLayout == 0x2000 || u.colourLayout == 0x4000;
}
bool encodesAliases(uint32_t id) { return riId(id) || id == 1235 || id == 1241 || id == 1244 || id == 1256; }
// The IDs whose frames are also made and decoded with one worker thread.
bool singleThreadChecked(uint32_t id) { return encodesAliases(id) || id == 1250 || id == 1258; }

struct RiOptions {
  uint32_t width = 256, height = 120, colourTag = 1, colourModel = 1, chroma = 1, bitDepth = 10;
  uint32_t codeA = 0, codeB = 0, crc = 0, variable = 0, alpha = 0, lossless = 0, flag3 = 0;
};

CompressedParams riRecord(uint32_t id, const RiOptions& o) {
  CompressedParams c{};
  KEL_MakeCompressedParamsRI(&c, id, o.width, o.height, o.colourTag, o.colourModel, o.chroma, o.bitDepth, o.codeA,
                             o.codeB, o.crc, o.variable, o.alpha, o.lossless, o.flag3);
  return c;
}

std::vector<Format> formatsOf(uint32_t id) {
  std::vector<Format> out;
  if (!riId(id)) {
    CompressedParams base{};
    KEL_MakeCompressedParamsHD(&base, id, 0);
    base.colourTag = 1;
    base.colourModel = id == 1256 || id == 1257 ? 2 : 1;
    out.push_back({"base", base, true});
    CompressedParams c = base;
    c.crcEnabled = 1;
    out.push_back({"crc", c, false});
    c = base;
    c.variableSize = 1;
    out.push_back({"variable", c, false});
    c = base;
    c.colourTag = 2;
    out.push_back({"tag2", c, false});
    c = base;
    c.colourModel = base.colourModel == 2 ? 1 : 2;
    out.push_back({"other-model", c, false});
    c = base;
    c.size = 56;
    out.push_back({"record-size-56", c, false});
    return out;
  }
  const auto add = [&](const char* name, RiOptions o, bool full) { out.push_back({name, riRecord(id, o), full}); };
  RiOptions base;
  if (id == 1270) base.colourModel = 2;
  add("base", base, true);
  RiOptions o = base;
  o.width = 264, o.height = 130;
  add("264x130", o, true);
  o = base, o.width = 198, o.height = 70;
  add("198x70", o, false);
  o = base, o.bitDepth = 12;
  add("12-bit", o, true);
  if (id == 1270) {
    o = base, o.colourModel = 1;
    add("ycc-coded", o, true);
    o.alpha = 1;
    add("ycc-coded-alpha", o, true);
    o.bitDepth = 12, o.lossless = 1, o.variable = 1;
    add("ycc-coded-12-bit-alpha-lossless-variable", o, true);
  } else {
    o = base, o.chroma = 4;
    add("4:2:0", o, true);
    o = base, o.chroma = 2;
    add("chroma-2", o, false);
  }
  if (id >= 1272) {
    o = base, o.bitDepth = 8;
    add("8-bit", o, true);
  } else {
    o = base, o.bitDepth = 8;
    add("8-bit", o, false);
  }
  o = base, o.alpha = 1;
  add("alpha", o, id != 1274);
  o = base, o.alpha = 1, o.lossless = 1, o.variable = 1;
  add("alpha-lossless-variable", o, id == 1270);
  o = base, o.alpha = 1, o.lossless = 1;
  add("alpha-lossless", o, false);
  o = base, o.alpha = 1, o.flag3 = 1;
  add("alpha-flag3", o, false);
  o = base, o.crc = 1;
  add("crc", o, false);
  o = base, o.variable = 1;
  add("variable", o, false);
  for (uint32_t tag : {2u, 4u, 8u, 3u}) {
    o = base, o.colourTag = tag;
    add(("tag" + std::to_string(tag)).c_str(), o, false);
  }
  o = base, o.codeA = 0x155, o.codeB = 0x2AA;
  add("header-codes", o, false);
  o = base, o.width = 255;
  add("255x120", o, false);
  o = base, o.width = 1920, o.height = 1080;
  add("1920x1080", o, false);
  o = base, o.width = 0;
  add("width-0", o, false);
  return out;
}

// Frame layouts beyond a format's own (with width modes, gaps and padded
// rows): each is tried with one layout of every candidate group.
struct FrameVariant {
  std::string name;
  uint32_t frameLayout, widthMode, gap;
  bool padded;
};

std::vector<FrameVariant> frameVariantsOf(uint32_t id) {
  const uint32_t own = interlacedId(id) ? 1 : 64;
  std::vector<FrameVariant> out = {{"w4", own, 4, 0, false}, {"padded", own, 0, 0, true}};
  for (uint32_t fl : {1u, 4u, 8u, 16u, 32u, 64u, 2u, 512u}) {
    if (fl != own) out.push_back({"f" + std::to_string(fl), fl, 0, 0, false});
  }
  out.push_back({"f4 gap4096", 4, 0, 4096, false});
  out.push_back({"f" + std::to_string(own) + " gap4096", own, 0, 4096, false});
  out.push_back({"f" + std::to_string(own) + " gap8", own, 0, 8, false});
  return out;
}

UncompressedParams withFrameVariant(UncompressedParams u, const CompressedParams& c, const FrameVariant& v) {
  u.frameLayout = v.frameLayout;
  u.widthMode = v.widthMode;
  u.interfieldGap = v.gap;
  if (v.padded) {
    uint32_t width = 0, height = 0;
    if (KEL_GetRasterSize(&c, &u, 1, &width, &height) == 0) {
      u.rowBytes = (KEL_GetRowBytes(width, &u) + 15) / 16 * 16 + 48;
      if (const uint32_t second = KEL_GetRowBytes2(width, &u); second != 0) u.rowBytes2 = (second + 15) / 16 * 16 + 48;
    }
  }
  return u;
}

// A group of candidates that share a writer or reader family.
std::pair<uint32_t, uint32_t> groupOf(const UncompressedParams& u) { return {u.componentType, u.rasterColourModel}; }

// ---- Running one compression ID ------------------------------------------

// The statuses of a list of cases, one character each, kept in one row; each
// case that succeeds also has a row of its own with its hash.
struct StatusList {
  std::string value;
  std::vector<std::string> names;
  void add(const std::string& name, int32_t status) {
    value += statusChar(status);
    names.push_back(name);
  }
};

class Rows {
 public:
  void add(const std::string& key, const std::string& value) {
    EXPECT_TRUE(seen_.insert(key).second) << "duplicate case " << key;
    rows_.emplace_back(key, value);
  }
  void add(const std::string& key, const StatusList& list) {
    add(key, list.value);
    names_[key] = list.names;
  }
  const std::vector<std::pair<std::string, std::string>>& rows() const { return rows_; }

  // The cases of a status row whose status differs from the pinned one.
  std::string differences(const std::string& key, const std::string& expected, const std::string& actual) const {
    const auto found = names_.find(key);
    if (found == names_.end()) return "";
    std::string out;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
      const char e = i < expected.size() ? expected[i] : '-';
      const char a = i < actual.size() ? actual[i] : '-';
      if (e == a) continue;
      out += "\n  " + (i < found->second.size() ? found->second[i] : std::to_string(i)) + ": pinned '" + e +
             "', now '" + a + "'";
    }
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::string>> rows_;
  std::map<std::string, std::vector<std::string>> names_;
  std::set<std::string> seen_;
};

constexpr uint32_t kThreads = 4;

void runFormat(uint32_t id, const Format& f, Rows& rows) {
  const std::string prefix = std::to_string(id) + " " + f.name + " ";
  const uint32_t ownLayout = interlacedId(id) ? 1 : 64;
  const std::vector<Candidate> table = candidates(ownLayout);
  const bool alphaFrame = riId(id) && f.c.alpha != 0;
  const std::vector<bool> alphaModes = alphaFrame ? std::vector<bool>{false, true} : std::vector<bool>{false};

  // Encode: every candidate (full formats) or the first that the encoder takes.
  StatusList encodeStatuses;
  std::vector<size_t> encoded;  // candidates the encoder took
  Encoded own;
  for (size_t i = 0; i < table.size(); ++i) {
    if (!f.full && !encoded.empty()) break;
    const bool skipFrame = !encoded.empty() && aliasLayout(table[i].u) && !encodesAliases(id);
    const Encoded e = encode(f.c, table[i].u, kThreads, !skipFrame);
    encodeStatuses.add(table[i].name, e.createStatus);
    if (e.createStatus != 0 || skipFrame) continue;
    if (encoded.empty()) own = e;
    encoded.push_back(i);
    rows.add(prefix + "enc " + table[i].name, encodedValue(e));
  }
  // A format the encoder refuses in every layout keeps all its statuses.
  if (f.full || encoded.empty()) rows.add(prefix + "enc statuses", encodeStatuses);
  if (encoded.empty()) {
    // No frame to decode: the decoder's statuses at creation alone.
    {
      StatusList statuses;
      for (const Candidate& candidate : table) {
        DecodeOperationParams op{};
        KEL_MakeDecodeOperationParams(&op, 1, kThreads, 1, 0);
        KelDecoder* decoder = nullptr;
        statuses.add(candidate.name, KEL_CreateDecoder(&f.c, &candidate.u, &op, &decoder));
        KEL_DeleteDecoder(decoder);
      }
      rows.add(prefix + "dec statuses", statuses);
    }
    return;
  }
  if (own.encodeStatus != 0) return;
  const UncompressedParams& ownSource = table[encoded.front()].u;

  // Frame header queries and user data on the format's own frame.
  {
    CompressedParams info{};
    info.size = sizeof info;
    uint32_t scanCode = 0;
    const int32_t status = KEL_GetInfoFromCompressedFrame(own.frame.data(), static_cast<uint32_t>(own.frame.size()),
                                                          &info, &scanCode);
    rows.add(prefix + "info", statusValue(status) + " " + hashValue(reinterpret_cast<const uint8_t*>(&info), sizeof info) +
                                  " scan " + std::to_string(scanCode));
  }
  std::vector<uint8_t> labelled = own.frame;
  {
    uint8_t data[261];
    for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint32_t frameBytes = static_cast<uint32_t>(labelled.size());
    const int32_t set = KEL_SetUserData(labelled.data(), frameBytes, 5, data, 37);
    rows.add(prefix + "user-data set", statusValue(set) + " " + hashValue(labelled.data(), labelled.size()));
    uint32_t label = 99;
    uint8_t back[260] = {};
    const int32_t got = KEL_GetUserData(labelled.data(), frameBytes, &label, back, sizeof back);
    rows.add(prefix + "user-data get",
             statusValue(got) + " label " + std::to_string(label) + " " + hashValue(back, sizeof back));
    std::vector<uint8_t> scratch = own.frame;
    rows.add(prefix + "user-data refusals",
             statusValue(KEL_SetUserData(scratch.data(), frameBytes, 16, data, 4)) + " " +
                 statusValue(KEL_SetUserData(scratch.data(), frameBytes, 1, data, 261)) + " " +
                 statusValue(KEL_SetUserData(scratch.data(), 40, 1, data, 4)));
  }

  // IDs that resample their frames: the raster is wider than the coded width.
  uint32_t rasterWidth = 0, codedWidth = 0, lines = 0;
  const UncompressedParams& probe = table[encoded.front()].u;
  KEL_GetRasterSize(&f.c, &probe, 1, &rasterWidth, &lines);
  UncompressedParams codedProbe = probe;
  codedProbe.widthMode = 4;
  KEL_GetRasterSize(&f.c, &codedProbe, 1, &codedWidth, &lines);

  // Decode the format's own frame into every candidate (or the first taken):
  // at full width, with the alpha plane where the frame has one, and at the
  // coded width where it differs.
  struct DecodeMode {
    const char* dir;
    bool decodeAlpha;
    uint32_t widthMode;
  };
  std::vector<DecodeMode> modes = {{"dec ", false, 0}};
  if (alphaFrame) modes.push_back({"deca ", true, 0});
  if (f.full && codedWidth != rasterWidth) modes.push_back({"dec-w4 ", false, 4});
  std::map<std::pair<uint32_t, uint32_t>, size_t> decodeGroups, codedWidthGroups;
  std::vector<size_t> decodedType1;
  for (const DecodeMode& mode : modes) {
    StatusList statuses;
    bool any = false;
    for (size_t i = 0; i < table.size(); ++i) {
      if (!f.full && any) break;
      UncompressedParams u = table[i].u;
      u.widthMode = mode.widthMode;
      const Decoded d = decode(f.c, u, own.frame, {1, kThreads, mode.decodeAlpha});
      statuses.add(table[i].name, d.createStatus);
      if (d.createStatus != 0) continue;
      any = true;
      EXPECT_TRUE(d.guardsIntact) << prefix << mode.dir << table[i].name;
      rows.add(prefix + mode.dir + table[i].name, decodedValue(d));
      if (mode.widthMode == 4) codedWidthGroups.emplace(groupOf(u), i);
      if (mode.decodeAlpha || mode.widthMode != 0) continue;
      decodeGroups.emplace(groupOf(u), i);
      if (u.componentType == 1) decodedType1.push_back(i);
    }
    if (f.full) rows.add(prefix + mode.dir + "statuses", statuses);
  }
  // A decoder that takes only the coded width is tried in the other frame
  // layouts with the families it takes there.
  if (decodeGroups.empty()) decodeGroups = codedWidthGroups;
  // The frame with user data decodes as the frame without.
  if (!decodeGroups.empty()) {
    const UncompressedParams& u = table[decodeGroups.begin()->second].u;
    EXPECT_EQ(decodedValue(decode(f.c, u, labelled, {1, kThreads, false})),
              decodedValue(decode(f.c, u, own.frame, {1, kThreads, false})))
        << prefix << "user data changed the raster";
  }
  if (!f.full) return;

  // Other frame layouts, width modes, gaps and padded rows: one candidate of
  // every group in each direction (encoding at 1080 lines: the format's own
  // source only).
  std::map<std::pair<uint32_t, uint32_t>, size_t> encodeGroups;
  for (size_t i : encoded) {
    if (riId(id) || i == encoded.front()) encodeGroups.emplace(groupOf(table[i].u), i);
  }
  StatusList encodeVariants, decodeVariants;
  // Width mode 4 asks for the coded width: for IDs whose raster is as wide,
  // one family shows that it changes nothing.
  for (const FrameVariant& v : frameVariantsOf(id)) {
    if (v.widthMode == 4 && codedWidth == rasterWidth) {
      for (const auto* groups : {&encodeGroups, &decodeGroups}) {
        if (groups->empty()) continue;
        const size_t i = groups->begin()->second;
        const std::string name = table[i].name + " " + v.name;
        const UncompressedParams u = withFrameVariant(table[i].u, f.c, v);
        if (groups == &encodeGroups) {
          const Encoded e = encode(f.c, u, kThreads);
          encodeVariants.add(name, e.createStatus);
          if (e.createStatus == 0) rows.add(prefix + "enc " + name, encodedValue(e));
        } else {
          const Decoded d = decode(f.c, u, own.frame, {1, kThreads, false});
          decodeVariants.add(name, d.createStatus);
          if (d.createStatus == 0) rows.add(prefix + "dec " + name, decodedValue(d));
        }
      }
      continue;
    }
    for (const auto& [group, i] : encodeGroups) {
      const std::string name = table[i].name + " " + v.name;
      const Encoded e = encode(f.c, withFrameVariant(table[i].u, f.c, v), kThreads);
      encodeVariants.add(name, e.createStatus);
      if (e.createStatus == 0) rows.add(prefix + "enc " + name, encodedValue(e));
    }
    for (const auto& [group, i] : decodeGroups) {
      const std::string name = table[i].name + " " + v.name;
      const Decoded d = decode(f.c, withFrameVariant(table[i].u, f.c, v), own.frame, {1, kThreads, false});
      EXPECT_TRUE(d.guardsIntact) << prefix << "dec " << name;
      decodeVariants.add(name, d.createStatus);
      if (d.createStatus == 0) rows.add(prefix + "dec " + name, decodedValue(d));
    }
  }
  rows.add(prefix + "enc frame-variant statuses", encodeVariants);
  rows.add(prefix + "dec frame-variant statuses", decodeVariants);

  // Reduced decode scales and scale refusals.
  std::set<size_t> scaled(decodedType1.begin(), decodedType1.end());
  if (!decodeGroups.empty()) scaled.insert(decodeGroups.begin()->second);
  StatusList scaleStatuses;
  for (size_t i : scaled) {
    for (uint32_t scale : {2u, 4u, 3u}) {
      for (uint32_t fl : {ownLayout, 512u, 1024u, 16u, 32u}) {
        UncompressedParams u = table[i].u;
        u.frameLayout = fl;
        const std::string name = table[i].name + " s" + std::to_string(scale) + " f" + std::to_string(fl);
        const Decoded d = decode(f.c, u, own.frame, {scale, kThreads, false});
        EXPECT_TRUE(d.guardsIntact) << prefix << name;
        scaleStatuses.add(name, d.createStatus);
        if (d.createStatus == 0) rows.add(prefix + "dec " + name, decodedValue(d));
      }
    }
  }
  rows.add(prefix + "dec scale statuses", scaleStatuses);

  // The frames and rasters do not depend on the thread count.
  if (f.name == "base") {
    const std::string ownEncoded = encodedValue(own);
    const std::vector<uint32_t> threadCounts =
        singleThreadChecked(id) ? std::vector<uint32_t>{1, 3} : std::vector<uint32_t>{3};
    for (uint32_t threads : threadCounts) {
      EXPECT_EQ(ownEncoded, encodedValue(encode(f.c, ownSource, threads))) << prefix << threads << " threads";
    }
    // The first and the last writer family.
    std::set<size_t> families;
    if (!decodeGroups.empty()) families = {decodeGroups.begin()->second, decodeGroups.rbegin()->second};
    for (size_t i : families) {
      const std::string pinned = decodedValue(decode(f.c, table[i].u, own.frame, {1, kThreads, false}));
      for (uint32_t threads : threadCounts) {
        EXPECT_EQ(pinned, decodedValue(decode(f.c, table[i].u, own.frame, {1, threads, false})))
            << prefix << table[i].name << " " << threads << " threads";
      }
    }
  }
}

class FrameBytesPin : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override { ASSERT_EQ(KEL_Initialize(), 0); }
};

TEST_P(FrameBytesPin, EncodedAndDecodedBytesAndStatusesStayAsPinned) {
  const uint32_t id = GetParam();
  Rows rows;
  for (const Format& f : formatsOf(id)) runFormat(id, f, rows);

  if (printMode()) {
    for (const auto& [key, value] : rows.rows()) std::printf("    {\"%s\", \"%s\"},\n", key.c_str(), value.c_str());
    std::fflush(stdout);
    return;
  }
  const std::string prefix = std::to_string(id) + " ";
  std::map<std::string, std::string> expected;
  for (const PinRow& r : kExpected) {
    if (std::strncmp(r.key, prefix.c_str(), prefix.size()) == 0) expected.emplace(r.key, r.value);
  }
  ASSERT_FALSE(expected.empty()) << "no pinned rows for " << id;
  for (const auto& [key, value] : rows.rows()) {
    const auto found = expected.find(key);
    if (found == expected.end()) {
      ADD_FAILURE() << "case not pinned: " << key << " = " << value;
      continue;
    }
    if (key.size() > 9 && key.compare(key.size() - 9, 9, " statuses") == 0) {
      EXPECT_EQ(found->second, value) << key << rows.differences(key, found->second, value);
    } else {
      EXPECT_EQ(found->second, value) << key;
    }
    expected.erase(found);
  }
  for (const auto& [key, value] : expected) ADD_FAILURE() << "pinned case not run: " << key;
}

constexpr uint32_t kIds[] = {1235, 1237, 1238, 1241, 1242, 1243, 1244, 1250, 1251, 1252, 1253,
                             1254, 1256, 1257, 1258, 1259, 1260, 1270, 1271, 1272, 1273, 1274};

INSTANTIATE_TEST_SUITE_P(EveryCompressionId, FrameBytesPin, ::testing::ValuesIn(kIds),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Id" + std::to_string(info.param);
                         });

}  // namespace
