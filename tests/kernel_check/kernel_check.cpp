// kelzi_kernel_check [--bench] [--iterations N] [--seed S] [--list] [filter]
//
// Runs every registered kernel's scalar form against each SIMD form this
// processor has, on random and extreme inputs; a failure names the kernel, the
// instruction set, the seed and the parameters. `filter` keeps the kernels
// whose "area.name" contains it. --bench times every form instead and prints
// one line per kernel and form.
#include "kernel_check/kernel_check.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace kelzi::check {

// The function-local static is built on the first call, so a registration made during static
// initialization finds a constructed vector whatever order the translation units start in.
std::vector<Registered>& registry() {
  static std::vector<Registered> r;
  return r;
}

std::vector<std::pair<std::string, size_t>>& areas() {
  static std::vector<std::pair<std::string, size_t>> a;
  return a;
}

// Checks side 0's guards against the fill pattern first, then compares the two whole buffers. Once
// the scalar guards are known to be intact, a guard difference in the second pass can only come
// from the SIMD side.
std::string Twin::diff(const char* what) const {
  const std::vector<uint8_t>& a = side_[0];
  const std::vector<uint8_t>& b = side_[1];
  // The scalar form must leave the guards alone too (the SIMD form is compared
  // with it below).
  for (size_t i = 0; i < a.size(); ++i) {
    if (i >= start_ && i < start_ + body_) continue;
    // This expression must match the fill in Twin's constructor. The index counts from the start
    // of the buffer, not the body, so bytes 0 and 1 hold 0xA5 and 0xA2.
    if (a[i] != static_cast<uint8_t>(0xA5 ^ (i * 7)))
      return std::string(what) + ": the scalar form wrote guard byte " +
             (i < start_ ? std::to_string(start_ - i) + " before" : std::to_string(i - start_ - body_) + " after");
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    std::string where;
    if (i < start_) {
      where = "guard byte " + std::to_string(start_ - i) + " before";
    } else if (i >= start_ + body_) {
      where = "guard byte " + std::to_string(i - start_ - body_) + " after";
    } else {
      where = "byte " + std::to_string(i - start_) + " of " + std::to_string(body_);
    }
    return std::string(what) + ": " + where + ": scalar " + std::to_string(a[i]) + " simd " +
           std::to_string(b[i]);
  }
  return "";
}

// Every diff has been computed by the time this runs; the order of the list only decides which one
// is reported.
std::string firstDiff(std::initializer_list<std::string> diffs) {
  for (const std::string& d : diffs)
    if (!d.empty()) return d;
  return "";
}

std::string item(const std::string& s) { return s; }
std::string item(const char* s) { return s; }
std::string item(int64_t v) { return std::to_string(v); }

namespace {

struct Options {
  bool bench = false;
  bool list = false;
  int iterations = 1000;
  uint32_t seed = 1;
  std::string filter;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bench") {
      o.bench = true;
    } else if (a == "--list") {
      o.list = true;
    } else if ((a == "--iterations" || a == "--seed") && i + 1 < argc) {
      const long v = std::strtol(argv[++i], nullptr, 10);
      if (a == "--iterations") o.iterations = static_cast<int>(v);
      else o.seed = static_cast<uint32_t>(v);
    } else if (!a.empty() && a[0] != '-') {
      o.filter = a;
    } else {
      // An --iterations or --seed given last, with no value after it, also ends here, because it
      // fails the i + 1 < argc test and starts with '-'.
      std::fprintf(stderr, "usage: %s [--bench] [--iterations N] [--seed S] [--list] [filter]\n", argv[0]);
      return false;
    }
  }
  return true;
}

// Every table entry has exactly one registration.
bool coverageComplete() {
  bool ok = true;
  for (const auto& [area, entries] : areas()) {
    std::map<std::string, int> names;
    for (const Registered& r : registry())
      if (r.area == area) ++names[r.name];
    // The total alone is not enough: in a table of two, one name registered twice and the other
    // not at all still adds up to 2. The per-name test catches that case.
    size_t count = 0;
    for (const auto& [name, n] : names) {
      count += n;
      if (n != 1) {
        std::fprintf(stderr, "%s.%s is registered %d times\n", area.c_str(), name.c_str(), n);
        ok = false;
      }
    }
    if (count != entries) {
      std::fprintf(stderr, "%s: the table holds %zu kernels, %zu are registered\n", area.c_str(), entries, count);
      ok = false;
    }
  }
  // The loop above visits declared areas only, so registrations under an undeclared area need this
  // second pass.
  for (const Registered& r : registry()) {
    bool known = false;
    for (const auto& a : areas()) known = known || a.first == r.area;
    if (!known) {
      std::fprintf(stderr, "%s.%s: area not declared\n", r.area.c_str(), r.name.c_str());
      ok = false;
    }
  }
  return ok;
}

