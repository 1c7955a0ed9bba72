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
    reader.ReadBlock(bytes, sizeof bytes);
    return ByteOrder::LoadLittleEndian<T>(bytes);
}
} // namespace

bool ParticleStreamReader::Open(const String& path)
{
    Close();
    ResourceManager& manager = GetResourceManager();
    std::unique_ptr<MemoryStream> stream = manager.ReadWholeFile(path);
    if (!stream && manager.FileExists(path, false) && manager.GetFileSize(path) == 0)
    {
        stream = std::make_unique<MemoryStream>();
        if (!stream->Open(kNoBytes, 0, OpenMode::kRead))
            stream.reset();
    }
    if (!stream)
        return false;
    stream_ = std::move(stream);
    path_ = path;
    return true;
}

bool ParticleStreamReader::OpenBytes(const void* data, std::uint64_t size, const String& name)
{
    Close();
    auto stream = std::make_unique<MemoryStream>();
    if (!stream->Open(data != nullptr ? data : kNoBytes, data != nullptr ? size : 0, OpenMode::kRead))
        return false;
    stream_ = std::move(stream);
    path_ = name;
    return true;
}

void ParticleStreamReader::Close()
{
    stream_.reset();
    path_.Clear();
    version_ = 0;
    failed_ = false;
}

bool ParticleStreamReader::ReadExactly(void* buffer, std::uint32_t length)
{
    if (stream_ && Remaining() >= length && stream_->Read(buffer, length) == length)
        return true;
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
    return stream_ && stream_->Seek(position);
}

bool ParticleStreamReader::Skip(std::uint64_t length)
{
    if (!stream_ || Remaining() < length)
    {
        failed_ = true;
        return false;
    }
    return Seek(Tell() + length);
}

bool ParticleStreamReader::ReadString(String& out)
{
    out.Clear();
    const std::int32_t length = ReadInt32();
    if (!CheckCount(length, 1))
        return false;
    if (length == 0)
        return true;
    // The bytes go through a zero-filled buffer one longer, so that the text
    // stops at the first zero byte among them.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (!ReadExactly(text.data(), static_cast<std::uint32_t>(length)))
        return false;
    return out.Assign(text.data(), static_cast<std::uint32_t>(std::strlen(text.data())));
}

bool ParticleStreamReader::ReadStringList(std::vector<String>& out)
{
    out.clear();
    const std::int32_t count = ReadInt32();
    ReadInt32();
    // Every string takes at least its 4-byte length.
    if (!CheckCount(count, 4))
        return false;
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
    if (!failed_ && count >= 0 && static_cast<std::uint64_t>(count) * itemBytes <= Remaining())
        return true;
    failed_ = true;
    return false;
}

std::uint64_t ParticleStreamReader::Tell() const
{
    return stream_ ? stream_->Tell() : 0;
}

std::uint64_t ParticleStreamReader::Remaining() const
{
    return stream_ ? stream_->Size() - stream_->Tell() : 0;
}

std::uint16_t ParticleStreamReader::GetMinorVersion() const
{
    std::uint8_t bytes[4];
    ByteOrder::StoreLittleEndian(version_, bytes);
    return ByteOrder::LoadBigEndian<std::uint16_t>(bytes + 2);
}
