/*
 * Keeps an owned, ordered list of children and passes work down to them. Drawing, updating and
 * layout act on the window first and then on its children from first to last, while pointer steps
 * and hit tests run from last to first, so that the child drawn on top is asked first. A gadget
 * belongs to the window from AddChild until it is destroyed. Destroying clears the GUI manager's
 * focus before deleting, because the test for it needs the gadgets and their parent links intact.
 */
#include "ui/GadgetWindow.h"

#include "ui/GuiManager.h"

#include <cstring>
#include <utility>

GadgetWindow::GadgetWindow(std::intptr_t id, const char* name, float centreX, float centreY, float width,
                           float height)
    : Gadget(id, name, centreX, centreY, width, height, nullptr, 255)
{
}

GadgetWindow::~GadgetWindow()
{
    DestroyChildren();
}

void GadgetWindow::DeleteGadget(Gadget* gadget)
{
    // A focus anywhere inside goes with it, not only a focus on gadget.
    GuiManager* manager = GuiManager::Existing();
    if (manager != nullptr && manager->GetFocus() != nullptr && manager->GetFocus()->IsWithin(*gadget))
        manager->SetFocus(nullptr);
    delete gadget;
}

bool GadgetWindow::OnPointer(const GadgetPointer& pointer, bool consumed)
{
    // A child still gets the step after another has consumed it, with consumed telling it so.
    // Disabled or hidden children are passed over, and with them whatever they hold.
    if (IsEnabled() && !IsHidden())
        for (auto child = children_.rbegin(); child != children_.rend(); ++child)
            if ((*child)->IsEnabled() && !(*child)->IsHidden())
                consumed = (*child)->OnPointer(pointer, consumed);
    return Gadget::OnPointer(pointer, consumed);
}

void GadgetWindow::Draw()
{
    if (IsHidden())
        return;
    Gadget::Draw();
    for (Gadget* child : children_)
        child->Draw();
}

void GadgetWindow::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (IsHidden())
        return;
    Gadget::DrawInState(gadget, state);
    for (Gadget* child : children_)
        child->DrawInState(gadget, state);
}

void GadgetWindow::Update(float seconds)
{
    Gadget::Update(seconds);
    for (Gadget* child : children_)
        child->Update(seconds);
}

std::int32_t GadgetWindow::SetParent(GadgetWindow* window)
{
    const std::int32_t result = Gadget::SetParent(window);
    // Giving the children the same parent again runs SetParent through the whole tree below, once
    // this window's own link is set.
    for (Gadget* child : children_)
        child->SetParent(this);
    return result;
}

void GadgetWindow::SetSize(float width, float height)
{
    // Read before the base call changes it. The children get the difference, so going from 0.4 to
    // 0.5 passes on 0.1, measured from the size the window really took.
    const float oldWidth = GetLocalRect().Width();
    const float oldHeight = GetLocalRect().Height();
    Gadget::SetSize(width, height);
    for (Gadget* child : children_)
        child->ApplyParentResize(GetLocalRect().Width() - oldWidth, GetLocalRect().Height() - oldHeight);
}

void GadgetWindow::UpdateRect()
{
    Gadget::UpdateRect();
    for (Gadget* child : children_)
        child->UpdateRect();
}

void GadgetWindow::UpdateAnchorMargins()
{
    Gadget::UpdateAnchorMargins();
    for (Gadget* child : children_)
        child->UpdateAnchorMargins();
}

bool GadgetWindow::AddChild(Gadget* gadget)
{
    if (gadget == nullptr || gadget->GetTypeId() == kScreenTypeId)
        return false;
    // From here on the window deletes gadget; a refused one stays with the caller. The list is not
    // searched, so gadget must not be in a window already.
    children_.push_back(gadget);
    gadget->SetParent(this);
    return true;
}

std::int32_t GadgetWindow::DestroyChild(Gadget* gadget, bool recursive)
{
    for (auto child = children_.begin(); child != children_.end(); ++child)
    {
        // Searches a child window's tree before comparing the child itself. gadget is compared by
        // address and used only once found, so null gives 0.
        if (recursive && (*child)->GetTypeId() == kWindowTypeId &&
            static_cast<GadgetWindow*>(*child)->DestroyChild(gadget, true) != 0)
            return 1;
        if (*child == gadget)
        {
            // Taken out first, so that the list does not hold a deleted gadget. The walk has to
            // end here, as erasing invalidates the iterator.
            children_.erase(child);
            DeleteGadget(gadget);
            return 1;
        }
    }
    return 0;
}

