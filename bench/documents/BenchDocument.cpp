/*
 * Builds one generated document in memory through whichever codec the caller passes and returns
 * its bytes. Save opens the stream, lets WriteDocument fill it and closes the writer before it
 * copies the bytes out. The content depends on the element index alone, so two codecs receive the
 * same calls and their results can be compared.
 */
#include "BenchDocument.h"

#include "core/DataWriter.h"
#include "core/MemoryStream.h"

#include <string>

namespace
{
    constexpr int kElements = 62000;

    const std::vector<std::string>& Names()
    {
        static const std::vector<std::string> names = [] {
            std::vector<std::string> list;
            for (int i = 0; i < 64; ++i)
                list.push_back("name" + std::to_string(i));
            return list;
        }();
        return names;
    }

    void WriteDocument(DataWriter& writer)
    {
        const std::vector<std::string>& names = Names();
        std::uint8_t block[BenchDocument::kBlockSize] = {};
        writer.BeginDocument("BNCH", 1, "bench", "bench", 1, 1, 42);
        for (int i = 0; i < kElements; ++i)
        {
            // The names wrap around the vocabulary of 64: element 60 is called name60, and its
            // fifth lookup, k = 4, gives name0.
            const auto name = [&](int k) { return names[static_cast<std::size_t>(i + k) % names.size()].c_str(); };
            writer.BeginElementData(name(0), block, sizeof(block));
            writer.PushDepth();
            writer.WriteI32(name(1), i);
            writer.WriteFloat(name(2), static_cast<float>(i) * 0.5f);
            writer.WriteString(name(3), name(7));
            writer.WriteVector(name(4), Vec4Value{1, 2, 3, static_cast<float>(i)});
            // The cast comes before the shift because the values outgrow 32 bits: 4096 << 20 is
            // already 2^32.
            writer.WriteU64(name(5), static_cast<std::uint64_t>(i) << 20);
            writer.WriteBool(name(6), (i & 1) != 0);
            writer.EndElement();
        }
    }
}

std::vector<std::uint8_t> BenchDocument::Save(std::unique_ptr<DataCodec> codec)
{
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(&stream, std::move(codec));
    WriteDocument(writer);
    writer.Close(false);
    const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
    // The copy is needed because the stream ends with this scope.
    return std::vector<std::uint8_t>(data, data + stream.Size());
}
