/*
 * Times writing the bench document with the binary codec and pulling it back node by node. Save
 * generates and encodes the document anew in each iteration, while Load encodes it once before
 * timing and then opens a fresh stream and reader per iteration.
 */
#include "BenchDocument.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    std::vector<std::uint8_t> SaveDocument()
    {
        return BenchDocument::Save(std::make_unique<BinaryDataCodec>());
    }

    void Save(benchmark::State& state)
    {
        std::size_t bytes = 0;
        // Adds up the sizes over the iterations, so the total is not multiplied by the iteration
        // count as it is in Load.
        for (auto _ : state)
            bytes += SaveDocument().size();
        state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    }

    void Load(benchmark::State& state)
    {
        const std::vector<std::uint8_t> document = SaveDocument();
        std::uint8_t block[BenchDocument::kBlockSize];
        for (auto _ : state)
        {
            MemoryStream stream;
            stream.Open(document.data(), document.size(), OpenMode::kRead);
            DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
            std::uint64_t sum = 0;
            while (reader.Next())
            {
                // Each element is given the same stack buffer, which has the size WriteDocument
                // uses for an element's block.
                if (reader.GetNodeType() == DataPullNode::kElement)
                    reader.GetName()->buffer = block;
                else if (reader.GetNodeType() == DataPullNode::kAttribute)
                    sum += reader.GetValue()->GetU32();
            }
            // Keeps the sum alive, or the compiler could drop work whose result is unused.
            benchmark::DoNotOptimize(sum);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
        state.counters["MB"] = static_cast<double>(document.size()) / 1e6;
    }
}

BENCHMARK(Save)->Name("ChunkDocumentSave10MB@Tolv")->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Name("ChunkDocumentLoad10MB@Tolv")->Unit(benchmark::kMillisecond);
