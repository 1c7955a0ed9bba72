#include "app/ProjectLocales.h"

#include "app/ProcessInstance.h"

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
    std::unique_ptr<Locale>& slot = byName_[Key(name)];
    if (slot)
        return false;
    slot = std::make_unique<Locale>(Locale{name, definitionFile});
    inOrder_.push_back(slot.get());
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
