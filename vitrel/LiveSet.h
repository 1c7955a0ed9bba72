#pragma once

#include <set>

namespace vitrel {

// The handles of one kind that are alive, so that a stale or unknown
// handle from a caller is refused before it is dereferenced. Like the
// rest of the library it takes no lock.
template <class T>
class LiveSet {
 public:
  void Add(T* object) { objects_.insert(object); }
  void Remove(T* object) { objects_.erase(object); }
  // Null for a handle that is not alive.
  T* Find(const void* handle) const {
    const auto found = objects_.find(static_cast<T*>(const_cast<void*>(handle)));
    return found != objects_.end() ? *found : nullptr;
  }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (T* object : objects_) {
      visit(*object);
    }
  }

 private:
  std::set<T*> objects_;
};

}  // namespace vitrel
