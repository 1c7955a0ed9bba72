#pragma once

#include "script/ScriptUnit.h"
#include "script/blocks/BlockKindChoice.h"

#include <memory>

// The entry of a graph: the blocks on its pins run in pin order, and pins
// can be added. Its option is the kind of what the compiled function
// returns. It owns the script unit it is given; a copy gets a copy of it.
class Block_EntryPoint : public BlockKindChoice
{
public:
    static constexpr std::int32_t kPinCount = 5;

    Block_EntryPoint() = default;
    Block_EntryPoint(const Block_EntryPoint& other);

    void Reset() override;
    // Runs the blocks on its pins once per frame.
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "EntryPoint"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;

    ScriptUnit* GetScriptUnit() const { return scriptUnit_.get(); }
    void SetScriptUnit(std::unique_ptr<ScriptUnit> unit) { scriptUnit_ = std::move(unit); }

    // Registers the graph of its visual node as the script function
    // "<Kind> call(<Kind>&, ...)" in the script namespace given, with the
    // graph's arguments in node order: the function's id, or a negative
    // result when the graph's types cannot be passed or the namespace
    // already has such a function (the engine is then left untouched).
    std::int32_t CompileToScript(const char* scriptNamespace);

    static bool RegisterScriptType();

private:
    std::unique_ptr<ScriptUnit> scriptUnit_;
};
