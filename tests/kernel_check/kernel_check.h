// The kernel checker: every entry of every kernel table registers here once,
// with a function that runs two forms of the entry on the same random or
// extreme inputs and reports the first byte in which their outputs differ
// (the guard bytes around every output included). The program runs the scalar
// form against each SIMD form the processor has, and with --bench times each
// form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "cpu/kernel_dispatch.h"

namespace kelzi::check {

// How a check fills its inputs: random values, or only the extremes of each
// value's range; --bench asks for one fixed, typical size.
struct Mode {
  bool extreme = false;
  bool bench = false;
};

class Rng {
 public:
  explicit Rng(uint32_t seed) : g_(seed) {}
  uint32_t bits() { return g_(); }
  // A value in [lo, hi].
  int64_t range(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(g_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool coin() { return (g_() & 1) != 0; }
  template <class T>
  T pick(std::initializer_list<T> values) {
    return values.begin()[g_() % values.size()];
  }
  // An element count: 1..maxCheck when checking (small counts more often, so
  // that every tail length is met), benchCount when benching.
  size_t count(const Mode& mode, size_t maxCheck, size_t benchCount) {
    if (mode.bench) return benchCount;
    return coin() ? static_cast<size_t>(range(1, 24 < maxCheck ? 24 : maxCheck))
                  : static_cast<size_t>(range(1, maxCheck));
  }
  // n values in [lo, hi]: random, or in extreme mode only lo and hi.
  template <class T>
  std::vector<T> values(size_t n, const Mode& mode, int64_t lo, int64_t hi) {
    std::vector<T> v(n);
    for (T& x : v) x = static_cast<T>(mode.extreme ? (coin() ? lo : hi) : range(lo, hi));
    return v;
  }
  // n values of T: random over the whole range with a quarter taken from
  // `edges`, or in extreme mode only edges.
  template <class T>
  std::vector<T> mixed(size_t n, const Mode& mode, std::initializer_list<T> edges) {
    std::vector<T> v(n);
    for (T& x : v) {
      const uint32_t r = g_();
      x = (mode.extreme || (r & 3) == 0) ? edges.begin()[(r >> 2) % edges.size()] : static_cast<T>(g_());
    }
    return v;
  }
  // Raw bytes: random, or in extreme mode runs of 0x00 and 0xFF.
  std::vector<uint8_t> bytes(size_t n, const Mode& mode) {
    std::vector<uint8_t> v(n);
    uint8_t run = 0;
    for (size_t i = 0; i < n; ++i) {
      if (mode.extreme) {
        if (i % 7 == 0) run = coin() ? 0xFF : 0x00;
        v[i] = run;
      } else {
        v[i] = static_cast<uint8_t>(g_());
      }
    }
    return v;
  }

 private:
  std::mt19937 g_;
};

// One buffer in two copies, one per form, with guard bytes before and after
// the body. Both copies start identical (random body, patterned guards), so
// bytes a form leaves alone compare equal and a write outside the body shows
// up as a difference in the guards.
class Twin {
 public:
  static constexpr size_t kGuard = 64;

  // `misalign` moves the body off its 16-byte alignment (byte outputs only).
  Twin(size_t bodyBytes, Rng& rng, size_t misalign = 0) : body_(bodyBytes), start_(kGuard + misalign) {
    std::vector<uint8_t> init(bodyBytes + 2 * kGuard + misalign);
    for (size_t i = 0; i < init.size(); ++i) init[i] = static_cast<uint8_t>(0xA5 ^ (i * 7));
    for (size_t i = 0; i < bodyBytes; ++i) init[start_ + i] = static_cast<uint8_t>(rng.bits());
    side_[0] = side_[1] = init;
  }
  // Both bodies take the same contents (an input the kernel works on in place).
  template <class T>
  Twin(const std::vector<T>& contents, Rng& rng) : Twin(contents.size() * sizeof(T), rng) {
    for (auto& s : side_) std::memcpy(s.data() + start_, contents.data(), body_);
  }

  uint8_t* body(int side) { return side_[side].data() + start_; }
  template <class T>
  T* as(int side) {
    return reinterpret_cast<T*>(body(side));
  }

  // "" when both copies are byte for byte the same, else where they differ.
  std::string diff(const char* what) const;

 private:
  size_t body_;
  size_t start_;
  std::vector<uint8_t> side_[2];
};

// Runs `call(side)` `repeat` times for side 0 (the reference form) and side 1.
template <class Call>
void bothSides(int repeat, Call call) {
  for (int side = 0; side < 2; ++side)
    for (int r = 0; r < repeat; ++r) call(side);
}

// Runs form `ref` on side 0 and form `test` on side 1, `repeat` times each:
// call(form, side).
template <class Fn, class Call>
void eachSide(Fn ref, Fn test, int repeat, Call call) {
  bothSides(repeat, [&](int s) { call(s == 0 ? ref : test, s); });
}

// The first non-empty difference of several outputs.
std::string firstDiff(std::initializer_list<std::string> diffs);

// A check of one table entry: runs `ref` on side 0 and `test` on side 1 of its
// outputs, `repeat` times each, and returns their first difference ("" for
// none) with the parameters that produced it.
template <class Fn>
using Check = std::function<std::string(Fn ref, Fn test, Rng& rng, const Mode& mode, int repeat)>;

// A registered entry, its forms in rising order of instruction set.
struct Registered {
  std::string area, name;
  std::vector<KernelIsa> forms;  // the set each distinct form first appears in
  std::function<std::string(size_t refForm, size_t testForm, Rng& rng, const Mode& mode, int repeat)> run;
};

std::vector<Registered>& registry();
// Areas and the number of entries their tables hold.
std::vector<std::pair<std::string, size_t>>& areas();

// The number of function pointers a table holds: tables are plain structs of
// function pointers and nothing else.
template <class Table>
constexpr size_t entryCount() {
  static_assert(sizeof(Table) % sizeof(void (*)()) == 0, "a kernel table holds function pointers only");
  return sizeof(Table) / sizeof(void (*)());
}

template <class Tables>
bool addArea(const char* area) {
  using Table = std::decay_t<decltype(Tables::all()[0])>;
  areas().emplace_back(area, entryCount<Table>());
  return true;
}

// One registration per table entry.
template <class Tables, class Table, class Fn>
bool add(const char* area, const char* name, Fn Table::*entry, Check<Fn> check) {
  Registered r;
  r.area = area;
  r.name = name;
  std::vector<Fn> fns;
  for (KernelIsa isa : kKernelIsas) {
    const Fn f = Tables::all()[static_cast<int>(isa)].*entry;
    if (fns.empty() || f != fns.back()) {
      fns.push_back(f);
      r.forms.push_back(isa);
    }
  }
  r.run = [fns, check](size_t a, size_t b, Rng& rng, const Mode& mode, int repeat) {
    return check(fns[a], fns[b], rng, mode, repeat);
  };
  registry().push_back(std::move(r));
  return true;
}

std::string item(const std::string& s);
std::string item(const char* s);
std::string item(int64_t v);
inline std::string item(int v) { return item(int64_t{v}); }
inline std::string item(unsigned v) { return item(int64_t{v}); }
inline std::string item(size_t v) { return item(static_cast<int64_t>(v)); }
inline std::string item(bool v) { return v ? "1" : "0"; }


// "name value" pairs for a failure report.
template <class... T>
std::string params(const T&... items) {
  std::string s;
  ((s += (s.empty() ? "" : " "), s += item(items)), ...);
  return s;
}

}  // namespace kelzi::check
