#include "core/DataElementReader.h"

#include "core/DataElementInfo.h"

#include <cstring>

DataElementReader::DataElementReader(DataReader& reader)
    : reader_(reader), depth_(reader.GetDepth()), hasNode_(reader.GetName() != nullptr)
{
}

bool DataElementReader::Next()
{
    hasNode_ = hasNode_ && reader_.Next();
    return BelongsHere();
}

bool DataElementReader::Resume(const DataElementReader& child)
{
    hasNode_ = hasNode_ && child.hasNode_;
    return BelongsHere();
}

// An element's attributes come at its own depth and its children one level
// deeper; the end of an element is reported at its parent's depth, so the
// end of one of its children sits at the element's depth. A node above the
// element, or another element starting at its depth, is outside it.
bool DataElementReader::BelongsHere() const
{
    if (!hasNode_)
        return false;
    const int depth = reader_.GetDepth();
    if (depth < depth_)
        return false;
    const std::uint32_t type = reader_.GetNodeType();
    return depth > depth_ || (type != DataPullNode::kElement && type != DataPullNode::kDocument);
}

bool DataElementReader::OnAttribute() const
{
    return hasNode_ && reader_.GetNodeType() == DataPullNode::kAttribute && reader_.GetDepth() == depth_;
}

bool DataElementReader::OnChild(const char* name) const
{
    return hasNode_ && reader_.GetNodeType() == DataPullNode::kElement && reader_.GetDepth() == depth_ + 1 &&
           DataNameIs(GetName(), name);
}

bool DataNameIs(const String& name, const char* text)
{
    return name.Length() == std::strlen(text) && std::memcmp(name.CStr(), text, name.Length()) == 0;
}
