/*
 * Builds compressed test data with zlib: plain and differently wrapped streams, damaged copies,
 * and chunked entries with a seek table. Pattern supplies repeatable input, Deflate packs it, and
 * MakeChunked combines Deflate with PutWord to lay out a table followed by the packed chunks.
 * Tests can use PutWord again to overwrite single table words.
 */
#include "CompressedEntry.h"

#include <zlib.h>

#include <algorithm>

std::vector<std::uint8_t> CompressedEntry::Pattern(std::size_t length)
{
    std::vector<std::uint8_t> data(length);
    // The fixed start value makes equal lengths give equal bytes, so a test can build its expected
    // data again.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < length; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Compressible, yet with no two chunks alike.
        data[i] = static_cast<std::uint8_t>((i / 7) ^ (state >> 28));
    }
    return data;
}

std::vector<std::uint8_t> CompressedEntry::Deflate(const std::vector<std::uint8_t>& data, int level)
{
    // Holds the buffer's capacity going in and the packed length coming out, hence the resize
    // afterwards.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(length);
    compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), level);
    out.resize(length);
    return out;
}

// The window bits follow zlib's rule: 8 to 15 for a zlib header, negative for a raw stream, 16
// more for gzip.
std::vector<std::uint8_t> CompressedEntry::DeflateWrapped(const std::vector<std::uint8_t>& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case with some spare, so the single call with Z_FINISH can take all the
    // input and end the stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<CompressedEntry::Damage> CompressedEntry::DamagedCopies(const std::vector<std::uint8_t>& data)
{
    std::vector<Damage> copies;
    // Stored blocks carry the input bytes unchanged, so a flipped bit inside one still inflates,
    // and the checksum has to reveal it.
    std::vector<std::uint8_t> flipped = Deflate(data, Z_NO_COMPRESSION);
    flipped[flipped.size() / 2] ^= 0x10;
    copies.push_back({"a bit flipped mid-stream", flipped});
    std::vector<std::uint8_t> wrongChecksum = Deflate(data);
    wrongChecksum.back() ^= 0x01;
    copies.push_back({"a wrong Adler-32", wrongChecksum});
    std::vector<std::uint8_t> cut = Deflate(data);
    // The Adler-32 is the last four bytes of a zlib stream, so all the data is still there.
    cut.resize(cut.size() - 4);
    copies.push_back({"the checksum cut off", cut});
    return copies;
}

void CompressedEntry::PutWord(std::vector<std::uint8_t>& bytes, std::size_t word, std::uint32_t value)
{
    // Low byte first: 0x5354A1B2 is stored as B2 A1 54 53. The word must already lie within bytes.
    for (int i = 0; i < 4; ++i)
        bytes[word * 4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

CompressedEntry::Chunked CompressedEntry::MakeChunked(const std::vector<std::uint8_t>& data, std::uint32_t chunkSize)
{
    // Rounds up: 4037 bytes in chunks of 1000 give 5. Empty data still gets one chunk, and
    // chunkSize must not be 0.
    const auto count = static_cast<std::uint32_t>(std::max<std::size_t>(1, (data.size() + chunkSize - 1) / chunkSize));
    Chunked entry;
    // Six leading words, then a size and an offset per chunk, so three chunks need 48 bytes. Words
    // 3 and 4 stay zero.
    entry.tableSize = 24 + 8 * count;
    entry.bytes.assign(entry.tableSize, 0);
    PutWord(entry.bytes, 0, 0x5354A1B2u);
    PutWord(entry.bytes, 1, chunkSize);
    PutWord(entry.bytes, 2, count);
    PutWord(entry.bytes, 5, static_cast<std::uint32_t>(data.size()));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::size_t start = std::size_t(i) * chunkSize;
        const std::size_t end = std::min(data.size(), start + chunkSize);
        const std::vector<std::uint8_t> piece(data.begin() + start, data.begin() + end);
        const std::vector<std::uint8_t> packed = Deflate(piece);
        PutWord(entry.bytes, 6 + 2 * i, static_cast<std::uint32_t>(packed.size()));
        // Taken before the insert, so it is where this chunk will begin, counted from the start of
        // the entry with the table included.
        PutWord(entry.bytes, 7 + 2 * i, static_cast<std::uint32_t>(entry.bytes.size()));
        entry.bytes.insert(entry.bytes.end(), packed.begin(), packed.end());
    }
    return entry;
}
