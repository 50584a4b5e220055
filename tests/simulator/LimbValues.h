// Limb arrays read as exact integers, to check the machine's limb arithmetic against
// plain wide-integer arithmetic.
#pragma once

#include <cstdint>
#include <random>

using Int128 = __int128;
using Uint128 = unsigned __int128;

// Length code n: 0 one limb of 17 bits, 1 two limbs (35 bits), 2 four limbs (71 bits).
inline int LimbCount(int n) {
    return n == 0 ? 1 : (n == 1 ? 2 : 4);
}
inline int BitCount(int n) {
    return n == 0 ? 17 : (n == 1 ? 35 : 71);
}

inline Uint128 Pack(int n, const int32_t *X) {
    Uint128 v = static_cast<Uint128>(X[0]);
    for (int k = 1; k < LimbCount(n); ++k)
        v = (v << 18) | static_cast<Uint128>(X[k]);
    return v;
}

inline Uint128 Wrap(Int128 v, int bits) {
    return static_cast<Uint128>(v) & ((static_cast<Uint128>(1) << bits) - 1);
}

// The two's complement value of the limbs.
inline Int128 SignedValue(int n, const int32_t *X) {
    const int bits = BitCount(n);
    const Uint128 v = Pack(n, X);
    if ((v >> (bits - 1)) & 1)
        return static_cast<Int128>(v) - (static_cast<Int128>(1) << bits);
    return static_cast<Int128>(v);
}

// Random limb arrays, often with the values where carries and signs turn.
class LimbSource {
  public:
    explicit LimbSource(unsigned seed) : random_(seed) {}

    int32_t Limb(int32_t mask) {
        switch (random_() % 6) {
        case 0:
            return 0;
        case 1:
            return mask;
        case 2:
            return (mask + 1) >> 1; // the top bit alone
        case 3:
            return 1;
        default:
            return static_cast<int32_t>(random_() & static_cast<uint32_t>(mask));
        }
    }

    void Fill(int32_t *X, int limbs) {
        X[0] = Limb(0x1FFFF);
        for (int k = 1; k < limbs; ++k)
            X[k] = Limb(0x3FFFF);
    }

  private:
    std::mt19937 random_;
};
