#pragma once

#include "core/MemoryStream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// Reads the items of a particle effect file, little-endian, from the whole
// file held in memory, straight from the memory stream's bytes. The bytes are untrusted: a read past the end gives
// zeros, a length or count that the bytes left cannot hold reads nothing,
// and either marks the reader failed until it is closed.
class ParticleStreamReader
{
public:
    ParticleStreamReader() = default;
    ~ParticleStreamReader() { Close(); }
    ParticleStreamReader(const ParticleStreamReader&) = delete;
    ParticleStreamReader& operator=(const ParticleStreamReader&) = delete;

    // Reads the whole file through the resource manager; false, and no
    // stream, when it cannot be read. An empty file gives an empty stream.
    bool Open(const String& path);
    // Reads the caller's bytes, which must outlive the reading; name stands
    // for the file in messages.
    bool OpenBytes(const void* data, std::uint64_t size, const String& name);
    // Frees the file image and empties the path.
    void Close();
    bool IsOpen() const { return stream_ != nullptr; }
    const String& GetPath() const { return path_; }

    // Without a stream these read nothing and give 0.
    std::int32_t ReadInt32();
    std::uint16_t ReadUInt16();
    std::uint8_t ReadByte();
    float ReadFloat();
    std::uint64_t ReadUInt64();
    // A bool item is 32 bits; any non-zero value is true.
    bool ReadBool() { return ReadInt32() != 0; }
    bool ReadBlock(void* buffer, std::uint32_t length);
    bool Seek(std::uint64_t position);
    // Moves past length bytes, when that many are left.
    bool Skip(std::uint64_t length);
    // A length, then that many bytes; the text ends at the first zero byte
    // among them, and reading goes on after all of them.
    bool ReadString(String& out);
    // A count, an ignored 32-bit value, then count strings.
    bool ReadStringList(std::vector<String>& out);

    // A count of items of at least itemBytes bytes each: false, and the
    // reader failed, when it is negative or the bytes left cannot hold it.
    bool CheckCount(std::int32_t count, std::uint32_t itemBytes);

    std::uint64_t Tell() const { return position_; }
    std::uint64_t Remaining() const { return size_ - position_; }
    // True once a read ran past the end or met an impossible length.
    bool HasFailed() const { return failed_; }

    // The file's first item, as read little-endian.
    std::uint32_t GetVersion() const { return version_; }
    void SetVersion(std::uint32_t version) { version_ = version; }
    // The version's third and fourth bytes as a big-endian number; the
    // first two bytes do not matter.
    std::uint16_t GetMinorVersion() const;

private:
    // Takes the stream and reads its bytes from the start.
    void Attach(std::unique_ptr<MemoryStream> stream, const String& path);
    // Copies length bytes, or zero-fills the buffer and fails.
    bool ReadExactly(void* buffer, std::uint64_t length);

    std::unique_ptr<MemoryStream> stream_;
    const std::uint8_t* bytes_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    String path_;
    std::uint32_t version_ = 0;
    bool failed_ = false;
};
