/*
 * Closes a held descriptor and marks it gone, so a second Reset does nothing.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

void FileDescriptor::Reset()
{
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
}
