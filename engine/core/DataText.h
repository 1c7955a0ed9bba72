#pragma once

#include "core/DataNode.h"

// A text node; the text is the node's name.
class DataText : public DataNode
{
public:
    explicit DataText(const char* text) : DataNode(DataNodeType::kText, text) {}
};
