// Included by one source file per instruction set, with XXH3_PATH_NAME set to
// the function that hands out that build. Nothing but xxhash.h's static
// functions and plain declarations here: an inline C++ function emitted from
// the AVX2 file could be the copy the linker keeps for every caller.
#define XXH_INLINE_ALL
#include "Xxh3Path.h"

#include <xxhash.h>

namespace slice {

namespace {

void* create() { return XXH3_createState(); }

void destroy(void* state) { XXH3_freeState(static_cast<XXH3_state_t*>(state)); }

void reset(void* state) { XXH3_128bits_reset(static_cast<XXH3_state_t*>(state)); }

void update(void* state, const void* data, std::size_t size) {
    XXH3_128bits_update(static_cast<XXH3_state_t*>(state), data, size);
}

void digest(const void* state, unsigned char* canonical) {
    XXH128_canonical_t out;
    XXH128_canonicalFromHash(&out, XXH3_128bits_digest(static_cast<const XXH3_state_t*>(state)));
    memcpy(canonical, out.digest, sizeof out.digest);
}

constexpr Xxh3Path kPath{create, destroy, reset, update, digest};

} // namespace

const Xxh3Path& XXH3_PATH_NAME() { return kPath; }

} // namespace slice
