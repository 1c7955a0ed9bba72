#pragma once

#include "core/String.h"

// A scheme of its own that stands for a folder of another scheme: the path
// "prefix://rest" means source + rest. The rest may not be absolute nor
// hold "..", so it stays inside the source's folder (up to its last '/'),
// also when the source is a "system://" folder.
struct SymLink
{
    String prefix;
    String source;
};
