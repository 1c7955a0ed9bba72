#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Intrusive list of pool pages. A page knows the list that holds it, so the
// pools can move pages between their full, partial and empty lists in
// constant time. Page types provide the members previous, next and list.
template <typename Page>
class PageList
{
public:
    Page* First() const { return first_; }
    std::uint32_t Count() const { return count_; }

    void PushBack(Page* page)
    {
        page->previous = last_;
        page->next = nullptr;
        if (last_ != nullptr)
            last_->next = page;
        else
            first_ = page;
        last_ = page;
        page->list = this;
        ++count_;
    }

    void Remove(Page* page)
    {
        if (page->previous != nullptr)
            page->previous->next = page->next;
        else
            first_ = page->next;
        if (page->next != nullptr)
            page->next->previous = page->previous;
        else
            last_ = page->previous;
        page->previous = page->next = nullptr;
        page->list = nullptr;
        --count_;
    }

    // Moves a page from whatever list holds it to the end of this one.
    void TakeFromItsList(Page* page)
    {
        if (page->list != nullptr)
            page->list->Remove(page);
        PushBack(page);
    }

    // The page whose memory holds the address, or null.
    Page* FindContaining(const void* address) const
    {
        for (Page* page = first_; page != nullptr; page = page->next)
        {
            if (page->Contains(address))
                return page;
        }
        return nullptr;
    }

private:
    Page* first_ = nullptr;
    Page* last_ = nullptr;
    std::uint32_t count_ = 0;
};

// Page pointers by index; a removed page leaves a null slot that the next
// new page takes.
template <typename Page>
class PageTable
{
public:
    std::uint32_t TakeSlot()
    {
        for (std::size_t i = 0; i < slots_.size(); ++i)
        {
            if (slots_[i] == nullptr)
                return static_cast<std::uint32_t>(i);
        }
        slots_.push_back(nullptr);
        return static_cast<std::uint32_t>(slots_.size() - 1);
    }

    void Set(std::uint32_t index, Page* page) { slots_[index] = page; }

    void Clear()
    {
        slots_.clear();
        slots_.shrink_to_fit();
    }

private:
    std::vector<Page*> slots_;
};
