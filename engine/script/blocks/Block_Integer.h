#pragma once

#include "script/blocks/Block.h"

// A block holding one signed 64-bit integer, whose arithmetic wraps; also
// the script value type "Integer".
class Block_Integer : public Block
{
public:
    void DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                       std::string& line) const override;
    std::int32_t WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const override;
    void Reset() override;
    void Execute() override {}
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Integer"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // Takes the value of another block of the Integer family; nothing for
    // any other block.
    void AssignFrom(Block& other) override;
    virtual void CopyValueFrom(Block& other);
    virtual void SetValue(std::int64_t value) { m_intValue = value; }
    virtual std::int64_t GetValue() const { return m_intValue; }
    void WriteFields(DataWriter& writer) const override;

    // The script type "Integer"; false when the engine refused a part of it.
    static bool RegisterScriptType();

private:
    std::int64_t m_intValue = 0;
};
