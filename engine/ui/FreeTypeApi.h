#pragma once

// FreeType's public interface as the font code uses it. FreeType defines
// FT_FILE as a macro for its own stream code, which would rewrite the file
// system's FT_FILE entry type in any file that also reads vfs headers.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#undef FT_FILE
