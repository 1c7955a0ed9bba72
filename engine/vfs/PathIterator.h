#pragma once

#include "core/String.h"

#include <cstdint>

// Walks a path component by component: "root://dir/file.txt" yields
// "root://", "dir/", "file" and "txt". The resource manager creates a folder
// for every prefix that ends with a separator. The walked text is not owned.
class PathIterator
{
public:
    // How the current token ended.
    enum SeparatorKind : std::uint32_t
    {
        kOther = 0,      // '*', '?', '\' or a lone ':'
        kScheme = 1,     // "://"
        kFolder = 2,     // '/' or ':' and one separator
        kDotOrLast = 3,  // '.', or the end of the path
        kAfterDot = 4,   // a separator right after a token that a '.' ended
    };

    // The null iterator.
    PathIterator() = default;

    static PathIterator Begin(const String& path);
    static PathIterator End(const String& path);

    void Next();
    // The source from its start up to the end of the current token.
    String GetPrefix() const;

    const String& Token() const { return token_; }
    std::uint32_t GetSeparatorKind() const { return separatorKind_; }

    bool operator==(const PathIterator& other) const;
    bool operator!=(const PathIterator& other) const { return !(*this == other); }

private:
    static constexpr std::uint32_t kNullPosition = 0xFFFFFFFFu;

    String token_;
    std::uint32_t position_ = kNullPosition;
    std::uint32_t start_ = kNullPosition;
    std::uint32_t afterDot_ = 0;
    std::uint32_t separatorKind_ = kOther;
    const String* source_ = nullptr;
};
