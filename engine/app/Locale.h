#pragma once

#include "core/String.h"

// One locale of the project: its name and the path of its definition file.
struct Locale
{
    String name;
    String definitionFile;
};
