// Built with -mavx2; only reached through avx2Xxh3(), after the processor said yes.
#define XXH3_PATH_NAME avx2Path
#include "Xxh3PathBody.h"
