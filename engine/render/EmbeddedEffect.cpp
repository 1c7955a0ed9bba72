/*
 * Keeps a global linked list of effect files built into the program and unpacks their compressed
 * text. Each constructor puts its record at the head, and Find walks the list from there, so among
 * equal names the one constructed last is found.
 */
#include "render/EmbeddedEffect.h"

#include "vfs/Zlib.h"

#include <strings.h>

// The null is a constant initialiser, in place before any record's constructor runs, whatever the
// order of the units.
EmbeddedEffect* EmbeddedEffect::s_First = nullptr;

EmbeddedEffect::EmbeddedEffect(const char* name, std::uint32_t nameLength, std::uint32_t size, const std::uint8_t* data)
    : name_(name, nameLength), size_(size), data_(data), next_(s_First)
{
    s_First = this;
}

const EmbeddedEffect* EmbeddedEffect::Find(const char* fileName)
{
    for (const EmbeddedEffect* entry = s_First; entry != nullptr; entry = entry->next_)
    {
        if (strcasecmp(entry->name_.CStr(), fileName) == 0)
            return entry;
    }
    return nullptr;
}

bool EmbeddedEffect::Unpack(std::vector<char>& text) const
{
    constexpr std::uint32_t kHeaderBytes = 4;
    if (data_ == nullptr || size_ <= kHeaderBytes)
        return false;
    // Lowest byte first: 0x10, 0x27, 0, 0 gives 0x2710, or 10000.
    const std::uint32_t unpacked = std::uint32_t{data_[0]} | std::uint32_t{data_[1]} << 8 |
                                   std::uint32_t{data_[2]} << 16 | std::uint32_t{data_[3]} << 24;
    if (unpacked == 0 || unpacked > kMaxUnpackedLength)
        return false;

    text.assign(std::size_t{unpacked} + 1, '\0');
    z_stream stream{};
    Zlib::UseEngineHeap(stream);
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(data_ + kHeaderBytes);
    stream.avail_in = size_ - kHeaderBytes;
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    // The extra byte allocated above is not offered to inflate, so the closing NUL survives even
    // when the stream fills its whole output.
    stream.avail_out = unpacked;
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == unpacked;
    inflateEnd(&stream);
    if (!complete)
        text.clear();
    return complete;
}
