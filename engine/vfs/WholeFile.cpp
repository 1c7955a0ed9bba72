/*
 * Holds one file at a time: Load drops the old block first, so a failed load cannot leave the
 * earlier file behind.
 */
#include "vfs/WholeFile.h"

#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include "core/MemoryManager.h"

WholeFile::~WholeFile()
{
    Release();
}

bool WholeFile::Load(const String& path)
{
    Release();
    String normalized(path);
    Path::Normalize(normalized);
    void* block = nullptr;
    if (!GetResourceManager().ReadFile(normalized, block, size_, 1))
        return false;
    data_ = static_cast<std::uint8_t*>(block);
    return true;
}

void WholeFile::Release()
{
    MemoryManager::Free(data_);
    // Cleared so that the next Release, at the latest the destructor's, does not free the block
    // twice.
    data_ = nullptr;
    size_ = 0;
}

bool Path::LoadWholeFile(const String& path, WholeFile& result)
{
    return result.Load(path);
}
