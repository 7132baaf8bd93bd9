// The 8-point inverse DCT butterfly of the full-size stages (a fast
// factorisation with even and odd halves, the odd half through the multipliers
// 1/(2 cos(n pi/16))), written once over an arithmetic policy. The policies fix
// the widths, wraps, roundings and saturations: 16-bit or 32-bit, scalar or
// vector. Inputs are in bit-reversed frequency order, outputs in position order.
#pragma once

#include <cstdint>

namespace kelzi::idct {

// cos(pi/4) and 1/(2 cos(n pi/16)); Q15 unless noted.
inline constexpr int16_t kC4 = 23170, kK2 = 17734, kK6 = 21407 /* Q14 */, kK1 = 16705, kK3 = 19705,
                         kK5 = 29490, kK7 = 20995 /* Q13 */;

// Ops::V is the value type; Ops::add and Ops::sub wrap; Ops::mul<S>(x, c) is
// (x * c + 2^(S-1)) >> S in the policy's arithmetic; Ops::halfMul(x, c) is the
// multiplication by k2, k1 and k3, which some passes make on half the argument.
template <class Ops>
inline void butterfly(const typename Ops::V i[8], typename Ops::V o[8]) {
  using V = typename Ops::V;
  const V t23 = Ops::template mul<15>(Ops::add(i[2], i[3]), kC4);
  const V t56 = Ops::template mul<15>(Ops::add(i[5], i[6]), kC4);
  const V s46 = Ops::add(i[4], i[6]);
  const V t47 = Ops::template mul<15>(Ops::add(Ops::add(i[5], i[7]), s46), kC4);
  const V e0 = Ops::add(i[0], i[1]), e1 = Ops::sub(i[0], i[1]);
  const V v = Ops::halfMul(Ops::add(i[2], t23), kK2);
  const V u = Ops::template mul<14>(Ops::sub(i[2], t23), kK6);
  const V p = Ops::add(i[4], t56), m = Ops::sub(i[4], t56);
  const V q = Ops::halfMul(Ops::add(s46, t47), kK2);
  const V r = Ops::template mul<14>(Ops::sub(s46, t47), kK6);
  const V h0 = Ops::halfMul(Ops::add(p, q), kK1);
  const V h1 = Ops::halfMul(Ops::add(m, r), kK3);
  const V h2 = Ops::template mul<15>(Ops::sub(m, r), kK5);
  const V h3 = Ops::template mul<13>(Ops::sub(p, q), kK7);
  const V g0 = Ops::add(e0, v), g1 = Ops::add(e1, u), g2 = Ops::sub(e1, u), g3 = Ops::sub(e0, v);
  o[0] = Ops::add(g0, h0);
  o[1] = Ops::add(g1, h1);
  o[2] = Ops::add(g2, h2);
  o[3] = Ops::add(g3, h3);
  o[4] = Ops::sub(g3, h3);
  o[5] = Ops::sub(g2, h2);
  o[6] = Ops::sub(g1, h1);
  o[7] = Ops::sub(g0, h0);
}

}  // namespace kelzi::idct
