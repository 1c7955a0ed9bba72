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

// FAudio 23.02 inverts two of its own locks on its mixing thread: the mix
// takes the engine's source lock, then a source voice's send and buffer
// locks, but where a buffer ends it lets go of the source lock alone around
// the voice's callbacks and takes it again while it still holds the voice's
// locks. Its guard of the voice being mixed keeps other threads out, so no
// deadlock follows. Both stacks lie inside FAudio's mix, called through
// SDL's mutex calls, and SDL has no frame pointers to unwind past.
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
