/*
 * Adds and removes children through DataNode while hasHeader_ tracks whether a header is present,
 * which keeps the document to one header at a time.
 */
#include "core/DataDocument.h"

bool DataDocument::AppendChild(DataNode* child)
{
    if (child == nullptr || child->GetType() == DataNodeType::kDocument || child->GetType() == DataNodeType::kElement)
        return false;
    const bool isHeader = child->GetType() == DataNodeType::kHeader;
    if (isHeader && hasHeader_)
        return false;
    if (!DataNode::AppendChild(child))
        return false;
    if (isHeader)
        hasHeader_ = true;
    return true;
}

bool DataDocument::RemoveChild(DataNode* child)
{
    if (child == nullptr || child->GetType() == DataNodeType::kDocument)
        return false;
    if (!DataNode::RemoveChild(child))
        return false;
    // The flag is cleared only after a successful removal, so another header can then be appended.
    if (child->GetType() == DataNodeType::kHeader)
        hasHeader_ = false;
    return true;
}