void GadgetWindow::DestroyChildren()
{
    // A focus anywhere below goes with them, found while every parent link
    // still holds.
    GuiManager* manager = GuiManager::Existing();
    const Gadget* focus = manager != nullptr ? manager->GetFocus() : nullptr;
    if (focus != nullptr && focus != this && focus->IsWithin(*this))
        manager->SetFocus(nullptr);
    // Trees built in code may be deeper than the call stack: every gadget
    // below, each after its parent, taken out of its window; then deleted
    // from the last, so that each goes before its parent and no window has
    // a child left to delete.
    std::vector<Gadget*> below = std::exchange(children_, {});
    // below grows while it is walked, so an index is used: inserting may move the elements. For
    // children A and B with C inside A, the list becomes A, B, C and deletion goes C, B, A.
    for (std::size_t i = 0; i < below.size(); ++i)
    {
        if (auto* window = dynamic_cast<GadgetWindow*>(below[i]))
        {
            std::vector<Gadget*> grandchildren = std::exchange(window->children_, {});
            below.insert(below.end(), grandchildren.begin(), grandchildren.end());
        }
    }
    for (auto gadget = below.rbegin(); gadget != below.rend(); ++gadget)
        delete *gadget;
}

Gadget* GadgetWindow::GetChild(std::int32_t index) const
{
    return index >= 0 && index < GetChildCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t GadgetWindow::IndexOfChild(const Gadget* gadget) const
{
    for (std::size_t index = 0; index < children_.size(); ++index)
        if (children_[index] == gadget)
            return static_cast<std::int32_t>(index);
    return -1;
}

Gadget* GadgetWindow::FindChildByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (Gadget* child : children_)
        if (std::strcmp(child->GetLabel().GetName(), name) == 0)
            return child;
    return nullptr;
}

GadgetWindow* GadgetWindow::FindChildWindow(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (Gadget* child : children_)
        if (child->GetTypeId() == kWindowTypeId && std::strcmp(child->GetLabel().GetName(), name) == 0)
            return static_cast<GadgetWindow*>(child);
    return nullptr;
}

Gadget* GadgetWindow::GetNextChild(const Gadget* gadget) const
{
    if (children_.empty() || gadget == nullptr)
        return nullptr;
    const std::int32_t index = IndexOfChild(gadget);
    if (index < 0)
        return children_.front();
    // The remainder wraps the last child to the first: with three children, index 2 gives 3 % 3 =
    // 0. An only child gets itself back.
    return children_[static_cast<std::size_t>(index + 1) % children_.size()];
}

Gadget* GadgetWindow::GetPreviousChild(const Gadget* gadget) const
{
    if (children_.empty() || gadget == nullptr)
        return nullptr;
    const std::int32_t index = IndexOfChild(gadget);
    if (index < 0)
        return children_.front();
    return index == 0 ? children_.back() : children_[static_cast<std::size_t>(index - 1)];
}

void GadgetWindow::SwapChildWithNext(std::int32_t index)
{
    if (index < 0 || index + 1 >= GetChildCount())
        return;
    std::swap(children_[static_cast<std::size_t>(index)], children_[static_cast<std::size_t>(index) + 1]);
}

Gadget* GadgetWindow::HitTest(float x, float y)
{
    if (!IsEnabled() || IsHidden())
        return nullptr;
    for (auto child = children_.rbegin(); child != children_.rend(); ++child)
    {
        // A child window is asked before its own rectangle is tested, so its children can be hit
        // even where they reach outside it. It checks its own enabled and hidden state.
        if ((*child)->GetTypeId() == kWindowTypeId)
            if (Gadget* hit = static_cast<GadgetWindow*>(*child)->HitTest(x, y))
                return hit;
        if (!(*child)->IsEnabled() || (*child)->IsHidden())
            continue;
        if ((*child)->GetRect().Contains(x, y))
            return *child;
    }
    return GetRect().Contains(x, y) ? this : nullptr;
}

void GadgetWindow::AddChildrenPointerListener(EventListener* listener)
{
    // Reaches only the direct children held now; later ones, and those inside child windows, are
    // left out.
    for (Gadget* child : children_)
        child->PointerEvents().AddListener(listener);
}

void GadgetWindow::AddChildrenKeyListener(EventListener* listener)
{
    for (Gadget* child : children_)
        child->KeyEvents().AddListener(listener);
}
