/*
 * Picks the XXH3 build once per process: the AVX2 one when it is built in and the processor
 * supports it, the generic one otherwise.
 */
#include "Xxh3Path.h"

namespace slice {

#ifdef KERF_XXH3_AVX2
const Xxh3Path& avx2Path();

const Xxh3Path* avx2Xxh3() {
    static const bool usable = __builtin_cpu_supports("avx2");
    return usable ? &avx2Path() : nullptr;
}
#else
const Xxh3Path* avx2Xxh3() { return nullptr; }
#endif

const Xxh3Path& fastestXxh3() {
    static const Xxh3Path& chosen = avx2Xxh3() ? *avx2Xxh3() : genericXxh3();
    return chosen;
}

} // namespace slice
