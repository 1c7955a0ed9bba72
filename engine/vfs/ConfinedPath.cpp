/*
 * Decides from the text alone, without asking the file system, whether a path stays below a
 * folder. Both checks refuse unprintable text first, strip the scheme or the folder, and give the
 * rest to one shared test of its components.
 */
#include "vfs/ConfinedPath.h"

#include "core/PrintableText.h"

#include <string>
#include <string_view>

namespace
{
    bool IsSeparator(char c)
    {
        return c == '/' || c == '\\';
    }

    bool IsDrive(std::string_view text)
    {
        const char letter = text.empty() ? '\0' : text[0];
        const bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
        return isLetter && text.size() > 1 && text[1] == ':' && (text.size() == 2 || IsSeparator(text[2]));
    }

    bool IsRelativeWithoutParent(std::string_view rest)
    {
        if (rest.empty())
            return true;
        if (IsSeparator(rest[0]) || IsDrive(rest))
            return false;
        std::size_t start = 0;
        // Whole components are compared, so "a..b" passes while "a/.." fails on its second one. A
        // trailing separator yields an empty last component, which is harmless.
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

    std::string WithSlashes(std::string_view text)
    {
        std::string result(text);
        for (char& c : result)
        {
            if (c == '\\')
                c = '/';
        }
        return result;
    }
}

bool ConfinedPath::IsPrintable(const String& path)
{
    for (std::uint32_t i = 0; i < path.Length(); ++i)
    {
        // Unsigned, since bytes from 0x80 up, as in UTF-8 names, could otherwise be negative and
        // count as control characters.
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

std::string ConfinedPath::Escaped(std::string_view path)
{
    return PrintableText::Escaped(path);
}

bool ConfinedPath::StaysInsideRoot(const String& path)
{
    if (!IsPrintable(path))
        return false;
    std::string_view rest(path.CStr(), path.Length());
    const std::size_t scheme = rest.rfind("://");
    if (scheme != std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    return IsRelativeWithoutParent(rest);
}

bool ConfinedPath::LiesInside(const String& path, const String& folder)
{
    if (!IsPrintable(path) || !IsPrintable(folder))
        return false;
    const std::string text = WithSlashes(std::string_view(path.CStr(), path.Length()));
    std::string base = WithSlashes(std::string_view(folder.CStr(), folder.Length()));
    if (base.empty())
        return IsRelativeWithoutParent(text);
    // The closing slash makes the prefix end at a component: "data/pack/" does not match
    // "data/pack2/x".
    if (base.back() != '/')
        base += '/';
    // Accepts the folder itself written without its trailing slash, which the prefix test below
    // would miss.
    if (text + '/' == base)
        return true;
    return text.compare(0, base.size(), base) == 0 &&
           IsRelativeWithoutParent(std::string_view(text).substr(base.size()));
}
