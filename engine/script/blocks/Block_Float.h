#pragma once

#include "script/blocks/Block.h"

// A block holding one float; also the script value type "Float".
class Block_Float : public Block
{
public:
    void DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                       std::string& line) const override;
    std::int32_t WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const override;
    void Reset() override;
    void Execute() override {}
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Float"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // Takes the value of another block of the Float family; nothing for any
    // other block.
    void AssignFrom(Block& other) override;
    virtual void CopyValueFrom(Block& other);
    virtual void SetValue(float value) { m_floatValue = value; }
    virtual float GetValue() const { return m_floatValue; }
    void WriteFields(DataWriter& writer) const override;

    // The script type "Float"; false when the engine refused a part of it.
    static bool RegisterScriptType();

private:
    float m_floatValue = 0.0f;
};
