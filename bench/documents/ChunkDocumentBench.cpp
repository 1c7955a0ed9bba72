#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // About 10 MB: elements with a mix of attribute types, a 64-byte block
    // each and names drawn from a small vocabulary, as game data has.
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
        std::uint8_t block[64] = {};
        writer.BeginDocument("BNCH", 1, "bench", "bench", 1, 1, 42);
        for (int i = 0; i < kElements; ++i)
        {
            const auto name = [&](int k) { return names[static_cast<std::size_t>(i + k) % names.size()].c_str(); };
            writer.BeginElementData(name(0), block, sizeof(block));
            writer.PushDepth();
            writer.WriteI32(name(1), i);
            writer.WriteFloat(name(2), static_cast<float>(i) * 0.5f);
            writer.WriteString(name(3), name(7));
            writer.WriteVector(name(4), Vec4Value{1, 2, 3, static_cast<float>(i)});
            writer.WriteU64(name(5), static_cast<std::uint64_t>(i) << 20);
            writer.WriteBool(name(6), (i & 1) != 0);
            writer.EndElement();
        }
    }

    std::vector<std::uint8_t> SaveDocument()
    {
        MemoryStream stream;
        stream.Open(nullptr, 0, OpenMode::kWrite);
        DataWriter writer(&stream, std::make_unique<BinaryDataCodec>());
        WriteDocument(writer);
        writer.Close(false);
        const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
        return std::vector<std::uint8_t>(data, data + stream.Size());
    }

    void Save(benchmark::State& state)
    {
        std::size_t bytes = 0;
        for (auto _ : state)
            bytes += SaveDocument().size();
        state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    }

    void Load(benchmark::State& state)
    {
        const std::vector<std::uint8_t> document = SaveDocument();
        std::uint8_t block[64];
        for (auto _ : state)
        {
            MemoryStream stream;
            stream.Open(document.data(), document.size(), OpenMode::kRead);
            DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
            std::uint64_t sum = 0;
            while (reader.Next())
            {
                if (reader.GetNodeType() == DataPullNode::kElement)
                    reader.GetName()->buffer = block;
                else if (reader.GetNodeType() == DataPullNode::kAttribute)
                    sum += reader.GetValue()->GetU32();
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
        state.counters["MB"] = static_cast<double>(document.size()) / 1e6;
    }
}

BENCHMARK(Save)->Name("ChunkDocumentSave10MB@Tolv")->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Name("ChunkDocumentLoad10MB@Tolv")->Unit(benchmark::kMillisecond);
