/*
 * Reads little-endian values from a file held whole in memory, moving one shared position forward.
 * A read past the end gives zeros and sets failed_, which lasts until Close, and both ways of
 * opening start with Close. Counts taken from the data are checked against the bytes left before
 * anything is sized or read by them.
 */
#include "particles/ParticleStreamReader.h"

#include "vfs/ResourceManager.h"

#include "core/ByteOrder.h"

#include <cstring>

namespace
{
// What an empty file's stream reads from.
constexpr std::uint8_t kNoBytes[1] = {0};

template <typename T>
T LoadItem(ParticleStreamReader& reader)
{
    std::uint8_t bytes[sizeof(T)];
    // The result can be ignored because a failed read fills the bytes with zeros, so the item
    // comes out as 0.
    reader.ReadBlock(bytes, sizeof bytes);
    return ByteOrder::LoadLittleEndian<T>(bytes);
}
} // namespace

bool ParticleStreamReader::Open(const String& path)
{
    Close();
    ResourceManager& manager = GetResourceManager();
    std::unique_ptr<MemoryStream> stream = manager.ReadWholeFile(path);
    // An existing file of size 0 still opens, as an empty stream, so that it differs from a
    // missing one.
    if (!stream && manager.FileExists(path, false) && manager.GetFileSize(path) == 0)
    {
        stream = std::make_unique<MemoryStream>();
        if (!stream->Open(kNoBytes, 0, OpenMode::kRead))
            stream.reset();
    }
    if (!stream)
        return false;
    Attach(std::move(stream), path);
    return true;
}

bool ParticleStreamReader::OpenBytes(const void* data, std::uint64_t size, const String& name)
{
    Close();
    auto stream = std::make_unique<MemoryStream>();
    if (!stream->Open(data != nullptr ? data : kNoBytes, data != nullptr ? size : 0, OpenMode::kRead))
        return false;
    Attach(std::move(stream), name);
    return true;
}

void ParticleStreamReader::Attach(std::unique_ptr<MemoryStream> stream, const String& path)
{
    // bytes_ points into the stream's own data, so stream_ must be kept as long as it is used. It
    // is taken before the move empties the local pointer.
    bytes_ = static_cast<const std::uint8_t*>(stream->GetData());
    size_ = bytes_ != nullptr ? stream->Size() : 0;
    position_ = 0;
    stream_ = std::move(stream);
    path_ = path;
}

void ParticleStreamReader::Close()
{
    stream_.reset();
    bytes_ = nullptr;
    size_ = 0;
    position_ = 0;
    path_.Clear();
    version_ = 0;
    failed_ = false;
}

bool ParticleStreamReader::ReadExactly(void* buffer, std::uint64_t length)
{
    // Comparing with the bytes left avoids adding a huge length to position_. A failed read leaves
    // the position where it was.
    if (length <= Remaining())
    {
        if (length != 0)
            std::memcpy(buffer, bytes_ + position_, length);
        position_ += length;
        return true;
    }
    std::memset(buffer, 0, length);
    failed_ = true;
    return false;
}

std::int32_t ParticleStreamReader::ReadInt32()
{
    return static_cast<std::int32_t>(LoadItem<std::uint32_t>(*this));
}

std::uint16_t ParticleStreamReader::ReadUInt16()
{
    return LoadItem<std::uint16_t>(*this);
}

std::uint8_t ParticleStreamReader::ReadByte()
{
    return LoadItem<std::uint8_t>(*this);
}

float ParticleStreamReader::ReadFloat()
{
    const std::uint32_t bits = LoadItem<std::uint32_t>(*this);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t ParticleStreamReader::ReadUInt64()
{
    return LoadItem<std::uint64_t>(*this);
}

bool ParticleStreamReader::ReadBlock(void* buffer, std::uint32_t length)
{
    return ReadExactly(buffer, length);
}

bool ParticleStreamReader::Seek(std::uint64_t position)
{
    // The end itself is a valid position. Unlike Skip, a refused seek does not set failed_.
    if (!stream_ || position > size_)
        return false;
    position_ = position;
    return true;
}

bool ParticleStreamReader::Skip(std::uint64_t length)
{
    if (Remaining() < length)
    {
        failed_ = true;
        return false;
    }
    position_ += length;
    return true;
}

bool ParticleStreamReader::ReadString(String& out)
{
    out.Clear();
    const std::int32_t length = ReadInt32();
    if (!CheckCount(length, 1))
        return false;
    // The text stops at the first zero byte among its bytes; reading goes
    // on after all of them.
    const char* text = reinterpret_cast<const char*>(bytes_ + position_);
    // A length of 8 whose fifth byte is zero keeps 4 characters but moves on by 8.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(length));
    const auto kept = static_cast<std::uint32_t>(zero != nullptr ? static_cast<const char*>(zero) - text : length);
    position_ += static_cast<std::uint64_t>(length);
    return out.Assign(text, kept);
}

bool ParticleStreamReader::ReadStringList(std::vector<String>& out)
{
    out.clear();
    const std::int32_t count = ReadInt32();
    // The value is not used, but must be read to reach the first string.
    ReadInt32();
    // Every string takes at least its 4-byte length.
    if (!CheckCount(count, 4))
        return false;
    // The check above bounds this allocation: 1000 strings need at least 4000 bytes left.
    out.resize(static_cast<std::size_t>(count));
    for (String& text : out)
    {
        if (!ReadString(text))
            return false;
    }
    return true;
}

bool ParticleStreamReader::CheckCount(std::int32_t count, std::uint32_t itemBytes)
{
    // The count is widened to 64 bits before multiplying, so the product cannot overflow. An
    // earlier failure also fails the check.
    if (!failed_ && count >= 0 && static_cast<std::uint64_t>(count) * itemBytes <= Remaining())
        return true;
    failed_ = true;
    return false;
}

std::uint16_t ParticleStreamReader::GetMinorVersion() const
{
    // Gives the upper two bytes of the version in swapped order: 0x01020304 gives 0x0201.
    std::uint8_t bytes[4];
    ByteOrder::StoreLittleEndian(version_, bytes);
    return ByteOrder::LoadBigEndian<std::uint16_t>(bytes + 2);
}
