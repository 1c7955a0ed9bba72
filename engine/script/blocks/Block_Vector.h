#pragma once

#include "script/blocks/Block.h"

#include <array>

// Four floats x, y, z, w. Plain floats with no over-alignment: script
// values of this kind may sit at any 4-byte boundary.
using BlockVectorValue = std::array<float, 4>;

// A block holding a four-float vector, fed by its four Float pins; also the
// script value type "Vector".
class Block_Vector : public Block
{
public:
    static constexpr std::int32_t kComponentCount = 4;

    void DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                       std::string& line) const override;
    std::int32_t WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const override;
    void Reset() override;
    // Runs the connected blocks, then takes each component from the Float
    // block on its pin, when there is one.
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Vector"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // Takes the value of another block of the Vector family; nothing for any
    // other block.
    void AssignFrom(Block& other) override;
    virtual void CopyValueFrom(Block& other);
    virtual void SetValue(const BlockVectorValue& value) { m_vectorValue = value; }
    virtual BlockVectorValue GetValue() const { return m_vectorValue; }
    void WriteFields(DataWriter& writer) const override;

    float& Component(std::int32_t index) { return m_vectorValue[static_cast<std::size_t>(index)]; }

    // The script type "Vector"; false when the engine refused a part of it.
    static bool RegisterScriptType();

private:
    BlockVectorValue m_vectorValue{};
};
