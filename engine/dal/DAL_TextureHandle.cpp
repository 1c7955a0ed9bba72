/*
 * Gives the pixel block back to the engine heap on destruction.
 */
#include "dal/DAL_TextureHandle.h"

#include "core/MemoryManager.h"

DAL_TextureHandle::~DAL_TextureHandle()
{
    MemoryManager::Free(pixels_);
}
