#pragma once

#include "core/String.h"

#include <cstdint>

// Text operations on virtual paths ("root://data/ship.bml") and physical
// paths ('/' or '\' separated). Byte by byte, ASCII only; nothing here
// touches the file system. The scheme is the text before the LAST "://".
namespace Path
{
    // '*', '.', '/', ':', '?' and '\'.
    bool IsSeparatorChar(char byte);

    // Not empty, contains "://" and does not start with ':'.
    bool HasScheme(const String& path);
    String GetScheme(const String& path);
    void GetScheme(String& result, const String& path);
    bool SchemeEquals(const String& path, const String& scheme);
    // 0, or -1 with the path unchanged when it has no "://".
    int SetScheme(String& path, const String& scheme);
    // Replaces the scheme and its "://" by the text; without "://" the text
    // goes in front.
    void ReplaceSchemePrefix(String& path, const String& prefix);
    void StripScheme(String& path);
    String WithoutScheme(const String& path);

    // Text after the last '/' or '\'; a path without either comes back
    // normalised.
    String GetFileName(const String& path);
    void GetFileName(String& result, const String& path);
    // Up to and including the last '/', or the last '\' when there is no '/'.
    String GetDirectory(const String& path);
    void GetDirectory(String& result, const String& path);
    // Text after the last '.' of the whole path, folders included.
    String GetExtension(const String& path);
    void GetExtension(String& result, const String& path);
    // Normalised file name without its last extension.
    String GetBaseName(const String& path);
    void GetBaseName(String& result, const String& path);

    // Case-sensitive: callers normalise first.
    bool HasExtension(const String& path, const String& extension);
    bool ExtensionEquals(const String& path, const String& extension);
    bool FileNameEquals(const String& path, const String& name);

    void SetFileName(String& path, const String& name);
    void SetExtension(String& path, const String& extension);
    // Replaces the folders between the first '/' (or "//") and the last '/'.
    void ReplaceDirectoryPart(String& path, const String& folders);

    bool HasFileName(const String& path);
    bool HasAnyExtension(const String& path);
    bool HasDirectory(const String& path);
    // Case-insensitive test for a double extension such as ".mesh.bml":
    // the last extension equals last and inner begins with the one before.
    bool HasExtensions(const String& path, const String& inner, const String& last);
    // Skips "." and ".." in folder listings.
    bool HasNoTrailingDot(const String& name);
    // Whether a folder of the path, at any level, has the given name, compared
    // without case; a separator after the name is ignored. Neither the scheme
    // nor the file name counts as a folder.
    bool ContainsFolder(const String& path, const String& folder);

    // Appends with exactly one '/' between.
    void Append(String& path, const String& part);
    String Join(const String& first, const String& second);
    // A-Z lowered and '\' turned into '/'.
    void Normalize(String& path);
    String Normalized(const String& path);
    // A copy with A-Z lowered and every other byte, '\' included, kept.
    String Lowered(const String& path);
    // result may be source itself.
    void ToLower(String& result, const String& source);
    void ReplaceChar(String& result, const String& source, char from, char to);
    bool EndsWith(const String& text, const String& end);
    // '/' and '\' count as equal; case-sensitive otherwise.
    bool Equals(const String& first, const String& second);
    std::uint64_t HashName(const String& path);
}
