#pragma once

#include "script/blocks/Block_Integer.h"

// An Integer holding 1 while its comparison of the Float pins holds, else 0,
// evaluated once per frame; when it holds, the block on its output pin runs,
// on every frame or only on the frame the result rose.
class Block_Trigger : public Block_Integer
{
public:
    static constexpr std::int32_t kOperationCount = 11;
    static constexpr std::int32_t kOnChange = 0;
    static constexpr std::int32_t kAlways = 1;

    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Trigger"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // The base fields (not the value), "m_opType" and "m_fireCondition".
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_opType = option; }
    std::int32_t GetOption() const override { return m_opType; }
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override { return kOperationCount; }

    void SetFireCondition(std::int32_t condition) { m_fireCondition = condition; }
    // The graph file and the editor reach the fire condition through the
    // operating-system function slot every block has.
    void SetOsFunction(std::int32_t condition) override { SetFireCondition(condition); }
    std::int32_t GetFireCondition() const { return m_fireCondition; }
    static const char* FireConditionName(std::int32_t condition);
    static std::int32_t FireConditionCount() { return 2; }

    static bool RegisterScriptType();

private:
    bool Holds(float a, float b) const;

    float lastValue_ = 0.0f;
    std::int64_t previousResult_ = 0;
    std::int32_t m_opType = -1;
    std::int32_t m_fireCondition = kOnChange;
};
