/*
 * Keeps two shared lists of model files and creates their models on request. Add only records a
 * file; LoadPriority or LoadAll then creates the model, and IsLoaded and CountPending follow its
 * loading through the model's resource. An entry that already has a model is passed over, so the
 * load calls can overlap or be repeated.
 */
#include "game/world/MeshCache.h"

#include "scene/ModelObject.h"
#include "scene/ModelResource.h"

MeshCache& MeshCache::Parameters()
{
    static MeshCache cache;
    return cache;
}

MeshCache& MeshCache::ShipTypes()
{
    static MeshCache cache;
    return cache;
}

MeshCache::MeshCache() = default;

MeshCache::~MeshCache() = default;

void MeshCache::Add(const char* meshFile, std::int32_t priority)
{
    Entry entry;
    // A null name is stored as an empty one, so the entry still takes an index and later ones keep
    // theirs.
    entry.meshFile = String(meshFile ? meshFile : "");
    entry.priority = priority;
    entries_.push_back(std::move(entry));
}

void MeshCache::CreateModel(Entry& entry)
{
    // An entry without a file name keeps its place in the list but has
    // nothing to load.
    if (!entry.model && !entry.meshFile.IsEmpty())
        entry.model = std::make_unique<ModelObject>(entry.meshFile.CStr(), true, false);
}

void MeshCache::LoadPriority(std::int32_t priority)
{
    for (Entry& entry : entries_)
    {
        if (entry.priority == priority)
            CreateModel(entry);
    }
}

void MeshCache::LoadAll()
{
    for (Entry& entry : entries_)
        CreateModel(entry);
}

bool MeshCache::HasLoaded(const Entry& entry)
{
    return entry.model && entry.model->resource && entry.model->resource->IsLoaded();
}

bool MeshCache::IsLoaded(std::size_t index) const
{
    // The index is the position in the order of Add, so it holds until Clear.
    if (index >= entries_.size())
        return false;
    return HasLoaded(entries_[index]);
}

std::size_t MeshCache::CountPending() const
{
    std::size_t pending = 0;
    for (const Entry& entry : entries_)
    {
        // Entries without a model are not pending, so 0 is also the answer before anything was
        // asked to load.
        if (entry.model && !HasLoaded(entry))
            ++pending;
    }
    return pending;
}

void MeshCache::Clear()
{
    entries_.clear();
}
