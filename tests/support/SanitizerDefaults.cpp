// Tests ask the heap for impossible sizes on purpose: the sanitizers must
// answer with null, as the C library does, instead of stopping the program.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
