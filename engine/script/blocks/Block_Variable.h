#pragma once

#include "script/blocks/Block.h"

// A typed variable whose value is its base block: a local one of a value
// type chosen by its option, or, while it is a reference, a copy of a
// variable of the globals graph.
class Block_Variable : public Block
{
public:
    static constexpr std::int32_t kValueTypeCount = 5;

    void Reset() override;
    // Runs the base, when there is one, once per frame.
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Variable"; }
    // The base's sheet, then the list of global variables for a reference,
    // else the list of value types.
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // "m_IsReference", the base fields, then "m_inputType".
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_inputType = option; }
    std::int32_t GetOption() const override { return m_inputType; }
    // "Float", "Integer", "Vector", "Matrix", "Text"; "" otherwise.
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override { return kValueTypeCount; }

    // Stores the type and, for one of the five, makes a new value block of
    // it the base: the result of SetBaseByGuid, or 0 for another index.
    std::int32_t ChooseValueType(std::int32_t index);
    void SetValueType(std::int32_t index) override { ChooseValueType(index); }
    // The graph editor's command 9 also chooses the value type.
    void SetEnvFunction(std::int32_t index) override { ChooseValueType(index); }
    // Makes the base a copy of a global variable's value: the result of
    // SetBase, or 0 for no block.
    std::int32_t ReferTo(Block* globalVariable);
    // The graph editor's command 6: copies the value of the index-th variable
    // of the globals graph, counted as the sheet lists them, and records its
    // node as the ghost parent of this block's node. Nothing happens without
    // a globals graph or for an index it has no variable for.
    void SetVariable(std::int32_t index) override;

    // Set by the graph reader when the global of a reference is missing.
    bool IsGlobalMissing() const { return globalMissing_; }
    void SetGlobalMissing(bool missing) { globalMissing_ = missing; }
    bool IsReference() const { return m_IsReference; }
    void SetReference(bool reference) { m_IsReference = reference; }

    static bool RegisterScriptType();

private:
    std::int32_t m_inputType = -1;
    bool globalMissing_ = false;
    bool m_IsReference = false;
};
