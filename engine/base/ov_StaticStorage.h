#pragma once

#include <cstddef>

// Program-wide engine objects must be usable from the constructors and
// destructors of objects that a user's program defines at namespace scope,
// whatever order the translation units are initialised in. Two tools:
//
// OV_CONSTINIT makes the compiler prove that a variable is initialised
// before any dynamic initialisation runs (its constructor must be constexpr).
//
// ov_StaticStorage holds N objects that are constructed at compile time and
// never destroyed, so they stay valid until the process ends.
#if defined(__clang__)
#define OV_CONSTINIT __attribute__((require_constant_initialization))
#elif defined(__GNUC__) && __GNUC__ >= 10
#define OV_CONSTINIT __constinit
#else
#define OV_CONSTINIT
#endif

template <class T, std::size_t N>
struct ov_StaticStorage {
    // The union suppresses the members' destructors; T's default constructor
    // must be constexpr for the storage to be constant-initialised.
    union {
        T items[N];
    };
    constexpr ov_StaticStorage() : items{} {}
    ~ov_StaticStorage() {}

    ov_StaticStorage(const ov_StaticStorage&) = delete;
    ov_StaticStorage& operator=(const ov_StaticStorage&) = delete;
};
