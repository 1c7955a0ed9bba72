/*
 * Walks down folders by opening each next one relative to the last, holding one descriptor at a
 * time.
 */
#include "vfs/FolderDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr int kFolderOpenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
}

FolderDescriptor::FolderDescriptor(const char* path) : descriptor_(open(path, kFolderOpenFlags))
{
}

FolderDescriptor::~FolderDescriptor()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

bool FolderDescriptor::Enter(const char* name)
{
    if (descriptor_ < 0)
        return false;
    const int next = openat(descriptor_, name, kFolderOpenFlags);
    if (next < 0)
        return false;
    // Closed only now, since openat looks the name up inside the old folder.
    close(descriptor_);
    descriptor_ = next;
    return true;
}
