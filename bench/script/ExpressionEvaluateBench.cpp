/*
 * Times ExpressionParser against muParser on the same eight formulas with the same variable
 * values. Each benchmark compiles the whole set before its timed loop, so a round only evaluates
 * ready formulas. The engine's parser is one shared object, so its benchmark creates it first and
 * destroys it last, while the muParser side keeps one parser for each formula.
 */
#include "script/ExpressionParser.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // Transition formulas as state machines use them: comparisons joined by
    // the logic operators, over the trigger letters, rnd and slot values.
    constexpr const char* kFormulas[] = {
        "A > 0.5 and rnd < 0.3",
        "if(B > 2, A * 0.5, 0) >= 1",
        "not(A) or B >= 1",
        "min(A, B, 1) + max(rnd, 0.2) > 0.7",
        "health < 30 and distance > 5",
        "abs(A - B) < 0.1 xor sign(rnd - 0.5) > 0",
        "rint(A * 4) == 2 or health * 0.01 > rnd",
        "distance / (1 + B) < 2",
    };
    constexpr std::size_t kFormulaCount = std::size(kFormulas);
    // These values are exact in float, so widening them to double for muParser changes nothing.
    // With them the first formula holds (0.75 > 0.5 and 0.25 < 0.3), and the second fails, as B >
    // 2 picks 0.75 * 0.5 = 0.375, which is below 1.
    constexpr float kA = 0.75f;
    constexpr float kB = 2.5f;
    constexpr float kRnd = 0.25f;
    constexpr float kHealth = 24.0f;
    constexpr float kDistance = 7.0f;

    void EvaluateOurs(benchmark::State& state)
    {
        CreateExpressionParser();
        ExpressionParser& parser = *GetExpressionParser();
        // The formulas use these names, so they are set before the first Compile. Slots 0 and 1
        // match the order of the values in the array below.
        SetExpressionSlotName(0, 0, "health");
        SetExpressionSlotName(0, 1, "distance");
        std::vector<std::int32_t> ids;
        for (const char* formula : kFormulas)
            ids.push_back(parser.Compile(formula));
        // Slots without an initialiser are zero.
        float slots[ExpressionParser::kSlotCount] = {kHealth, kDistance};
        parser.SetSlotValues(slots);
        parser.SetVariable(ExpressionVariable::A, kA);
        parser.SetVariable(ExpressionVariable::B, kB);
        parser.SetVariable(ExpressionVariable::Rnd, kRnd);
        // An id of 0 counts as a failed compile. The skip makes the timed loop run no rounds, and
        // control still reaches the destroy call at the end.
        if (std::find(ids.begin(), ids.end(), 0) != ids.end())
            state.SkipWithError("a formula did not compile");
        for (auto _ : state)
        {
            for (const std::int32_t id : ids)
                benchmark::DoNotOptimize(parser.Evaluate(id));
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFormulaCount));
        DestroyExpressionParser();
    }

    // muParser's own parser in double, given the same language: the logic
    // words, "if" and "not"; its built-ins supply the rest.
    void EvaluateMuParser(benchmark::State& state)
    {
        // muParser keeps the addresses of these variables, so they are declared before the parsers
        // and outlive them.
        double a = kA;
        double b = kB;
        double rnd = kRnd;
        double health = kHealth;
        double distance = kDistance;
        std::vector<std::unique_ptr<mu::Parser>> parsers;
        for (const char* formula : kFormulas)
        {
            auto parser = std::make_unique<mu::Parser>();
            parser->DefineVar("A", &a);
            parser->DefineVar("B", &b);
            parser->DefineVar("rnd", &rnd);
            parser->DefineVar("health", &health);
            parser->DefineVar("distance", &distance);
            // The logic precedence is below that of comparisons, so "A > 0.5 and rnd < 0.3" groups
            // as two comparisons joined by "and".
            parser->DefineOprt("and", [](double x, double y) { return x != 0.0 && y != 0.0 ? 1.0 : 0.0; },
                               mu::prLOGIC, mu::oaLEFT, true);
            parser->DefineOprt("or", [](double x, double y) { return x != 0.0 || y != 0.0 ? 1.0 : 0.0; },
                               mu::prLOGIC, mu::oaLEFT, true);
            parser->DefineOprt("xor", [](double x, double y) { return (x != 0.0) != (y != 0.0) ? 1.0 : 0.0; },
                               mu::prLOGIC, mu::oaLEFT, true);
            // As a plain function it gets both branches already evaluated, whichever one it
            // returns.
            parser->DefineFun("if", [](double c, double x, double y) { return c == 0.0 ? y : x; });
            // Truncation comes first, so not(0.75) is 1, just like not(0).
            parser->DefineFun("not", [](double x) { return std::trunc(x) == 0.0 ? 1.0 : 0.0; });
            parser->SetExpr(formula);
            // The first Eval parses the text into bytecode, which later calls reuse, so parsing
            // stays out of the timing.
            parser->Eval();
            parsers.push_back(std::move(parser));
        }
        for (auto _ : state)
        {
            for (const auto& parser : parsers)
                benchmark::DoNotOptimize(parser->Eval());
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFormulaCount));
    }
}

BENCHMARK(EvaluateOurs)->Name("EvaluateTransitionFormulas@ExpressionParser");
BENCHMARK(EvaluateMuParser)->Name("EvaluateTransitionFormulas@muParser");
