// Every program of a sanitized build links these defaults.
//
// Tests ask the heap for impossible sizes on purpose: the sanitizers must
// answer with null, as the C library does, instead of stopping the program.
//
// The GL driver keeps thread-local data in modules it loads at run time,
// which the C library places in blocks taken from malloc. Where such a block
// starts 16 bytes past a page boundary, the sanitizer runtime takes the 16
// bytes before it for the header an old C library put there and reads the
// block's start and size from them; here they are the heap's own chunk
// header, so the leak checker at exit scans from an address near zero and
// its tracer dies on signal 11 ("LeakSanitizer has encountered a fatal
// error") in the runs where the heap happened to put the block there. The
// leak checker therefore scans only the static thread-local blocks, where
// all of ours live.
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
//
// OpenAL Soft 1.19 hands events to a thread of its own per context through
// a ring buffer: it copies an event in with memcpy and publishes it with an
// atomic store, which the thread reads with an atomic load before it copies
// the event out. The library is not built with the thread sanitizer, which
// sees the two copies (they go through its memcpy) but not the atomics
// between them. Destroying a context copies in the event that ends the
// thread; where the thread had not yet gone to sleep on its semaphore, as on
// a busy machine for a context made a moment before, it reads that event
// at once and the sanitizer reports the two copies as a race: in about one
// of three contexts destroyed just after they were made, never in one kept
// for 20 ms. The library's own calls of the intercepted functions are left
// out; every access of ours, and every lock, is still watched.
extern "C" const char* __tsan_default_suppressions()
{
    return "deadlock:libSDL2-2.0.so\n"
           "called_from_lib:libopenal.so.1\n";
}

// FAudio 23.02 never frees the copy of the parameters a voice's effect was
// last given.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:FAudioVoice_SetEffectParameters\n";
}
