#pragma once

#include "ui/Gadget.h"

#include <vector>

class EventListener;

// A gadget that owns an ordered list of children and passes pointer steps,
// drawing, updates and layout on to them. Earlier children draw first and
// are hit-tested last.
class GadgetWindow : public Gadget
{
public:
    static constexpr std::int32_t kScreenTypeId = 1;
    static constexpr std::int32_t kWindowTypeId = 2;

    GadgetWindow(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height);
    ~GadgetWindow() override;

    const char* GetClassName() const override { return "GadgetWindow"; }
    std::int32_t GetTypeId() const override { return kWindowTypeId; }
    bool OnPointer(const GadgetPointer& pointer, bool consumed) override;
    void Draw() override;
    void DrawInState(const Gadget* gadget, std::int32_t state) override;
    void Update(float seconds) override;
    std::int32_t SetParent(GadgetWindow* window) override;
    void SetSize(float width, float height) override;
    void UpdateRect() override;
    void UpdateAnchorMargins() override;

    // Takes gadget; refuses null and screens.
    bool AddChild(Gadget* gadget);
    // Deletes gadget when it is a child (or, with recursive, inside a child
    // window); 1 when it was found.
    std::int32_t DestroyChild(Gadget* gadget, bool recursive);
    void DestroyChildren();
    std::int32_t GetChildCount() const { return static_cast<std::int32_t>(children_.size()); }
    Gadget* GetChild(std::int32_t index) const;
    std::int32_t IndexOfChild(const Gadget* gadget) const;
    Gadget* FindChildByName(const char* name) const;
    GadgetWindow* FindChildWindow(const char* name) const;
    // Wrapping; a gadget that is no child gives the first child.
    Gadget* GetNextChild(const Gadget* gadget) const;
    Gadget* GetPreviousChild(const Gadget* gadget) const;
    // The child at index + 1 moves to index; out of range does nothing.
    void SwapChildWithNext(std::int32_t index);
    // The frontmost enabled, shown gadget under the point, or null.
    Gadget* HitTest(float x, float y);
    void AddChildrenPointerListener(EventListener* listener);
    void AddChildrenKeyListener(EventListener* listener);

private:
    // Clears the manager's focus when it lies inside gadget, then deletes it.
    static void DeleteGadget(Gadget* gadget);

    std::vector<Gadget*> children_;
};

// A window the GUI manager lists as a screen or stacks as a modal.
class GadgetScreen : public GadgetWindow
{
public:
    GadgetScreen(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height)
        : GadgetWindow(id, name, centreX, centreY, width, height)
    {
    }

    const char* GetClassName() const override { return "GadgetScreen"; }
    std::int32_t GetTypeId() const override { return kScreenTypeId; }
};
