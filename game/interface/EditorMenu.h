#pragma once

#include "game/interface/EditorMenuItem.h"
#include "game/interface/EditorWidget.h"

#include "core/String.h"

#include <cstdint>

// The editor's menu: the root's children as a column of rows, and the
// children of the open one as a second column to its right, level with its
// row.
class EditorMenu : public EditorWidget
{
public:
    // The child of item under the point, item's rows drawn at the menu's
    // position; null for none.
    EditorMenuItem* FindItemAt(const EditorMenuItem& item, float px, float py) const;
    // A root item under the point opens (and is returned); elsewhere a
    // point picks from the open submenu. A miss beside a closed menu shuts
    // the open item and returns it.
    EditorMenuItem* Pick(float px, float py);
    // The open submenu once an item of it is picked, else the root.
    void Scroll(std::int32_t delta);
    // item's children offset by (dx, dy) from the menu's position.
    void Draw(const EditorMenuItem& item, float dx, float dy) const;

    // A leaf at the root for group 0 or less, else in the group's submenu,
    // which is added under groupName the first time.
    void AddItem(std::int32_t group, const String& groupName, std::int32_t value, const String& name);
    // The root's submenu item of that group, or null.
    EditorMenuItem* FindSubmenu(std::int32_t group) const;
    bool IsOpen() const { return root.HasChildren(); }
    // A leaf is picked: an open root item without a submenu, or the open
    // item of the open submenu.
    bool HasPick() const { return PickedLeaf() != nullptr; }
    // The picked leaf's value; 0 without a pick.
    std::int32_t GetPickedValue() const;
    void Close() { root.Clear(); }

    EditorMenuItem root;

private:
    const EditorMenuItem* PickedLeaf() const;
};
