#pragma once

#include "script/blocks/Block.h"

#include <array>

// Sixteen floats, row-major: element i is row i / 4, column i % 4. Rows 0-2
// hold the axes and row 3 the translation, for row vectors multiplied from
// the left. Plain floats with no over-alignment, like the vector value.
using BlockMatrixValue = std::array<float, 16>;

inline constexpr BlockMatrixValue kBlockIdentityMatrix = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                          0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// A block holding a 4x4 matrix, whose rows come from the Vector blocks on
// its four pins; also the script value type "Matrix". A new block holds the
// identity.
class Block_Matrix : public Block
{
public:
    static constexpr std::int32_t kElementCount = 16;
    static constexpr std::int32_t kRowCount = 4;

    void DescribeWatch(const std::int32_t* path, std::int32_t depth, std::int32_t level,
                       std::string& line) const override;
    std::int32_t WatchIndex(const std::int32_t* path, std::int32_t depth, std::int32_t level) const override;
    void Reset() override;
    // Runs the connected blocks, then takes each row from the Vector block
    // on its pin, when there is one.
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "Matrix"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    // Takes the value of another block of the Matrix family; nothing for any
    // other block.
    void AssignFrom(Block& other) override;
    virtual void CopyValueFrom(Block& other);
    virtual void SetValue(const BlockMatrixValue& value) { m_matrixValue = value; }
    virtual BlockMatrixValue GetValue() const { return m_matrixValue; }
    void WriteFields(DataWriter& writer) const override;

    float& Element(std::int32_t index) { return m_matrixValue[static_cast<std::size_t>(index)]; }

    // The script type "Matrix"; false when the engine refused a part of it.
    static bool RegisterScriptType();

private:
    BlockMatrixValue m_matrixValue = kBlockIdentityMatrix;
};
