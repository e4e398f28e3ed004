#include "SmokeRandom.h"

int SmokeRandom::next() {
    // Unsigned arithmetic wraps modulo 2^32, which is what the generator needs.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

SmokeRandom& SmokeRandom::shared() {
    static SmokeRandom generator;
    return generator;
}
