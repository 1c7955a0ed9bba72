#pragma once

#include "core/String.h"

#include <string>
#include <string_view>

// Paths of every scheme but "system" come from data files, the console and
// the network: the part after the scheme must stay inside the provider's
// root folder.
namespace ConfinedPath
{
    // False when the text holds a NUL or another control character. The
    // system's calls stop at a NUL, so they would see less of the path than
    // the checks did ("root://..\0x" is the folder above the root).
    bool IsPrintable(const String& path);
    // The text as one line shows it (PrintableText::Escaped).
    std::string Escaped(std::string_view path);

    // False when the text after the last "://" (the whole path when it has
    // none) is absolute ('/', '\' or a drive in front) or has a ".."
    // component, with either separator, or is not printable. A drive is one
    // letter and ':' making up the first component ("c:", "c:/x"); "a:b.txt"
    // is a name.
    bool StaysInsideRoot(const String& path);

    // Whether the physical path names the folder or something inside it,
    // without a ".." component on the way; '/' and '\' count alike. An empty
    // folder stands for the current folder: any relative path inside it.
    bool LiesInside(const String& path, const String& folder);
}
