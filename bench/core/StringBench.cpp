/*
 * Times String against std::string in two tasks: building a text from 64 short pieces, and finding
 * a word at the very end of such a text. The append benchmarks start from an empty string in each
 * iteration, so growing it is part of the time, while the find benchmarks build their text once
 * before the loop.
 */
#include "core/String.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{
    constexpr int kPieces = 64;
    constexpr char kPiece[] = "textures/ship_";
    // sizeof counts the closing zero, so 15 - 1 = 14 characters.
    constexpr std::uint32_t kPieceLength = sizeof kPiece - 1;
    constexpr char kNeedle[] = "ship_x";

    void AppendString(benchmark::State& state)
    {
        for (auto _ : state)
        {
            String text;
            for (int i = 0; i < kPieces; ++i)
                text.Append(kPiece, kPieceLength);
            benchmark::DoNotOptimize(text.CStr());
        }
    }

    void AppendStd(benchmark::State& state)
    {
        for (auto _ : state)
        {
            std::string text;
            for (int i = 0; i < kPieces; ++i)
                text.append(kPiece, kPieceLength);
            benchmark::DoNotOptimize(text.data());
        }
    }

    std::string Haystack()
    {
        std::string text;
        for (int i = 0; i < kPieces; ++i)
            text += kPiece;
        // Each of the 64 pieces ends in "ship_", which matches five characters of the needle and
        // fails on the sixth. The true match starts at 64 * 14 = 896.
        return text + kNeedle;
    }

    void FindString(benchmark::State& state)
    {
        const std::string source = Haystack();
        const String text(source.c_str());
        for (auto _ : state)
            benchmark::DoNotOptimize(text.Find(kNeedle, kNeedle + sizeof kNeedle - 1, 0));
    }

    void FindStd(benchmark::State& state)
    {
        const std::string text = Haystack();
        for (auto _ : state)
            benchmark::DoNotOptimize(text.find(kNeedle, 0));
    }
}

BENCHMARK(AppendString)->Name("Append64Pieces@String");
BENCHMARK(AppendStd)->Name("Append64Pieces@std::string");
BENCHMARK(FindString)->Name("FindNearEnd@String");
BENCHMARK(FindStd)->Name("FindNearEnd@std::string");
