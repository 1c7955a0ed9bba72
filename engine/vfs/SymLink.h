#pragma once

#include "core/String.h"

// A scheme of its own that stands for a folder of another scheme: the path
// "prefix://rest" means source + rest.
struct SymLink
{
    String prefix;
    String source;
};
