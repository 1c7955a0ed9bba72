#pragma once

#include "core/DataHandler.h"
#include "core/String.h"

#include <cstdint>

class Block;
class BlockGraph;
class BlockVisualNode;
class DataReader;

// Reads a "VASC" graph file into a graph in one push parse. Every
// "BLOCK_VIS" becomes exactly one node, a placeholder without a block when
// its block is missing or cannot be made, so the node indices of the file
// stay right; they count from the first node read. Damaged parts are
// skipped.
class BlockGraphReader : public DataHandler
{
public:
    // The most pins one block may add from a file.
    static constexpr std::int32_t kMaxExtendedPins = 256;

    BlockGraphReader(BlockGraph& graph, BlockGraph* globals);

    // A file that cannot be opened changes nothing.
    void Read(const char* path);
    void Read(DataReader& reader);

    int OnDocument(DataDocumentInfo&, int) override { return 0; }
    int OnElement(DataElementInfo& element, int depth) override;
    int OnElementData(DataElementData&, int) override { return 0; }
    int OnText(DataTextInfo&, int) override { return 0; }
    int OnAttribute(DataValue& value, int depth) override;

private:
    enum class Mode
    {
        None,
        Node,
        Block,
        Transition,
        PinGrowth,
        Base,
    };

    struct PendingNode
    {
        String name;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.5f;
        float width = 0.0f;
        float height = 0.0f;
        std::uint32_t colour = 0xff000000;
        std::int32_t ghostParent = -1;
        std::int32_t parentFolder = -1;
        std::int32_t shapeAnchor = -1;
        bool shortcut = false;
        bool isFolder = false;
        bool isShape = false;
        bool isLocked = false;
        bool isReference = false;
    };

    void ReadNodeValue(const DataValue& value);
    void MakeNode(const DataValue& guidValue);
    // The node of a "BLOCK_VIS" that brought no block.
    void FinishNode();
    void AddMadeNode(BlockVisualNode* made);
    void ReadBase(const DataValue& value);
    void ReadPinGrowth(const DataValue& value);
    void ReadTransition(const DataValue& value);
    BlockVisualNode* FileNode(std::int32_t index) const;

    BlockGraph& graph_;
    BlockGraph* globals_;
    std::int32_t firstIndex_ = 0;
    Mode mode_ = Mode::None;
    PendingNode pending_;
    bool nodeOpen_ = false;
    // The block that the current element's fields go to, or null.
    Block* block_ = nullptr;
    Block* base_ = nullptr;
    bool hasPinGrowth_ = false;
    std::int32_t source_ = -1;
    std::int32_t destination_ = -1;
};

// Applies one field attribute of a block; unknown names are ignored.
void ApplyBlockField(Block& block, const DataValue& value);
