/*
 * Owns a tree of menu entries, each holding its children by unique_ptr.
 */
#include "game/interface/EditorMenuItem.h"

EditorMenuItem* EditorMenuItem::AddChild(std::unique_ptr<EditorMenuItem> child)
{
    children.push_back(std::move(child));
    // The pointer outlives later additions, since the vector moves only the owning pointers, not
    // the items.
    return children.back().get();
}

EditorMenuItem* EditorMenuItem::GetChild(std::int32_t index) const
{
    return index >= 0 && index < GetChildCount() ? children[static_cast<std::size_t>(index)].get() : nullptr;
}

std::int32_t EditorMenuItem::IndexOf(const EditorMenuItem* child) const
{
    for (std::size_t index = 0; index < children.size(); ++index)
    {
        if (children[index].get() == child)
            return static_cast<std::int32_t>(index);
    }
    return -1;
}

void EditorMenuItem::Clear()
{
    // Would dangle once the children are destroyed.
    open = nullptr;
    top = 0;
    children.clear();
}
