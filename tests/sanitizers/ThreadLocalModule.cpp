// A module loaded at run time with a thread-local block of its own, as the
// GL driver has: the C library takes such a block from malloc on a thread's
// first use.

namespace
{
    __thread char block[24];
}

extern "C" void* TouchThreadLocalBlock()
{
    block[0] = 1;
    return block;
}
