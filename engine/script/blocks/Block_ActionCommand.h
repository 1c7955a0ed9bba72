#pragma once

#include "script/blocks/Block_Action.h"

// An Action with a choice of operation, "Set" or "Capture", which game code
// reads; running the block only runs its pins.
class Block_ActionCommand : public Block_Action
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "ActionCommand"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_opType = option; }
    std::int32_t GetOption() const override { return m_opType; }
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override { return 2; }

    static bool RegisterScriptType();

private:
    std::int32_t m_opType = -1;
};
