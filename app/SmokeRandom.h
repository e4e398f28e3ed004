#pragma once

// The smoke's random source: the classic 15-bit linear congruential
// generator (x = x * 214013 + 2531011, value (x >> 16) & 0x7FFF), started at
// x = 1 and never seeded, so every run of the demo draws the same sequence
// and every value lies in 0..32767 on every platform.
class SmokeRandom {
  public:
    static constexpr int MAX_VALUE = 32767;

    // The next value, 0..MAX_VALUE.
    int next();
    // The next value as a fraction, 0..1 (both ends included).
    double nextUnit() { return next() / static_cast<double>(MAX_VALUE); }

    // The one generator shared by all particles of the process.
    static SmokeRandom& shared();

  private:
    unsigned int state = 1;
};
