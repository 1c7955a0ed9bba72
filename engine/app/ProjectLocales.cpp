/*
 * Stores each locale once and lists it in two orders. The map owns the objects, while both vectors
 * hold plain pointers to them, so the three containers have to change together in Add. Prefer
 * reorders only preferred_, which leaves the order seen through Get untouched.
 */
#include "app/ProjectLocales.h"

#include "app/ProcessInstance.h"

#include <algorithm>

namespace
{
    std::string Key(const String& name)
    {
        return std::string(name.CStr(), name.Length());
    }
}

ProjectLocales* ProjectLocales::Instance()
{
    return ProcessInstance<ProjectLocales>::Get();
}

void ProjectLocales::DeleteInstance()
{
    ProcessInstance<ProjectLocales>::Delete();
}

bool ProjectLocales::Add(const String& name, const String& definitionFile)
{
    if (name.IsEmpty() || definitionFile.IsEmpty())
        return false;
    // Indexing the map inserts an empty slot for a new name, so a filled one means the name was
    // added before.
    std::unique_ptr<Locale>& slot = byName_[Key(name)];
    if (slot)
        return false;
    slot = std::make_unique<Locale>(Locale{name, definitionFile});
    inOrder_.push_back(slot.get());
    preferred_.push_back(slot.get());
    return true;
}

const Locale* ProjectLocales::Get(std::size_t index) const
{
    return index < inOrder_.size() ? inOrder_[index] : nullptr;
}

const Locale* ProjectLocales::Find(const String& name) const
{
    const auto found = byName_.find(Key(name));
    return found != byName_.end() ? found->second.get() : nullptr;
}

const Locale* ProjectLocales::GetPreferred(std::size_t index) const
{
    return index < preferred_.size() ? preferred_[index] : nullptr;
}

bool ProjectLocales::Prefer(const String& name)
{
    if (name.IsEmpty())
        return true;
    const Locale* locale = Find(name);
    if (locale == nullptr)
        return false;
    const auto at = std::find(preferred_.begin(), preferred_.end(), locale);
    // With the order A, B, C, preferring C gives C, A, B. The search succeeds because Add puts
    // each locale in this list too.
    std::rotate(preferred_.begin(), at, at + 1);
    return true;
}
