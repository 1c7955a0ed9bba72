/*
 * Holds loaded templates in a map keyed by the path they were loaded with, and makes instances
 * from them while counting references. Loading looks the path up first and reads a file only for a
 * new one. Creation by path or by machine name ends in CreateIn, which raises the count; a
 * template lowers it again through ReleaseInstance, by machine name, when its instances end. One
 * global manager is made on demand, and its pointer and map have to stay usable until the last
 * instance is gone.
 */
#include "script/StateMachineManager.h"

#include "script/ExpressionParser.h"
#include "script/MachineList.h"
#include "script/StateMachineTemplate.h"

namespace
{
    StateMachineManager* g_stateMachineManager = nullptr;

    // Deletes a manager still alive at exit.
    struct StateMachineManagerExitHolder
    {
        // After an earlier teardown the pointer is null, and deleting null does nothing.
        ~StateMachineManagerExitHolder() { DestroyStateMachineManager(); }
    } s_stateMachineManagerExitHolder;

    char LowerAscii(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    // Neither text may be null. The loop stops at the end of the shorter text, so the last
    // comparison tells "idle" from "idle2": a terminator against '2'.
    bool EqualsIgnoringCase(const char* left, const char* right)
    {
        for (; *left && *right; ++left, ++right)
        {
            if (LowerAscii(*left) != LowerAscii(*right))
                return false;
        }
        return *left == *right;
    }

    bool IsEmpty(const char* text)
    {
        return !text || !*text;
    }
}

StateMachineManager::StateMachineManager()
    : reader_([](StateMachineTemplate& machine, const char* path, bool isDefinitions) {
          return isDefinitions ? machine.LoadDefinitions(path) : machine.Load(path);
      })
{
}

StateMachineManager::~StateMachineManager()
{
    UnloadAll();
    // Comes after the templates, so that none held here outlives the parser.
    DestroyExpressionParser();
}

StateMachineTemplate* StateMachineManager::LoadTemplate(const char* path, bool isDefinitions)
{
    if (IsEmpty(path))
        return nullptr;
    // A path already held gives its template whatever isDefinitions says. This check also keeps
    // two keys from differing only in ASCII case.
    if (Entry* entry = FindTemplate(path))
        return entry->machine.get();
    auto machine = std::make_unique<StateMachineTemplate>(false);
    if (!reader_ || !reader_(*machine, path, isDefinitions))
        return nullptr;
    // Reached only after a successful read, so a failed load leaves no entry behind.
    Entry& entry = entries_[path];
    entry.machine = std::move(machine);
    entry.references = 0;
    return entry.machine.get();
}

std::uint32_t StateMachineManager::LoadMachineList(const char* file, const char* folder)
{
    std::uint32_t loaded = 0;
    // A path that fails does not stop the rest, and a path listed twice counts twice.
    for (const std::string& path : MachineList::ReadPaths(file, folder))
    {
        if (LoadTemplate(path.c_str(), false))
            ++loaded;
    }
    return loaded;
}

StateMachineManager::Entry* StateMachineManager::FindTemplate(const char* path)
{
    if (IsEmpty(path))
        return nullptr;
    // The map orders its keys by exact characters, so a search that ignores case has to walk them.
    for (auto& [held, entry] : entries_)
    {
        if (EqualsIgnoringCase(held.c_str(), path))
            return &entry;
    }
    return nullptr;
}

StateMachineManager::Entry* StateMachineManager::FindTemplateByName(const char* name)
{
    const auto found = FindByName(name);
    return found != entries_.end() ? &found->second : nullptr;
}

StateMachineManager::Entries::iterator StateMachineManager::FindByName(const char* name)
{
    if (IsEmpty(name))
        return entries_.end();
    // When templates share a machine name, the first in path order answers.
    for (auto held = entries_.begin(); held != entries_.end(); ++held)
    {
        if (EqualsIgnoringCase(held->second.machine->GetTextId(), name))
            return held;
    }
    return entries_.end();
}

StateMachineInstance* StateMachineManager::CreateInstance(std::int32_t ownerId, const char* path)
{
    // Nothing is loaded here: a path that is not held, the default included, gives null.
    return CreateIn(FindTemplate(IsEmpty(path) ? kDefaultPath : path), ownerId);
}

StateMachineInstance* StateMachineManager::CreateInstanceByName(std::int32_t ownerId, const char* name)
{
    return CreateIn(FindTemplateByName(IsEmpty(name) ? kDefaultMachine : name), ownerId);
}

StateMachineInstance* StateMachineManager::CreateIn(Entry* entry, std::int32_t ownerId)
{
    if (!entry)
        return nullptr;
    // A refused instance takes no reference, or its template could never be
    // unloaded.
    StateMachineInstance* instance = entry->machine->CreateInstance(ownerId);
    if (instance)
        ++entry->references;
    return instance;
}

bool StateMachineManager::ReleaseInstance(const char* name)
{
    // Unlike in creation, null or "" stands for no default and finds nothing.
    Entry* entry = FindTemplateByName(name);
    if (!entry)
        return false;
    --entry->references;
    return true;
}

StateMachineTemplate* StateMachineManager::Reload(const char* name)
{
    ReleaseInstance(name);
    const auto found = FindByName(name);
    if (found == entries_.end())
        return nullptr;
    // The key dies with the entry, so the path is copied first. The entry has to be gone before
    // LoadTemplate, which would otherwise find and return the old template.
    const std::string path = found->first;
    found->second.machine->DeleteAllInstances();
    entries_.erase(found);
    return LoadTemplate(path.c_str(), false);
}

bool StateMachineManager::UnloadAll()
{
    if (entries_.empty())
        return false;
    // Deleting the instances releases their references through the map, so
    // the map stays whole until every template has lost its instances.
    for (auto& [path, entry] : entries_)
        entry.machine->DeleteAllInstances();
    // Templates still referenced by count are deleted too: nothing could
    // reach them once they left the map.
    entries_.clear();
    return true;
}

bool StateMachineManager::Shutdown()
{
    UnloadAll();
    return false;
}

StateMachineManager* GetStateMachineManager()
{
    if (!g_stateMachineManager)
        g_stateMachineManager = new StateMachineManager;
    return g_stateMachineManager;
}

StateMachineManager* ExistingStateMachineManager()
{
    // Lets an ending instance look for a manager without making one.
    return g_stateMachineManager;
}

void DestroyStateMachineManager()
{
    // The pointer stays set while the manager is deleted: its templates
    // release their references through it.
    delete g_stateMachineManager;
    g_stateMachineManager = nullptr;
}
