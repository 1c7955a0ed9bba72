#include "sound/BackendXAudio2/XAudio2Engine.h"

#include "core/LibAllocators.h"
#include "platform/SdlThreadData.h"

FAudio* CreateXAudio2Engine(std::uint32_t processor)
{
    FAudio* engine = nullptr;
    if (FAudioCreateWithCustomAllocatorEXT(&engine, 0, processor, LibMalloc, LibFree, LibRealloc) != 0)
    {
        // The failure's text is SDL's data on this thread.
        ReleaseSdlThreadData();
        return nullptr;
    }
    return engine;
}
