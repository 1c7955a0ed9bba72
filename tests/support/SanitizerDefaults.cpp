// Tests ask the heap for impossible sizes on purpose: the sanitizers must
// answer with null, as the C library does, instead of stopping the program.
// The GL driver keeps thread-local data in modules it loads at run time;
// the leak checker's walk of such dynamic thread-local blocks can fault on
// them, so it scans only the static ones, where all of ours live.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:intercept_tls_get_addr=0";
}

extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}

// FAudio's mixing pass, on SDL's audio thread, takes two of its own locks
// in either order through SDL's mutex calls; the lock stacks of such a
// report end in SDL, which has no frame pointers to unwind past.
extern "C" const char* __tsan_default_suppressions()
{
    return "deadlock:libSDL2-2.0.so\n";
}

// FAudio 23.02 never frees the copy of the parameters a voice's effect was
// last given.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:FAudioVoice_SetEffectParameters\n";
}
