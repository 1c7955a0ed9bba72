#include "vfs/Path.h"

#include "core/NameHash.h"

#include <string>
#include <string_view>

namespace
{
    constexpr std::string_view kSchemeSeparator = "://";
    constexpr std::size_t kNone = std::string_view::npos;

    std::string_view View(const String& text)
    {
        return std::string_view(text.CStr(), text.Length());
    }

    String Make(std::string_view text)
    {
        return String(text.data(), static_cast<std::uint32_t>(text.size()));
    }

    std::uint32_t Index(std::size_t position)
    {
        return static_cast<std::uint32_t>(position);
    }

    char LowerAscii(char byte)
    {
        return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    }

    bool EqualsIgnoringCase(std::string_view first, std::string_view second)
    {
        if (first.size() != second.size())
            return false;
        for (std::size_t i = 0; i < first.size(); ++i)
        {
            if (LowerAscii(first[i]) != LowerAscii(second[i]))
                return false;
        }
        return true;
    }

    // result may be source itself.
    template <typename Mapping>
    void MapBytes(String& result, const String& source, Mapping map)
    {
        std::string mapped(View(source));
        for (char& byte : mapped)
            byte = map(byte);
        result.Assign(mapped.data(), static_cast<std::uint32_t>(mapped.size()));
    }

    // Position of the later of the last '/' and the last '\'.
    std::size_t LastSeparator(std::string_view path)
    {
        return path.find_last_of("/\\");
    }
}

bool Path::IsSeparatorChar(char byte)
{
    return byte == '*' || byte == '.' || byte == '/' || byte == ':' || byte == '?' || byte == '\\';
}

bool Path::HasScheme(const String& path)
{
    const std::string_view text = View(path);
    return !text.empty() && text.find(kSchemeSeparator) != kNone && text[0] != ':';
}

String Path::GetScheme(const String& path)
{
    const std::string_view text = View(path);
    const std::size_t separator = text.rfind(kSchemeSeparator);
    return separator == kNone ? String() : Make(text.substr(0, separator));
}

void Path::GetScheme(String& result, const String& path)
{
    result = GetScheme(path);
}

bool Path::SchemeEquals(const String& path, const String& scheme)
{
    return GetScheme(path) == scheme;
}

int Path::SetScheme(String& path, const String& scheme)
{
    const std::size_t separator = View(path).rfind(kSchemeSeparator);
    if (separator == kNone)
        return -1;
    path.Replace(0, Index(separator), scheme.CStr(), scheme.Length());
    return 0;
}

void Path::ReplaceSchemePrefix(String& path, const String& prefix)
{
    const std::size_t separator = View(path).rfind(kSchemeSeparator);
    const std::size_t replaced = separator == kNone ? 0 : separator + kSchemeSeparator.size();
    path.Replace(0, Index(replaced), prefix.CStr(), prefix.Length());
}

void Path::StripScheme(String& path)
{
    if (!HasScheme(path))
        return;
    const std::size_t separator = View(path).rfind(kSchemeSeparator);
    path.Replace(0, Index(separator + kSchemeSeparator.size()), "", 0);
}

String Path::WithoutScheme(const String& path)
{
    String copy(path);
    StripScheme(copy);
    return copy;
}

String Path::GetFileName(const String& path)
{
    const std::string_view text = View(path);
    const std::size_t separator = LastSeparator(text);
    if (separator != kNone)
        return Make(text.substr(separator + 1));
    String normalized(path);
    Normalize(normalized);
    return normalized;
}

void Path::GetFileName(String& result, const String& path)
{
    result = GetFileName(path);
}

String Path::GetDirectory(const String& path)
{
    const std::string_view text = View(path);
    std::size_t separator = text.rfind('/');
    if (separator == kNone)
        separator = text.rfind('\\');
    return separator == kNone ? String() : Make(text.substr(0, separator + 1));
}

void Path::GetDirectory(String& result, const String& path)
{
    result = GetDirectory(path);
}

String Path::GetExtension(const String& path)
{
    const std::string_view text = View(path);
    const std::size_t dot = text.rfind('.');
    return dot == kNone ? String() : Make(text.substr(dot + 1));
}

void Path::GetExtension(String& result, const String& path)
{
    result = GetExtension(path);
}

String Path::GetBaseName(const String& path)
{
    String normalized(path);
    Normalize(normalized);
    const String name = GetFileName(normalized);
    const std::string_view text = View(name);
    return Make(text.substr(0, text.rfind('.')));
}

void Path::GetBaseName(String& result, const String& path)
{
    result = GetBaseName(path);
}

bool Path::HasExtension(const String& path, const String& extension)
{
    return GetExtension(path) == extension;
}

bool Path::ExtensionEquals(const String& path, const String& extension)
{
    return HasExtension(path, extension);
}

bool Path::FileNameEquals(const String& path, const String& name)
{
    return GetFileName(path) == name;
}

void Path::SetFileName(String& path, const String& name)
{
    const std::size_t slash = View(path).rfind('/');
    if (slash == kNone)
    {
        path = name;
        return;
    }
    path.Replace(Index(slash + 1), path.Length(), name.CStr(), name.Length());
}

