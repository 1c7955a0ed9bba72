#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class StateMachineInstance;
class StateMachineTemplate;

// Keeps the loaded state machine templates by file path, each with a count
// of the instances created through the manager, and makes instances for
// owners by path or machine name. Paths and names are compared without
// regard to ASCII case. Main thread only.
class StateMachineManager
{
public:
    static constexpr const char* kDefaultPath = "monster_idle.smt";
    static constexpr const char* kDefaultMachine = "SM_MONSTER_IDLE";

    struct Entry
    {
        std::unique_ptr<StateMachineTemplate> machine;
        std::int32_t references = 0;
    };

    // Fills a new template from a template file, or from a definitions file;
    // false when the file cannot be read.
    using Reader = std::function<bool(StateMachineTemplate& machine, const char* path, bool isDefinitions)>;

    // Reads template and definitions files until another reader is set.
    StateMachineManager();
    // Unloads everything and deletes the global expression parser.
    ~StateMachineManager();
    StateMachineManager(const StateMachineManager&) = delete;
    StateMachineManager& operator=(const StateMachineManager&) = delete;

    // With an empty reader no file loads.
    void SetReader(Reader reader) { reader_ = std::move(reader); }

    // The template loaded from the path, loading it unless it is there; null
    // for null or "" and when the file does not load.
    StateMachineTemplate* LoadTemplate(const char* path, bool isDefinitions);
    // Loads the template files that the machine list names, relative to the
    // folder (none: the paths as they stand); the number of them that are
    // loaded afterwards, those loaded before included. 0 for a null file and
    // one that is not a machine list.
    std::uint32_t LoadMachineList(const char* file, const char* folder);
    Entry* FindTemplate(const char* path);
    Entry* FindTemplateByName(const char* name);
    std::uint32_t GetTemplateCount() const { return static_cast<std::uint32_t>(entries_.size()); }

    // Instances of loaded templates only; null or "" names the default. A
    // reference is counted only for an instance made.
    StateMachineInstance* CreateInstance(std::int32_t ownerId, const char* path);
    StateMachineInstance* CreateInstanceByName(std::int32_t ownerId, const char* name);
    // Lowers the count of the machine; false when no template has the name.
    // Never unloads.
    bool ReleaseInstance(const char* name);
    // Deletes the machine's template with its instances and loads its file
    // again; null when no template has the name or the file no longer loads.
    StateMachineTemplate* Reload(const char* name);
    // Deletes every template with its instances; false when there were none.
    bool UnloadAll();
    // The same for shutdown paths, which have nothing to ask: always false.
    bool Shutdown();

private:
    using Entries = std::map<std::string, Entry>;

    Entries::iterator FindByName(const char* name);
    StateMachineInstance* CreateIn(Entry* entry, std::int32_t ownerId);

    Entries entries_;
    Reader reader_;
};

// Made on first use; deleted by the engine's teardown or at exit.
StateMachineManager* GetStateMachineManager();
// Null while none exists; never makes one.
StateMachineManager* ExistingStateMachineManager();
// Deletes the manager, and with it the global expression parser; the next
// GetStateMachineManager makes a new one.
void DestroyStateMachineManager();