// Doubles the repeat count from 8 until a run takes over 20 ms or reaches 2^22 repeats. The same
// form is passed for both sides and each side runs `repeat` times, hence the division by 2 *
// repeat. Input setup is inside the timed span, and more repeats dilute it.
double secondsPerCall(const Registered& r, size_t form, uint32_t seed) {
  using Clock = std::chrono::steady_clock;
  const Mode mode{false, true};
  for (int repeat = 8;; repeat *= 2) {
    // Reseeding each round gives every repeat count, and every form of the kernel, the same random
    // stream.
    Rng rng(seed);
    const auto start = Clock::now();
    r.run(form, form, rng, mode, repeat);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (elapsed > 0.02 || repeat >= (1 << 22)) return elapsed / (2.0 * repeat);
  }
}

}  // namespace

// Returns 2 for bad arguments, 1 for incomplete coverage or a mismatch, and 0 otherwise. Coverage
// is checked over the whole registry before the filter, --list or --bench takes effect.
int run(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return 2;
  initCpuFeatures();
  const KernelIsa top = highestKernelIsa(getCpuFeatureMask());
  if (!coverageComplete()) return 1;

  int failures = 0, kernels = 0, comparisons = 0;
  for (const Registered& r : registry()) {
    const std::string full = r.area + "." + r.name;
    if (!o.filter.empty() && full.find(o.filter) == std::string::npos) continue;
    ++kernels;
    if (o.list) {
      std::printf("%s:", full.c_str());
      for (KernelIsa isa : r.forms) std::printf(" %s", kernelIsaName(isa));
      std::printf("\n");
      continue;
    }
    if (o.bench) {
      double scalar = 0;
      for (size_t f = 0; f < r.forms.size(); ++f) {
        // The comparison relies on KernelIsa values rising with the instruction set; a form above
        // `top` must not be called on this processor.
        if (r.forms[f] > top) continue;
        const double s = secondsPerCall(r, f, o.seed);
        if (f == 0) scalar = s;
        std::printf("%-34s %-7s %12.1f ns/call %8.2fx\n", full.c_str(), kernelIsaName(r.forms[f]), s * 1e9,
                    s > 0 ? scalar / s : 0.0);
      }
      continue;
    }
    // Form 0 is the reference, so a kernel with a single distinct form adds no comparison.
    for (size_t f = 1; f < r.forms.size(); ++f) {
      if (r.forms[f] > top) continue;
      ++comparisons;
      for (int i = 0; i < o.iterations; ++i) {
        const uint32_t seed = o.seed + static_cast<uint32_t>(i);
        Rng rng(seed);
        // The mode follows i, not the seed. With the default seed 1, a failure at i = 37 reports
        // seed 38 in random mode; replaying with --seed 38 would start in extreme mode, while
        // --seed 37 reaches seed 38 at i = 1, again random.
        const Mode mode{i % 4 == 0, false};
        const std::string d = r.run(0, f, rng, mode, 1);
        if (!d.empty()) {
          std::fprintf(stderr, "FAIL %s %s (seed %u%s): %s\n", full.c_str(), kernelIsaName(r.forms[f]), seed,
                       mode.extreme ? ", extreme" : "", d.c_str());
          ++failures;
          // Stopping at the first mismatch makes `failures` count kernel/form pairs, the same unit
          // as `comparisons`.
          break;
        }
      }
    }
  }
  if (o.list || o.bench) return 0;
  std::printf("kernel check: %d kernels, %d scalar/SIMD pairs on this processor (up to %s), %d failed\n", kernels,
              comparisons, kernelIsaName(top), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace kelzi::check

int main(int argc, char** argv) { return kelzi::check::run(argc, argv); }
