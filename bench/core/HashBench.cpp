/*
 * Times the engine's two name hashes against XXH64 over one set of 64 names. Each benchmark hands
 * its hash to HashAllNames as a lambda, so the loop and the item count are the same for all three.
 * The engine's hashes get a C string, XXH64 a pointer and a length.
 */
#include "core/HashId.h"
#include "core/NameHash.h"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // Asset-path-like names of 16 to 64 bytes.
    const std::vector<std::string>& Names()
    {
        static const std::vector<std::string> names = [] {
            std::vector<std::string> made;
            for (std::size_t i = 0; i < 64; ++i)
            {
                std::string name = "textures/level" + std::to_string(i) + "/";
                // Pads or cuts to the wanted length: name 15 grows from 17 to 64 bytes with 'p',
                // while name 49 is cut to 16 and loses its last slash.
                name.resize(16 + (i * 13) % 49, static_cast<char>('a' + i % 26));
                made.push_back(name);
            }
            return made;
        }();
        return names;
    }

    template <typename Hash>
    void HashAllNames(benchmark::State& state, Hash hash)
    {
        const std::vector<std::string>& names = Names();
        for (auto _ : state)
        {
            for (const std::string& name : names)
                benchmark::DoNotOptimize(hash(name));
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
    }

    void NameHash64(benchmark::State& state)
    {
        HashAllNames(state, [](const std::string& name) { return HashName64(name.c_str()); });
    }

    void IdPath(benchmark::State& state)
    {
        HashAllNames(state, [](const std::string& name) { return HashIdPath(name.c_str()); });
    }

    void Xxh64(benchmark::State& state)
    {
        HashAllNames(state, [](const std::string& name) { return XXH64(name.data(), name.size(), 0); });
    }
}

BENCHMARK(NameHash64)->Name("HashNames16to64@HashName64");
BENCHMARK(Xxh64)->Name("HashNames16to64@XXH64");
BENCHMARK(IdPath)->Name("HashPaths16to64@HashIdPath");
// Registered a second time because ratios are formed only within one case name.
BENCHMARK(Xxh64)->Name("HashPaths16to64@XXH64");
