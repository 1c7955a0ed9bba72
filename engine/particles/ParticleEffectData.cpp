/*
 * Reads particle effect definitions from a stream, copies them and counts their users. Read clears
 * the definition, then ReadBody takes the version and name, the global block, three record lists
 * and the bounds in that fixed order; a failure on the way clears it again. Entries refer to the
 * other two lists by index, so they are checked once the lists are complete. Use counting goes
 * through the owning cache when there is one.
 */
#include "particles/ParticleEffectData.h"

#include "particles/ParticleFieldReader.h"
#include "particles/ParticleMasks.h"
#include "particles/ParticleRecordLayout.h"
#include "particles/ParticleResourceCaches.h"
#include "particles/ParticleStreamReader.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr Vector4 kDefaultBoundsMin = {-5.0f, -5.0f, 0.0f, 0.0f};
constexpr Vector4 kDefaultBoundsMax = {5.0f, 5.0f, 10.0f, 0.0f};
// Every record starts with two string lengths.
constexpr std::uint32_t kSmallestRecordBytes = 8;

// Reads a count, then as many records, each made only once the previous
// one was read whole, so that a count the bytes cannot back allocates
// nothing.
template <typename Record, typename ReadFields>
bool ReadRecords(ParticleStreamReader& reader, std::vector<RefHolder<Record>>& list, ReadFields readFields)
{
    const std::int32_t count = reader.ReadInt32();
    // At 8 bytes a record, 100 remaining bytes could back 12 records at most.
    if (!reader.CheckCount(count, kSmallestRecordBytes))
        return false;
    ParticleFieldReader fields(reader);
    for (std::int32_t i = 0; i < count; ++i)
    {
        RefHolder<Record> record = RefHolder<Record>::Adopt(new Record());
        readFields(fields, *record);
        // Checked before the record is stored, so a half-read one never enters the list; the
        // holder frees it on return.
        if (reader.HasFailed())
            return false;
        list.push_back(std::move(record));
    }
    return true;
}

bool IndexFits(std::int32_t index, std::size_t size)
{
    // Negative indices pass, and are tested first because the cast would make them huge. For a
    // size of 3, -1 and 2 fit but 3 does not.
    return index < 0 || static_cast<std::size_t>(index) < size;
}

// An entry that plays indexes its lists without a check; one that never
// plays may point anywhere, as the hit-mask set-up expects.
bool PlaysInsideItsLists(const EmitterEntry& entry, std::size_t emitters, std::size_t modelEmitters)
{
    return !entry.IsPlayable() ||
           (IndexFits(entry.emitterIndex, emitters) &&
            (entry.childrenOnly || IndexFits(entry.modelEmitterIndex, modelEmitters)));
}

template <typename Record>
void CopyRecords(const std::vector<RefHolder<Record>>& from, std::vector<RefHolder<Record>>& to)
{
    to.clear();
    to.reserve(from.size());
    // Just the Fields part is handed to each new record, so the copy shares no record with its
    // source.
    for (const RefHolder<Record>& record : from)
        to.push_back(RefHolder<Record>::Adopt(new Record(static_cast<const typename Record::Fields&>(*record))));
}

void ReadVersionAndName(ParticleStreamReader& reader, String& name)
{
    reader.SetVersion(static_cast<std::uint32_t>(reader.ReadInt32()));
    reader.ReadString(name);
}
} // namespace

ParticleEffectData::ParticleEffectData() : boundsMin(kDefaultBoundsMin), boundsMax(kDefaultBoundsMax) {}

ParticleEffectData::~ParticleEffectData()
{
    if (hitMask != nullptr)
        hitMask->Release();
}

ParticleEffectData& ParticleEffectData::operator=(const ParticleEffectData& other)
{
    // Without this, copying onto itself would empty the record lists before reading them.
    if (this == &other)
        return *this;
    // The use count, owner, hit mask and its rectangles are not copied: they belong to the object
    // and not to the definition it carries.
    globals = other.globals;
    fileName = other.fileName;
    name = other.name;
    boundsMin = other.boundsMin;
    boundsMax = other.boundsMax;
    CopyRecords(other.emitters, emitters);
    CopyRecords(other.modelEmitters, modelEmitters);
    CopyRecords(other.entries, entries);
    return *this;
}

