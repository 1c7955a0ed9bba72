#pragma once

#include "core/CriticalSection.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The device's live objects of one kind, in creation order, under the device
// lock. Objects join at creation and leave in their destructors.
template <typename T>
class DAL_GLSL_ObjectList
{
public:
    explicit DAL_GLSL_ObjectList(CriticalSection& lock) : lock_(lock) {}

    void Add(T* object)
    {
        CriticalSectionGuard guard(lock_);
        objects_.push_back(object);
    }
    void Remove(T* object)
    {
        CriticalSectionGuard guard(lock_);
        const auto found = std::find(objects_.begin(), objects_.end(), object);
        if (found != objects_.end())
            objects_.erase(found);
    }
    std::size_t Count() const
    {
        CriticalSectionGuard guard(lock_);
        return objects_.size();
    }
    // The visitor runs under the lock, which is re-entrant.
    template <typename Visitor>
    void ForEach(Visitor&& visit)
    {
        CriticalSectionGuard guard(lock_);
        for (T* object : objects_)
            visit(*object);
    }
    // The first object the predicate accepts, or null; the caller holds the
    // lock for as long as it uses the answer.
    template <typename Predicate>
    T* FindIf(Predicate&& accept)
    {
        const auto found = std::find_if(objects_.begin(), objects_.end(), [&](T* object) { return accept(*object); });
        return found != objects_.end() ? *found : nullptr;
    }
    // Destroys every object whatever references remain (device shutdown);
    // each destructor takes its object off the list.
    void DestroyAll()
    {
        CriticalSectionGuard guard(lock_);
        while (!objects_.empty())
        {
            T* first = objects_.front();
            first->Destroy();
            if (!objects_.empty() && objects_.front() == first)
                objects_.erase(objects_.begin());
        }
    }

private:
    CriticalSection& lock_;
    std::vector<T*> objects_;
};
