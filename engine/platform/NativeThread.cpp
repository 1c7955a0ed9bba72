/*
 * Starts and joins one pthread. Start packs the entry function and its argument into a heap
 * record, which the new thread copies and frees before calling the entry. started_ ties Start to
 * Join, and a joined object can be started again.
 */
#include "platform/NativeThread.h"

#include <limits.h>
#include <unistd.h>

namespace
{
    struct Launch
    {
        NativeThread::Entry entry;
        void* argument;
    };

    void* RunLaunch(void* launch)
    {
        const Launch start = *static_cast<Launch*>(launch);
        delete static_cast<Launch*>(launch);
        start.entry(start.argument);
        return nullptr;
    }

    // With 4096-byte pages, 100000 becomes 102400, or 25 pages. A size so large that rounding up
    // would wrap around is returned unrounded.
    std::size_t UsableStackSize(std::size_t requested)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        std::size_t size = requested < minimum ? minimum : requested;
        if (size > ~std::size_t{0} - page)
            return size;
        return (size + page - 1) / page * page;
    }
}

bool NativeThread::Start(Entry entry, void* argument, std::size_t stackSize)
{
    if (started_)
        return false;
    Launch* launch = new Launch{entry, argument};
    if (launch == nullptr)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        delete launch;
        return false;
    }
    bool ready = true;
    if (stackSize != 0)
        ready = pthread_attr_setstacksize(&attributes, UsableStackSize(stackSize)) == 0;
    started_ = ready && pthread_create(&handle_, &attributes, RunLaunch, launch) == 0;
    pthread_attr_destroy(&attributes);
    // Without a running thread nobody else frees the record; after a successful start it belongs
    // to the thread and must not be touched here.
    if (!started_)
        delete launch;
    return started_;
}

void NativeThread::Join()
{
    if (!started_)
        return;
    pthread_join(handle_, nullptr);
    started_ = false;
}
