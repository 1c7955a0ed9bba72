#pragma once

#include "core/String.h"

#include <cstdint>
#include <vector>

// One effect file built into the program: a record that links itself into
// one global list when constructed, before the entry point runs. Its blob
// is the unpacked length (4 bytes, little-endian) followed by one zlib
// stream of the file's text. The list is complete before any lookup and
// never changes afterwards, so it is read without a lock.
class EmbeddedEffect
{
public:
    // Built-in texts are far below this; a header claiming more is damaged.
    static constexpr std::uint32_t kMaxUnpackedLength = 64u << 20;

    EmbeddedEffect(const char* name, std::uint32_t nameLength, std::uint32_t size, const std::uint8_t* data);
    EmbeddedEffect(const EmbeddedEffect&) = delete;
    EmbeddedEffect& operator=(const EmbeddedEffect&) = delete;

    // Gives each unit's registration flag a value computed at start-up.
    static bool IsRegistered() { return true; }

    static const EmbeddedEffect* GetFirst() { return s_First; }
    // The first record whose name equals the file name, ignoring case.
    static const EmbeddedEffect* Find(const char* fileName);

    const String& GetName() const { return name_; }
    std::uint32_t GetSize() const { return size_; }
    const std::uint8_t* GetData() const { return data_; }
    const EmbeddedEffect* GetNext() const { return next_; }

    // The file's text followed by one NUL. False when the blob is damaged:
    // too short, an implausible length, or a stream that does not end
    // exactly at the stated length.
    bool Unpack(std::vector<char>& text) const;

private:
    static EmbeddedEffect* s_First;

    String name_;
    std::uint32_t size_;
    const std::uint8_t* data_;
    const EmbeddedEffect* next_;
};
