#pragma once

#include "core/String.h"

#include <cstdint>

// The text operations of the Text blocks, shared by their pins and their
// script methods. Texts are bytes: embedded NULs and bytes of 0x80 and above
// are kept as they are.
namespace TextOperations
{
    // The most bytes Replicate lets a text grow to.
    constexpr std::uint32_t kMaxReplicatedLength = 16u << 20;

    // Every occurrence of from replaced by to, scanning on after each
    // inserted text, so matches never overlap and inserted text is never
    // searched. An empty from would match everywhere: the text is returned
    // as it is.
    String Replaced(const String& text, const String& from, const String& to);
    // Only the ASCII letters change.
    String Lowercase(const String& text);
    String Uppercase(const String& text);
    // count bytes from start, with both clamped to the text.
    String Subtext(const String& text, std::int32_t start, std::int32_t count);
    // Appends piece times times (none for times <= 0), stopping before the
    // text would pass kMaxReplicatedLength.
    void Replicate(String& text, const String& piece, std::int64_t times);
    // The standard Base64 text of the bytes; empty for an empty text.
    String Base64(const String& text);
    // The Base64 text of the SHA-1 digest of the bytes before the first NUL,
    // the five digest words each least significant byte first: 28
    // characters.
    String Sha1(const String& text);
}
