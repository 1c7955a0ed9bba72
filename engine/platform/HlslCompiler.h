#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// HLSL text to a SPIR-V module through glslang's HLSL front end, in place of
// the platform's HLSL compiler. Entry point "main"; constant buffers packed
// in 16-byte registers; register(bN), (tN), (sN) and (uN) kept as binding N;
// input semantics kept as names. Safe to call from any thread.
class HlslCompiler
{
public:
    enum class Stage
    {
        Vertex,
        Pixel,
        Geometry,
        Compute,
    };

    struct Macro
    {
        std::string name;
        std::string value;
    };

    // The text of an included file by the name the source gives, or nothing
    // when it cannot be had.
    using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

    struct Result
    {
        // Empty when the source did not compile.
        std::vector<std::uint32_t> code;
        // Errors and warnings, empty when there were none.
        std::string log;
    };

    static Result Compile(const std::string& source, Stage stage, const std::vector<Macro>& macros,
                          const IncludeReader& includes);
};
