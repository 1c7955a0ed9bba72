#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ModelObject;

// A list of model files loaded in advance, during the loading screen rather
// than in flight. Entries keep the order they were added in; each model is
// created once and loads asynchronously.
class MeshCache
{
public:
    // The list the parameter files' MESH_CACHE records fill.
    static MeshCache& Parameters();
    // The model files of the player's ship type, emptied at exit only.
    static MeshCache& ShipTypes();

    MeshCache();
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    void Add(const char* meshFile, std::int32_t priority);
    // Creates the models of the entries of that priority that have none.
    void LoadPriority(std::int32_t priority);
    // Creates every model not created yet.
    void LoadAll();
    // Whether the entry exists, has its model and that model has loaded.
    bool IsLoaded(std::size_t index) const;
    // Models created whose files have not loaded yet.
    std::size_t CountPending() const;
    // Deletes every model and forgets every entry.
    void Clear();

    std::size_t GetCount() const { return entries_.size(); }

private:
    struct Entry
    {
        String meshFile;
        std::int32_t priority = 0;
        std::unique_ptr<ModelObject> model;
    };

    static void CreateModel(Entry& entry);
    static bool HasLoaded(const Entry& entry);

    std::vector<Entry> entries_;
};
