// The 8-point inverse DCT butterfly of the inverse stages (a fast
// factorisation with even and odd halves, the odd half through the multipliers
// 1/(2 cos(n pi/16))), written once over an arithmetic policy. The policies fix
// the widths, wraps, roundings and saturations: 16-bit or 32-bit, scalar or
// vector, full size or reduced size. Inputs are in bit-reversed frequency
// order, outputs in position order.
//
// The even half alone is the 4-point inverse transform of the four lowest
// frequencies: the reduced-size stages evaluate a block's low-frequency corner
// with it, and its columns 0, 2, 4, 6 with the even outputs of the whole
// butterfly.
#pragma once

#include <cstdint>

namespace kelzi::idct {

// cos(pi/4) and 1/(2 cos(n pi/16)); Q15 unless noted.
inline constexpr int16_t kC4 = 23170, kK2 = 17734, kK6 = 21407 /* Q14 */, kK1 = 16705, kK3 = 19705,
                         kK5 = 29490, kK7 = 20995 /* Q13 */;

// The eleven products of the butterfly, by the value they form.
enum class Product : uint8_t { kT23, kT56, kT47, kV, kU, kQ, kR, kH0, kH1, kH2, kH3 };
inline constexpr int kProductCount = 11;

// Ops::V is the value type; Ops::add and Ops::sub wrap. A policy either names
// every product itself (Ops::product<P>(x)) or gives the full-size roundings:
// Ops::mul<S>(x, c) is (x * c + 2^(S-1)) >> S in the policy's arithmetic and
// Ops::halfMul(x, c) the multiplication by k2, k1 and k3, which some passes
// make on half the argument.
template <class Ops, Product P>
inline typename Ops::V product(typename Ops::V x) {
  if constexpr (requires { Ops::template product<P>(x); }) {
    return Ops::template product<P>(x);
  } else if constexpr (P == Product::kT23 || P == Product::kT56 || P == Product::kT47) {
    return Ops::template mul<15>(x, kC4);
  } else if constexpr (P == Product::kV || P == Product::kQ) {
    return Ops::halfMul(x, kK2);
  } else if constexpr (P == Product::kU || P == Product::kR) {
    return Ops::template mul<14>(x, kK6);
  } else if constexpr (P == Product::kH0) {
    return Ops::halfMul(x, kK1);
  } else if constexpr (P == Product::kH1) {
    return Ops::halfMul(x, kK3);
  } else if constexpr (P == Product::kH2) {
    return Ops::template mul<15>(x, kK5);
  } else {
    return Ops::template mul<13>(x, kK7);
  }
}

// The even half: inputs of frequencies 0, 4, 2, 6 (bit-reversed order), outputs
// g0..g3. As a 4-point transform on its own (frequencies 0, 2, 1, 3 of a
// half-width block) it yields the positions 0, 1, 2, 3.
template <class Ops>
[[gnu::always_inline]] inline void evenHalf(const typename Ops::V i[4], typename Ops::V g[4]) {
  using V = typename Ops::V;
  const V t23 = product<Ops, Product::kT23>(Ops::add(i[2], i[3]));
  const V e0 = Ops::add(i[0], i[1]), e1 = Ops::sub(i[0], i[1]);
  const V v = product<Ops, Product::kV>(Ops::add(i[2], t23));
  const V u = product<Ops, Product::kU>(Ops::sub(i[2], t23));
  g[0] = Ops::add(e0, v);
  g[1] = Ops::add(e1, u);
  g[2] = Ops::sub(e1, u);
  g[3] = Ops::sub(e0, v);
}

template <class Ops>
[[gnu::always_inline]] inline void butterfly(const typename Ops::V i[8], typename Ops::V o[8]) {
  using V = typename Ops::V;
  V g[4];
  evenHalf<Ops>(i, g);
  const V t56 = product<Ops, Product::kT56>(Ops::add(i[5], i[6]));
  const V s46 = Ops::add(i[4], i[6]);
  const V t47 = product<Ops, Product::kT47>(Ops::add(Ops::add(i[5], i[7]), s46));
  const V p = Ops::add(i[4], t56), m = Ops::sub(i[4], t56);
  const V q = product<Ops, Product::kQ>(Ops::add(s46, t47));
  const V r = product<Ops, Product::kR>(Ops::sub(s46, t47));
  const V h0 = product<Ops, Product::kH0>(Ops::add(p, q));
  const V h1 = product<Ops, Product::kH1>(Ops::add(m, r));
  const V h2 = product<Ops, Product::kH2>(Ops::sub(m, r));
  const V h3 = product<Ops, Product::kH3>(Ops::sub(p, q));
  o[0] = Ops::add(g[0], h0);
  o[1] = Ops::add(g[1], h1);
  o[2] = Ops::add(g[2], h2);
  o[3] = Ops::add(g[3], h3);
  o[4] = Ops::sub(g[3], h3);
  o[5] = Ops::sub(g[2], h2);
  o[6] = Ops::sub(g[1], h1);
  o[7] = Ops::sub(g[0], h0);
}

}  // namespace kelzi::idct
