#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// An ordered list of owned interface elements (windows, buttons) with the
// look-ups and changes every kind shares. "First" is the first in list
// order; a miss returns null or changes nothing.
template <typename Element>
class InterfaceElementList
{
public:
    void Add(std::unique_ptr<Element> element) { elements_.push_back(std::move(element)); }
    Element* Find(std::int32_t id) const
    {
        for (const auto& element : elements_)
        {
            if (element->ID == id)
                return element.get();
        }
        return nullptr;
    }
    void Hide(std::int32_t id)
    {
        if (Element* element = Find(id))
            element->Hide();
    }
    void Show(std::int32_t id)
    {
        if (Element* element = Find(id))
            element->Show();
    }
    void HideAll()
    {
        for (const auto& element : elements_)
            element->Hide();
    }
    void ShowAll()
    {
        for (const auto& element : elements_)
            element->Show();
    }
    void MoveAll(float dx, float dy)
    {
        for (const auto& element : elements_)
        {
            element->x += dx;
            element->y += dy;
        }
    }
    // The first shown element whose rectangle holds the point, edges
    // included.
    Element* FindAt(float x, float y) const
    {
        for (const auto& element : elements_)
        {
            if (element->shown && x >= element->x && x <= element->x + element->w && y >= element->y &&
                y <= element->y + element->h)
                return element.get();
        }
        return nullptr;
    }
    void DeleteAll() { elements_.clear(); }
    std::size_t GetCount() const { return elements_.size(); }
    // Null past the count.
    Element* GetAt(std::size_t index) const { return index < elements_.size() ? elements_[index].get() : nullptr; }

protected:
    std::vector<std::unique_ptr<Element>> elements_;
};