void Path::SetExtension(String& path, const String& extension)
{
    const std::size_t dot = View(path).rfind('.');
    if (dot != kNone)
        path.Replace(Index(dot + 1), path.Length(), extension.CStr(), extension.Length());
}

void Path::ReplaceDirectoryPart(String& path, const String& folders)
{
    const std::string_view text = View(path);
    std::size_t first = text.find('/');
    const std::size_t last = text.rfind('/');
    if (first == kNone || last == first || last == first + 1)
        return;
    if (text[first + 1] == '/')
        ++first;
    path.Replace(Index(first + 1), Index(last - first), folders.CStr(), folders.Length());
}

bool Path::HasFileName(const String& path)
{
    const std::string_view text = View(path);
    return !text.empty() && (text.find('/') == kNone || text.back() != '/');
}

bool Path::HasAnyExtension(const String& path)
{
    const std::string_view text = View(path);
    const std::size_t dot = text.rfind('.');
    return dot != kNone && dot + 1 < text.size();
}

bool Path::HasDirectory(const String& path)
{
    const std::string_view text = View(path);
    const std::size_t slash = text.rfind('/');
    if (slash == kNone)
        return false;
    const std::size_t doubleSlash = text.rfind("//");
    if (doubleSlash != kNone)
        return slash != doubleSlash + 1;
    return slash != 0;
}

bool Path::HasExtensions(const String& path, const String& inner, const String& last)
{
    const std::string_view text = View(path);
    const std::size_t lastDot = text.rfind('.');
    if (lastDot == kNone || lastDot <= 1 || lastDot + 1 == text.size())
        return false;
    const std::size_t innerDot = text.rfind('.', lastDot - 1);
    if (innerDot == kNone || innerDot == 0)
        return false;
    if (!EqualsIgnoringCase(text.substr(lastDot + 1), View(last)))
        return false;
    const std::string_view innerExtension = text.substr(innerDot + 1, lastDot - innerDot - 1);
    const std::string_view innerStart = View(inner).substr(0, innerExtension.size());
    return EqualsIgnoringCase(innerExtension, innerStart);
}

bool Path::HasNoTrailingDot(const String& name)
{
    return !name.IsEmpty() && name[name.Length() - 1] != '.';
}

bool Path::ContainsFolder(const String& path, const String& folder)
{
    std::string_view name = View(folder);
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.remove_suffix(1);
    if (name.empty())
        return false;
    std::string_view rest = View(path);
    const std::size_t scheme = rest.rfind(kSchemeSeparator);
    if (scheme != kNone)
        rest.remove_prefix(scheme + kSchemeSeparator.size());
    // Every piece that a separator ends is a folder; what follows the last
    // separator is the file name.
    for (std::size_t end = rest.find_first_of("/\\"); end != kNone; end = rest.find_first_of("/\\"))
    {
        if (EqualsIgnoringCase(rest.substr(0, end), name))
            return true;
        rest.remove_prefix(end + 1);
    }
    return false;
}

void Path::Append(String& path, const String& part)
{
    if (part.IsEmpty())
        return;
    if (path.IsEmpty())
    {
        path = part;
        return;
    }
    const bool pathEndsWithSlash = path[path.Length() - 1] == '/';
    const bool partStartsWithSlash = part[0] == '/';
    if (pathEndsWithSlash && partStartsWithSlash)
        path.Replace(path.Length() - 1, 1, "", 0);
    else if (!pathEndsWithSlash && !partStartsWithSlash)
        path.Append("/", 1);
    path.Append(part);
}

String Path::Join(const String& first, const String& second)
{
    if (second.IsEmpty())
        return first;
    if (first.IsEmpty())
        return second;
    String joined(first);
    Append(joined, second);
    return joined;
}

void Path::Normalize(String& path)
{
    String lowered;
    ToLower(lowered, path);
    ReplaceChar(path, lowered, '\\', '/');
}

String Path::Normalized(const String& path)
{
    String result(path);
    Normalize(result);
    return result;
}

String Path::Lowered(const String& path)
{
    String result;
    ToLower(result, path);
    return result;
}

void Path::ToLower(String& result, const String& source)
{
    MapBytes(result, source, LowerAscii);
}

void Path::ReplaceChar(String& result, const String& source, char from, char to)
{
    MapBytes(result, source, [from, to](char byte) { return byte == from ? to : byte; });
}

bool Path::EndsWith(const String& text, const String& end)
{
    const std::string_view whole = View(text);
    const std::string_view tail = View(end);
    return whole.size() >= tail.size() && whole.substr(whole.size() - tail.size()) == tail;
}

bool Path::Equals(const String& first, const String& second)
{
    if (first.Length() != second.Length())
        return false;
    for (std::uint32_t i = 0; i < first.Length(); ++i)
    {
        const char a = first[i] == '\\' ? '/' : first[i];
        const char b = second[i] == '\\' ? '/' : second[i];
        if (a != b)
            return false;
    }
    return true;
}

std::uint64_t Path::HashName(const String& path)
{
    return HashName64(path.CStr());
}
