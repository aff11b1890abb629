#pragma once

#include <cstddef>

namespace slice {

// One build of XXH3-128 behind an opaque state. The same code is compiled once
// for any x86-64 and once for AVX2; both give the same digests, the second
// about twice as fast where the processor has it.
struct Xxh3Path {
    void* (*create)();
    void (*destroy)(void* state);
    void (*reset)(void* state);
    void (*update)(void* state, const void* data, std::size_t size);
    // The 16 bytes in the order xxhsum prints them.
    void (*digest)(const void* state, unsigned char* canonical);
};

const Xxh3Path& genericXxh3();
// Null when this build has no AVX2 path or the processor cannot run it.
const Xxh3Path* avx2Xxh3();
// Chosen once, on first use.
const Xxh3Path& fastestXxh3();

} // namespace slice
