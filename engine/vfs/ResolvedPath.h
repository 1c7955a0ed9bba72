#pragma once

#include "core/String.h"

class FileSystemProvider;

// Where a virtual path leads: its provider (not owned; null when the path
// resolves nowhere) and the path in that provider's own terms.
struct ResolvedPath
{
    FileSystemProvider* provider = nullptr;
    String physicalPath;
};
