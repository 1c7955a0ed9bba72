/*
 * Keeps a two-column menu whose whole selection lives in the items' open pointers: root.open is
 * the opened root item, and that item's own open is the pick in its submenu. Pick sets these
 * pointers, while Scroll, Draw and PickedLeaf read them to choose a column, a colour or a value.
 * Drawing and hit testing must use the same submenu offset.
 */
#include "game/interface/EditorMenu.h"

#include "game/interface/EditorList.h"

#include "ui/Text2D.h"

EditorMenuItem* EditorMenu::FindItemAt(const EditorMenuItem& item, float px, float py) const
{
    // A miss gives index -1, which GetChild turns into null.
    return item.GetChild(EditorRows::FindRowAt(*this, item.GetChildCount(), item.top, px, py));
}

EditorMenuItem* EditorMenu::Pick(float px, float py)
{
    if (EditorMenuItem* hit = FindItemAt(root, px, py))
    {
        // Forgets the pick in the item opened before, so a submenu starts without a pick when it
        // is opened again.
        if (root.open)
            root.open->open = nullptr;
        root.open = hit;
        return hit;
    }
    EditorMenuItem* opened = root.open;
    if (!opened || !opened->HasChildren())
    {
        root.open = nullptr;
        return opened;
    }
    // The submenu lies one column to the right, level with its item's row.
    const std::int32_t index = root.IndexOf(opened);
    // Shifts the point back into the menu's own column: for item 5 with root.top 2 the row is 3,
    // so w comes off px and three row heights off py. Draw adds the same offsets.
    const std::int32_t row = (index < 0 ? 0 : index) - root.top;
    EditorMenuItem* picked = FindItemAt(*opened, px - w, py - static_cast<float>(row) * rowHeight);
    // A miss beside an open submenu returns null but keeps the earlier pick.
    if (picked)
        opened->open = picked;
    return picked;
}

void EditorMenu::Scroll(std::int32_t delta)
{
    EditorMenuItem* opened = root.open;
    EditorMenuItem& scrolled = opened && opened->HasChildren() && opened->open ? *opened : root;
    EditorRows::Scroll(scrolled.GetChildCount(), scrolled.top, delta);
}

void EditorMenu::Draw(const EditorMenuItem& item, float dx, float dy) const
{
    if (!item.HasChildren())
        return;
    PrepareDrawing();
    EditorRows::Draw(*this, item.GetChildCount(), item.top, dx, dy,
                     [this, &item, dx, dy](std::int32_t index, std::int32_t row, float rowX, float rowY) {
                         const EditorMenuItem& child = *item.GetChild(index);
                         if (&child != item.open)
                         {
                             EditorRows::DrawRow(*this, rowX, rowY, child.name.CStr(), child.HasChildren());
                             return;
                         }
                         // The submenu goes beneath the open row's own drawing.
                         if (child.HasChildren())
                             Draw(child, dx + w, dy + static_cast<float>(row) * rowHeight);
                         if (font)
                             font->SetColor(kOpenColour);
                         // The font keeps its colour between rows, so it is set back after this
                         // one.
                         EditorRows::DrawRow(*this, rowX, rowY, child.name.CStr(), child.HasChildren());
                         if (font)
                             font->SetColor(kTextColour);
                     });
}

void EditorMenu::AddItem(std::int32_t group, const String& groupName, std::int32_t value, const String& name)
{
    EditorMenuItem* parent = &root;
    if (group > 0)
    {
        parent = FindSubmenu(group);
        if (parent == nullptr)
        {
            parent = root.AddChild(std::make_unique<EditorMenuItem>(groupName));
            parent->group = group;
        }
    }
    // The new leaf goes in at once, which matters for a new group: FindSubmenu passes over items
    // without children.
    parent->AddChild(std::make_unique<EditorMenuItem>(name))->value = value;
}

EditorMenuItem* EditorMenu::FindSubmenu(std::int32_t group) const
{
    for (const std::unique_ptr<EditorMenuItem>& child : root.children)
    {
        if (child->HasChildren() && child->group == group)
            return child.get();
    }
    return nullptr;
}

const EditorMenuItem* EditorMenu::PickedLeaf() const
{
    const EditorMenuItem* opened = root.open;
    if (opened == nullptr)
        return nullptr;
    // An open submenu with nothing picked in it gives null.
    return opened->HasChildren() ? opened->open : opened;
}

std::int32_t EditorMenu::GetPickedValue() const
{
    const EditorMenuItem* leaf = PickedLeaf();
    return leaf != nullptr ? leaf->value : 0;
}