void ParticleEffectData::AddUse()
{
    if (owner != nullptr)
        owner->AddEffectDataUse(*this);
    else
        ++useCount;
}

void ParticleEffectData::ReleaseUse()
{
    // Without an owner, reaching 0 only resets the idle counter; the definition is not deleted
    // here.
    if (owner != nullptr)
        owner->ReleaseEffectData(*this);
    else if (--useCount == 0)
        idleTicks = 0;
}

bool ParticleEffectData::LoadFile(const String& path)
{
    ParticleStreamReader reader;
    // Set before opening, so the path is kept even when loading fails.
    fileName = path;
    if (!reader.Open(path))
        return false;
    return Read(reader);
}

bool ParticleEffectData::Read(ParticleStreamReader& reader)
{
    // The lists are appended to while reading, so leftovers from an earlier read must go first.
    Clear();
    if (ReadBody(reader))
        return true;
    std::fprintf(stderr, "Particle effect [%s] refused: cut short or inconsistent near byte %llu\n",
                 reader.GetPath().CStr(), static_cast<unsigned long long>(reader.Tell()));
    Clear();
    return false;
}

bool ParticleEffectData::ReadBody(ParticleStreamReader& reader)
{
    ReadVersionAndName(reader, name);
    ParticleFieldReader fields(reader);
    ParticleRecordLayout::Globals(fields, globals);
    if (reader.HasFailed())
        return false;
    if (!ReadRecords(reader, emitters, ParticleRecordLayout::Emitter<ParticleFieldReader>) ||
        !ReadRecords(reader, modelEmitters, ParticleRecordLayout::ModelEmitter<ParticleFieldReader>) ||
        !ReadRecords(reader, entries, ParticleRecordLayout::Entry<ParticleFieldReader>))
        return false;
    // One playable entry with a bad index refuses the whole file, because playing does not check
    // again.
    for (const RefHolder<EmitterEntry>& entry : entries)
    {
        if (!PlaysInsideItsLists(*entry, emitters.size(), modelEmitters.size()))
            return false;
    }
    for (Vector4* corner : {&boundsMin, &boundsMax})
    {
        corner->x = reader.ReadFloat();
        corner->y = reader.ReadFloat();
        corner->z = reader.ReadFloat();
        corner->w = reader.ReadFloat();
    }
    return !reader.HasFailed();
}

bool ParticleEffectData::ReadHeader(ParticleStreamReader& reader)
{
    ReadVersionAndName(reader, name);
    // The version is tested first so that the flag is read only where the file has one; reading it
    // regardless would shift the fields after it.
    globals.globalFlag = reader.GetMinorVersion() >= ParticleRecordLayout::kGlobalFlagVersion && reader.ReadBool();
    globals.screenSpace = reader.ReadBool();
    globals.hitWidth = reader.ReadInt32();
    globals.hitHeight = reader.ReadInt32();
    return !reader.HasFailed();
}

void ParticleEffectData::Clear()
{
    // The pointer is nulled as the mask is released, so the destructor cannot release it twice.
    // The use count and owner stay, since holders may still refer to this object.
    if (hitMask != nullptr)
        std::exchange(hitMask, nullptr)->Release();
    for (std::int32_t& side : hitRect)
        side = 0;
    for (std::int32_t& side : hitMaskRect)
        side = 0;
    name.Clear();
    emitters.clear();
    modelEmitters.clear();
    entries.clear();
    boundsMin = kDefaultBoundsMin;
    boundsMax = kDefaultBoundsMax;
    globals = ParticleEffectGlobals();
}

bool ReadParticleEffectHeader(const String& path, bool& screenSpace, std::int32_t& hitWidth, std::int32_t& hitHeight)
{
    ParticleStreamReader reader;
    if (!reader.Open(path))
        return false;
    ParticleEffectData data;
    if (!data.ReadHeader(reader))
        return false;
    // The outputs are written only after the header was read whole; on failure the caller's values
    // are untouched.
    screenSpace = data.IsScreenSpace();
    hitWidth = data.GetHitWidth();
    hitHeight = data.GetHitHeight();
    return true;
}
