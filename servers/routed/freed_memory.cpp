#include "servers/routed/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ under the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hodomex {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Every arena's free pages, not only those at the top of the main heap.
    malloc_trim(0);
#endif
}

}  // namespace hodomex
