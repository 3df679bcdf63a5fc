// Gives the pages of freed heap memory back to the system. The allocator
// keeps what a large exchange freed (in the heap of each thread that served
// one) for later use; without this a server that once answered a few large
// requests at once stays that large.
#pragma once

namespace hodomex {

void ReturnFreedMemory();

}  // namespace hodomex
