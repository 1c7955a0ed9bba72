#pragma once

// SDL frees its per-thread data (the error text) itself only for threads it
// made. A thread of ours that used SDL, directly or through a library on
// it, frees that thread's data with this once it is done with SDL; SDL
// makes it again when the thread uses it later.
void ReleaseSdlThreadData();
