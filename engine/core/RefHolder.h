#pragma once

#include "core/RefCounted.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// One-word owning handle of a RefCounted object: it owns one reference to the
// object it holds, or holds nothing.
template <typename T>
class RefHolder
{
public:
    RefHolder() = default;
    RefHolder(std::nullptr_t) {}
    RefHolder(const RefHolder& other) : object_(other.object_) { AddRefTo(object_); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefHolder(const RefHolder<U>& other) : object_(other.Get())
    {
        AddRefTo(object_);
    }
    RefHolder(RefHolder&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefHolder() { Release(); }

    // Takes over the reference the caller already owns (a new object's first
    // one), adding none.
    static RefHolder Adopt(T* object)
    {
        RefHolder holder;
        holder.object_ = object;
        return holder;
    }

    RefHolder& operator=(const RefHolder& other)
    {
        if (this != &other)
            Assign(other.object_);
        return *this;
    }
    RefHolder& operator=(RefHolder&& other) noexcept
    {
        if (this != &other)
        {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            ReleaseObject(old);
        }
        return *this;
    }

    // Holds the object with a new reference, dropping the old one afterwards,
    // so assigning the object already held is safe.
    void Assign(T* object)
    {
        AddRefTo(object);
        ReleaseObject(std::exchange(object_, object));
    }
    // Holds the object with the reference the caller owns.
    void Reset(T* adopted) { ReleaseObject(std::exchange(object_, adopted)); }
    // Releases the held object and empties the holder.
    void Release() { ReleaseObject(std::exchange(object_, nullptr)); }
    // Gives up the reference to the caller without releasing it.
    T* Detach() { return std::exchange(object_, nullptr); }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefHolder& other) const { return object_ == other.object_; }

private:
    static void AddRefTo(T* object)
    {
        if (object != nullptr)
            object->AddRef();
    }
    static void ReleaseObject(T* object)
    {
        if (object != nullptr)
            object->Release();
    }

    T* object_ = nullptr;
};

// Releases every holder of [first, last) and leaves them empty.
template <typename T>
void ReleaseHolders(RefHolder<T>* first, RefHolder<T>* last)
{
    for (; first != last; ++first)
        first->Release();
}

// Assigns [first, last) onto the holders from destination on; returns the end
// of the destination range.
template <typename T>
RefHolder<T>* CopyHolders(const RefHolder<T>* first, const RefHolder<T>* last, RefHolder<T>* destination)
{
    for (; first != last; ++first, ++destination)
        *destination = *first;
    return destination;
}

// Removes [first, last) from the list, releasing the erased objects; returns
// the index of the first element after the removed range.
template <typename T>
std::size_t EraseHolders(std::vector<RefHolder<T>>& list, std::size_t first, std::size_t last)
{
    if (first >= last || last > list.size())
        return first;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(first), list.begin() + static_cast<std::ptrdiff_t>(last));
    return first;
}
