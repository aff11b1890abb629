// Instantiates the shared XXH3 body as the generic build, handed out by genericXxh3.
#define XXH3_PATH_NAME genericXxh3
#include "Xxh3PathBody.h"
