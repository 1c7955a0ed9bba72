#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>

// A folder of the fuzz program's own under the temporary folder, made on
// first use and removed at exit; it is also the root folder of the resource
// manager, so that "root://" paths and paths without a scheme lead there.

// Writes the bytes as the named file of the folder; its "system://" path.
String WriteSandboxFile(const char* name, const std::uint8_t* data, std::size_t size);
// The "system://" path of the named file of the folder.
String SandboxPath(const char* name);
