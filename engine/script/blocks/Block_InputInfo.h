#pragma once

#include "script/blocks/Block.h"

// A virtual block with an "Input" pin whose base is an Integer or a Text;
// running it runs the Input block and writes nothing into the base.
class Block_InputInfo : public Block
{
public:
    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "InputInfo"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    void SetOption(std::int32_t option) override { m_inputInfoType = option; }
    std::int32_t GetOption() const override { return m_inputInfoType; }
    // 0 makes an Integer base, any other type a Text base.
    void SetInfoType(std::int32_t type) override;

    static bool RegisterScriptType();

private:
    std::int32_t m_inputInfoType = -1;
};
