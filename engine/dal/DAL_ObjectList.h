#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The device's live objects of one kind, in creation order, under the device
// lock. The list holds no reference: objects join at creation and leave in
// their destructors.
template <typename T>
class DAL_ObjectList
{
public:
    using Destroyer = void (*)(T* object);

    explicit DAL_ObjectList(CriticalSection& lock) : lock_(lock) {}
    DAL_ObjectList(const DAL_ObjectList&) = delete;
    DAL_ObjectList& operator=(const DAL_ObjectList&) = delete;

    void Add(T* object)
    {
        CriticalSectionGuard guard(lock_);
        objects_.push_back(object);
    }

    // Removes the first entry equal to the object, keeping the order of the
    // others; false when it was not listed.
    bool Remove(T* object)
    {
        CriticalSectionGuard guard(lock_);
        const auto found = std::find(objects_.begin(), objects_.end(), object);
        if (found == objects_.end())
            return false;
        objects_.erase(found);
        return true;
    }

    // The first listed object with the key, with one more reference. An
    // object whose count already fell to 0 is being destroyed on another
    // thread and is passed over.
    template <typename Key>
    RefHolder<T> FindByKey(const Key& key) const
    {
        CriticalSectionGuard guard(lock_);
        for (T* object : objects_)
        {
            if (object->GetKey() == key && object->TryAddRef())
                return RefHolder<T>::Adopt(object);
        }
        return RefHolder<T>();
    }

    // The object under the key as FindByKey gives it, else a new one from
    // construct(), listed before the lock is left.
    template <typename Key, typename Construct>
    RefHolder<T> FindOrAdd(const Key& key, Construct&& construct)
    {
        CriticalSectionGuard guard(lock_);
        RefHolder<T> found = FindByKey(key);
        if (found)
            return found;
        T* object = construct();
        objects_.push_back(object);
        return RefHolder<T>::Adopt(object);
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

    // Destroys the first entry until none is left, whatever references
    // remain (device shutdown); each destructor takes its object off the
    // list. The lock is not held while an object is destroyed.
    void DestroyAll(Destroyer destroy)
    {
        for (;;)
        {
            T* first = nullptr;
            {
                CriticalSectionGuard guard(lock_);
                if (objects_.empty())
                    return;
                first = objects_.front();
            }
            destroy(first);
        }
    }

    // The same through the objects' own Destroy, under the lock.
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
