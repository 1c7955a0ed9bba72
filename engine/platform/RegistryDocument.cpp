/*
 * Reads a small settings file whole and turns it into a flat list of key, name and text entries.
 * Load checks and reads the file, then hands the text to Parse, which replaces the entries; Find
 * searches them in file order. Each entry carries its own copy of the section's key, so lookups
 * need no section structure.
 */
#include "platform/RegistryDocument.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::string_view TrimBlanks(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    }

    bool SameText(std::string_view left, std::string_view right)
    {
        // Views need not end in a null character, so the equal length bounds the comparison.
        return left.size() == right.size() && strncasecmp(left.data(), right.data(), left.size()) == 0;
    }
}

bool RegistryDocument::Load(const std::string& path)
{
    values_.clear();
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the regular-file check
    // comes only afterwards.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info{};
    if (!file.IsOpen() || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxDocumentSize)
        return false;
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size())
    {
        const ssize_t got = read(file.Get(), text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // A file that shrank since fstat gives fewer bytes; the unread zero tail is cut off before
    // parsing.
    text.resize(filled);
    Parse(text);
    return true;
}

void RegistryDocument::Parse(std::string_view text)
{
    values_.clear();
    std::string key;
    bool inSection = false;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[')
        {
            // The shortest header is "[A]", size 3. A malformed one ends the section before it, so
            // the lines after it are dropped rather than filed under the wrong key.
            inSection = line.size() > 2 && line.back() == ']';
            key = inSection ? std::string(line.substr(1, line.size() - 2)) : std::string();
            continue;
        }
        // Only the first '=' splits: "Path = a=b" gives the name "Path" and the text "a=b".
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || equals == 0)
            continue;
        values_.push_back(Value{key, std::string(TrimBlanks(line.substr(0, equals))),
                                std::string(TrimBlanks(line.substr(equals + 1)))});
    }
}

std::optional<std::string> RegistryDocument::Find(std::string_view key, std::string_view name) const
{
    // Of duplicate entries the first in the file wins.
    for (const Value& value : values_)
    {
        if (SameText(value.key, key) && SameText(value.name, name))
            return value.text;
    }
    return std::nullopt;
}
