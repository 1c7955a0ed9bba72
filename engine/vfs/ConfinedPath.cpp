#include "vfs/ConfinedPath.h"

#include <string_view>

bool ConfinedPath::StaysInsideRoot(const String& path)
{
    std::string_view rest(path.CStr(), path.Length());
    const std::size_t scheme = rest.rfind("://");
    if (scheme != std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    if (rest.empty())
        return true;
    if (rest[0] == '/' || rest[0] == '\\' || (rest.size() > 1 && rest[1] == ':'))
        return false;
    std::size_t start = 0;
    while (start <= rest.size())
    {
        std::size_t end = rest.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (rest.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}
