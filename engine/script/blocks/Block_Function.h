#pragma once

#include "script/blocks/Block.h"

// A call target chosen among the script manager's units; running it only
// stamps the frame.
class Block_Function : public Block
{
public:
    void Reset() override;
    void Execute() override { ChangedThisFrame(); }
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Function"; }
    // The "Functions:" entry only while there are units to choose from.
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_opType = option; }
    std::int32_t GetOption() const override { return m_opType; }
    // The declaration of the unit's function, in the manager's unit order;
    // "" for a unit without one or past the last. Valid until the next call.
    const char* OptionName(std::int32_t option) const override;
    // The script manager's unit count; 0 while there is no manager.
    std::int32_t OptionCount() const override;

    static bool RegisterScriptType();

private:
    std::int32_t m_opType = -1;
};
