#pragma once

#include "core/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Vector of owned object pointers: the vector deletes its elements. T needs a
// virtual destructor when the elements are of derived types.
template <typename T>
class PtrVector
{
public:
    PtrVector() = default;
    PtrVector(const PtrVector&) = delete;
    PtrVector& operator=(const PtrVector&) = delete;
    PtrVector(PtrVector&& other) noexcept
        : begin_(std::exchange(other.begin_, nullptr)), count_(std::exchange(other.count_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {
    }
    ~PtrVector()
    {
        Clear();
        MemoryManager::Free(begin_);
    }

    std::uint32_t Count() const { return count_; }
    T* operator[](std::uint32_t index) const { return begin_[index]; }

    // Takes ownership in every case: when no room can be had the element is
    // deleted and false returned, so a caller never leaks it.
    bool PushBack(T* element)
    {
        if (count_ == capacity_ && !Grow())
        {
            delete element;
            return false;
        }
        begin_[count_++] = element;
        return true;
    }

    // Deletes the element and closes the gap; false for an index past the end.
    bool RemoveAt(std::uint32_t index)
    {
        if (index >= count_)
            return false;
        delete begin_[index];
        std::memmove(begin_ + index, begin_ + index + 1, (count_ - index - 1) * sizeof(T*));
        --count_;
        return true;
    }

    void Clear()
    {
        for (std::uint32_t i = 0; i < count_; ++i)
            delete begin_[i];
        count_ = 0;
    }

private:
    bool Grow()
    {
        const std::uint32_t capacity = capacity_ ? capacity_ * 2 : 4;
        if (capacity < capacity_)
            return false;
        void* grown = MemoryManager::Realloc(begin_, static_cast<std::size_t>(capacity) * sizeof(T*));
        if (!grown)
            return false;
        begin_ = static_cast<T**>(grown);
        capacity_ = capacity;
        return true;
    }

    T** begin_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
};
