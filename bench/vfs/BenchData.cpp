/*
 * Builds the benchmark inputs on first use and keeps them in function-local statics, so the
 * returned references stay valid until the statics are destroyed at exit. The plain text comes
 * first: the single zlib stream, the chunked container and the temporary file are all derived from
 * it. A failure to compress, or to create or write the file, aborts the program, so callers have
 * no error to check.
 */
#include "BenchData.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>

namespace
{
    std::vector<std::uint8_t> Deflate(const std::uint8_t* data, std::size_t length)
    {
        // compressBound gives the worst-case size; compress2 then replaces packedLength with the
        // size really used, and the resize drops the unused tail.
        uLongf packedLength = compressBound(static_cast<uLong>(length));
        std::vector<std::uint8_t> packed(packedLength);
        if (compress2(packed.data(), &packedLength, data, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK)
            std::abort();
        packed.resize(packedLength);
        return packed;
    }

    // Stores value lowest byte first, whatever the host's byte order. The four bytes must already
    // exist, as nothing here grows the vector.
    void PutWord(std::vector<std::uint8_t>& bytes, std::size_t word, std::uint32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[word * 4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    // Unlinks the file when the program ends, however the benchmarks went.
    struct TemporaryFile
    {
        std::string path;
        ~TemporaryFile()
        {
            if (!path.empty())
                unlink(path.c_str());
        }
    };
}

const std::vector<std::uint8_t>& BenchData::Plain()
{
    static const std::vector<std::uint8_t> plain = [] {
        static const char* const words[] = {"mesh",   "texture", "vertex", "normal", "index",  "shader", "level",
                                            "entity", "sound",   "script", "node",   "light",  "camera", "anim",
                                            "bone",   "weight",  "uv",     "color",  "alpha",  "scale"};
        std::vector<std::uint8_t> bytes;
        bytes.reserve(kEntrySize);
        // The xorshift state must not start at zero, or it would stay zero. A fixed seed gives the
        // same text on each run, so timings can be compared.
        std::uint32_t state = 2463534242u;
        while (bytes.size() < kEntrySize)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const std::string word = words[state % 20];
            // The top ten bits give a number from 0 to 1023.
            const std::string number = std::to_string(state >> 22);
            bytes.insert(bytes.end(), word.begin(), word.end());
            bytes.push_back('=');
            bytes.insert(bytes.end(), number.begin(), number.end());
            bytes.push_back((state & 0x300) == 0 ? '\n' : ' ');
        }
        // The last token can run past the target, so the text is cut to exactly kEntrySize.
        bytes.resize(kEntrySize);
        return bytes;
    }();
    return plain;
}

const std::vector<std::uint8_t>& BenchData::Deflated()
{
    static const std::vector<std::uint8_t> deflated = Deflate(Plain().data(), Plain().size());
    return deflated;
}

// Makes the container once per chunk size and returns the kept one afterwards. chunkSize must not
// be zero, as it is a divisor.
const BenchData::ChunkedEntry& BenchData::Chunked(std::uint32_t chunkSize)
{
    static std::map<std::uint32_t, std::unique_ptr<ChunkedEntry>> made;
    std::unique_ptr<ChunkedEntry>& entry = made[chunkSize];
    if (entry)
        return *entry;
    entry = std::make_unique<ChunkedEntry>();
    const std::vector<std::uint8_t>& plain = Plain();
    // Rounds up so that a shorter last chunk still gets a row. 64 MiB in 64 KiB chunks makes 1024
    // rows, and the table takes 24 + 8 * 1024 = 8216 bytes.
    const auto count = static_cast<std::uint32_t>((plain.size() + chunkSize - 1) / chunkSize);
    entry->chunkSize = chunkSize;
    entry->tableSize = 24 + 8 * count;
    entry->bytes.assign(entry->tableSize, 0);
    PutWord(entry->bytes, 0, 0x53540000u);
    PutWord(entry->bytes, 1, chunkSize);
    PutWord(entry->bytes, 2, count);
    PutWord(entry->bytes, 5, static_cast<std::uint32_t>(plain.size()));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::size_t start = std::size_t(i) * chunkSize;
        const std::size_t length = std::min<std::size_t>(chunkSize, plain.size() - start);
        const std::vector<std::uint8_t> packed = Deflate(plain.data() + start, length);
        // Taken before the stream is appended and counted from the start of the container, table
        // included, so the first stream's offset equals tableSize.
        const auto offset = static_cast<std::uint32_t>(entry->bytes.size());
        PutWord(entry->bytes, 6 + 2 * i, static_cast<std::uint32_t>(packed.size()));
        PutWord(entry->bytes, 7 + 2 * i, offset);
        entry->offsets.push_back(offset);
        entry->lengths.push_back(static_cast<std::uint32_t>(packed.size()));
        entry->bytes.insert(entry->bytes.end(), packed.begin(), packed.end());
    }
    return *entry;
}

const std::string& BenchData::PlainFile()
{
    static TemporaryFile file;
    if (!file.path.empty())
        return file.path;
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder && *folder ? folder : "/tmp") + "/tolv_bench_XXXXXX";
    // mkstemp overwrites the X's in place, so path holds the real name only after this call.
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        std::abort();
    file.path = path;
    const std::vector<std::uint8_t>& plain = Plain();
    std::size_t written = 0;
    while (written < plain.size())
    {
        // write may take fewer bytes than asked, so the loop resumes after those already written.
        const ssize_t count = write(descriptor, plain.data() + written, plain.size() - written);
        if (count <= 0)
            std::abort();
        written += static_cast<std::size_t>(count);
    }
    close(descriptor);
    return file.path;
}
