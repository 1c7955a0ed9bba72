#pragma once

#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// An entry of the editor's menu and, through its children, the submenu it
// opens.
class EditorMenuItem
{
public:
    EditorMenuItem() = default;
    explicit EditorMenuItem(const String& itemName) : name(itemName) {}

    EditorMenuItem* AddChild(std::unique_ptr<EditorMenuItem> child);
    std::int32_t GetChildCount() const { return static_cast<std::int32_t>(children.size()); }
    bool HasChildren() const { return !children.empty(); }
    // Null past the count.
    EditorMenuItem* GetChild(std::int32_t index) const;
    // The child's index, or -1.
    std::int32_t IndexOf(const EditorMenuItem* child) const;
    // Destroys the children with their own submenus.
    void Clear();

    String name;
    std::vector<std::unique_ptr<EditorMenuItem>> children;
    // The first child shown.
    std::int32_t top = 0;
    // The child that is open or picked; not owned apart from children.
    EditorMenuItem* open = nullptr;
    // What the editor gives the item when it builds the menu.
    std::int32_t value = 0;
    std::int32_t group = 0;
};
