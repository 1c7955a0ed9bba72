/*
 * Fills the parameter tables from numbered documents and answers lookups in them by ID. Load walks
 * the file numbers, ReadFile has a document's bytes checked before anything is kept, ReadDocument
 * steps through the accepted nodes, and ReadElement hands each record element to the ReadRecord
 * overload of its type and stores the result in that type's vector. The vectors own the records,
 * so a pointer from a Find method holds until Clear, the next Load or Destroy. Reading also steers
 * Load itself: a PACK_ID element adds a number to the skip list, which Load consults before it
 * opens a file.
 */
#include "game/world/ParameterDatabase.h"

#include "game/world/MeshCache.h"
#include "game/world/ParameterBounds.h"
#include "game/world/ParameterRecordReaders.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/NumberedFileGaps.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <utility>

namespace
{
// The pointer lives inside a function so that it is built on the first call, whatever order the
// static objects of other sources start in. It is returned by reference because Instance fills it
// and Destroy empties it.
std::unique_ptr<ParameterDatabase>& ParameterDatabaseHolder()
{
    static std::unique_ptr<ParameterDatabase> instance;
    return instance;
}

// Compares the last three characters alone, without the dot: "Parameters/a.TML" is XML,
// "Parameters/a.bml" is not. The length test keeps path + length - 3 inside the string, and a bare
// "tml" counts as not XML.
bool ParameterPathIsXml(const char* path)
{
    const std::size_t length = std::strlen(path);
    return length > 3 && strcasecmp(path + length - 3, "tml") == 0;
}

// Gives a fresh codec on each call, because the DataReader it is passed to takes ownership of it.
// A document that is checked and then read therefore needs two.
std::unique_ptr<DataCodec> ParameterCodec(bool xml)
{
    if (xml)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}

// The type of the table picks the ReadRecord overload at compile time. Each record has its own
// allocation, so its address stays the same when push_back makes the vector move its pointers.
template <typename Record>
void AppendParameterRecord(DataReader& reader, std::vector<std::unique_ptr<Record>>& table)
{
    ElementAttributes attributes(&reader);
    auto record = std::make_unique<Record>();
    ReadRecord(attributes, *record);
    table.push_back(std::move(record));
}

// A linear search in reading order, so of two records with one ID the one read first wins and the
// later one is reachable only through the whole table. Record must have an id member of its own.
template <typename Record>
const Record* FindParameterRecord(const std::vector<std::unique_ptr<Record>>& table, std::int32_t id)
{
    for (const auto& record : table)
    {
        if (record->id == id)
            return record.get();
    }
    return nullptr;
}
} // namespace

ParameterDatabase& ParameterDatabase::Instance()
{
    // A reference to the holder's own pointer, so that the assignment below is still there on the
    // next call.
    std::unique_ptr<ParameterDatabase>& instance = ParameterDatabaseHolder();
    if (!instance)
        instance = std::make_unique<ParameterDatabase>();
    return *instance;
}

// References from Instance and record pointers taken earlier dangle after this. The skip list goes
// with the instance.
void ParameterDatabase::Destroy()
{
    ParameterDatabaseHolder().reset();
}

ParameterDatabase::ParameterDatabase() = default;
ParameterDatabase::~ParameterDatabase() = default;

// Numbers are read in ascending order, which decides who wins a duplicate ID: a record of file 2
// comes before one of file 10. Because Clear runs first, a full load after a quads-only one
// replaces the quads instead of doubling them.
void ParameterDatabase::Load(bool quadsOnly)
{
    Clear();
    ResourceManager& files = GetResourceManager();
    // The lambda tells the gap search which file names stand for a number; here it is a single
    // one.
    const NumberedFileGaps gaps(files, kFirstFileNumber, kLastFileNumber,
                                [](std::int32_t number) { return std::vector<String>{FileName(number)}; });
    bool found = false;
    for (int number = kFirstFileNumber; number <= kLastFileNumber; ++number)
    {
        // A file read earlier in this loop may have added the number.
        if (IsPackSkipped(number))
            continue;
        const String path = FileName(number);
        if (!files.FileExists(Path::Normalized(path), false))
        {
            // The records of a file gone from among the game's own are
            // missing as those of a refused one are.
            if (gaps.IsGap(number))
            {
                std::fprintf(stderr, "%s\n", gaps.Line(kFileKind, number).c_str());
                refusedFiles_.push_back(path);
            }
            continue;
        }
        // Set before the file is read, so a file that exists but is refused is listed by ReadFile
        // and does not also bring up the missing first file below.
        found = true;
        ReadFile(path.CStr(), quadsOnly);
    }
    // Without a single file the screens and the ships have nothing to be
    // drawn with.
    if (!found)
    {
        const String first = FileName(kFirstFileNumber);
        std::fprintf(stderr, "%s [%s] is missing\n", kFileKind, first.CStr());
        refusedFiles_.push_back(first);
    }
}

// The number is written without leading zeros, so 7 gives "Parameters/Parameters7.bml". Even the
// longest int keeps the path well below 64 characters.
String ParameterDatabase::FileName(int number)
{
    char path[64];
    std::snprintf(path, sizeof(path), "Parameters/Parameters%d.bml", number);
    return String(path);
}

void ParameterDatabase::ReadFile(const char* path, bool quadsOnly)
{
    if (path == nullptr)
        return;
    const bool xml = ParameterPathIsXml(path);
    const String normalized = Path::Normalized(String(path));
    ResourceManager& files = GetResourceManager();
    // The lambda judges a copy's bytes with FindRefusal while the tables still hold the earlier
    // files alone, so the total of cached effects it compares does not yet include this file.
    std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(
        files, String(path), kFileKind, xml ? PT_TML : PT_BML,
        [this, xml, quadsOnly](MemoryStream& stream) { return FindRefusal(stream, xml, quadsOnly); });
    if (!bytes)
    {
        // No bytes can mean a refused file or one that is not there. Only a file that exists is
        // listed here; Load reports the missing ones itself.
        if (files.FileExists(normalized, false))
            refusedFiles_.push_back(String(path));
        return;
    }
    // The reader works on the stream that bytes owns, so bytes has to be declared before it and
    // outlive it.
    DataReader reader(bytes.get(), ParameterCodec(xml));
    ReadDocument(reader, quadsOnly);
}

// Runs the same two checks as ReadFile, first the form of the document and then its counts, but on
// bytes the caller holds. A refusal is printed and does not join refusedFiles_, since there is no
// file behind it.
void ParameterDatabase::ReadBytes(const void* data, std::size_t size, bool xml, bool quadsOnly, const char* name)
{
    std::string refusal = DocumentFile::FindFault(data, size, xml ? PT_TML : PT_BML);
    MemoryStream stream;
    if (refusal.empty() && stream.Open(data, size, OpenMode::kRead))
        refusal = FindRefusal(stream, xml, quadsOnly);
    if (!refusal.empty())
    {
        std::fprintf(stderr, "%s\n", DocumentFile::RefusalLine(kFileKind, name, refusal).c_str());
        return;
    }
    // The readers do not own the stream unless closed.
    if (!stream.Seek(0))
        return;
    DataReader reader(&stream, ParameterCodec(xml));
    ReadDocument(reader, quadsOnly);
}

// Works on a reader of its own and changes no table. The effects already kept are passed along
// because the limit holds for all files together: with 40 from earlier files and 25 in this one,
// 65 is what is compared.
std::string ParameterDatabase::FindRefusal(MemoryStream& stream, bool xml, bool quadsOnly) const
{
    // The start-up screens take a file's quads alone, and make none of its
    // entities.
    if (quadsOnly)
        return {};
    DataReader check(&stream, ParameterCodec(xml));
    return ParameterBounds::FindCountPastItsBound(check, CountCachedEffects());
}

// Visits the document's nodes one after another, without regard to nesting. A reader that did not
// open, or has no first node, leaves the tables as they are.
void ParameterDatabase::ReadDocument(DataReader& reader, bool quadsOnly)
{
    if (!reader.IsOpen() || !reader.Next())
        return;
    for (;;)
    {
        // Reading an element's attributes leaves the reader on the node
        // after them, which is looked at before moving on.
        const bool read = reader.GetNodeType() == DataPullNode::kElement &&
                          ReadElement(reader, reader.GetName()->GetName().CStr(), quadsOnly);
        // With two QUAD elements in a row, reading the first leaves the reader on the second, and
        // a Next here would lose it. For the same reason a branch of ReadElement that returns true
        // must have read the attributes; otherwise the loop would meet the same element forever.
        if (read && reader.GetNodeType() == DataPullNode::kElement)
            continue;
        if (!reader.Next())
            return;
    }
}

// True means that the element's attributes were consumed, not that a record was kept. Names are
// compared with case. Quads are tried before the quadsOnly test, so a quads-only pass takes them
// but leaves skip numbers and preload meshes alone.
bool ParameterDatabase::ReadElement(DataReader& reader, const char* name, bool quadsOnly)
{
    if (std::strcmp(name, "QUAD") == 0)
    {
        ElementAttributes attributes(&reader);
        auto quad = std::make_unique<QuadParams>();
        ReadRecord(attributes, *quad);
        // ID 65535 is kept and 65536 is dropped. The dropped one still returns true, because the
        // reader has already moved past its attributes.
        if (quad->id <= kMaxQuadId)
            quads_.push_back(std::move(quad));
        return true;
    }
    if (quadsOnly)
        return false;
    if (std::strcmp(name, "PACK_ID") == 0)
    {
        ElementAttributes attributes(&reader);
        // Takes effect for numbers not yet reached: in file 5, a PID of 8 keeps file 8 from being
        // opened, while a PID of 3 does not take back the records of file 3.
        skippedFiles_.insert(attributes.GetInt("PID"));
        return true;
    }
    if (std::strcmp(name, "MESH_CACHE") == 0)
    {
        // Not a record: its mesh joins the preload list.
        ElementAttributes attributes(&reader);
        attributes.Load();
        MeshCache::Parameters().Add(attributes.GetString("mesh"), attributes.GetInt("priority"));
        return true;
    }
    using Reader = void (*)(ParameterDatabase&, DataReader&);
    // Pairs an element name with the function that appends its record. The lambdas capture
    // nothing, so they convert to plain function pointers, and being written inside a member
    // function they may touch the private tables.
    struct ParameterElement
    {
        const char* name;
        Reader read;
    };
    // A new record type needs a row here and its vector added to Clear and GetRecordCount as well.
    static constexpr ParameterElement kElements[] = {
        {"FX_CACHE", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.fxCaches_); }},
        {"EXPLOSION", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.explosions_); }},
        {"SHIP", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.ships_); }},
        {"SHIELD", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.shields_); }},
        {"ENGINES", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.engines_); }},
        {"SHIP_ELEMENT", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.shipElements_); }},
        {"CANNON", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.cannons_); }},
        {"MISSILE", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.missiles_); }},
        {"FLARECANNON", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.flareCannons_); }},
        {"FLARE", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.flares_); }},
        {"T_CURSOR", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.targetCursors_); }},
        {"SPACEOBJ", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.spaceObjects_); }},
        {"SHIPPARTS", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.shipParts_); }},
        {"SCANER", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.scanners_); }},
        {"PS3AGELIMIT", [](ParameterDatabase& d, DataReader& r) { AppendParameterRecord(r, d.ageLimits_); }},
    };
    for (const ParameterElement& element : kElements)
    {
        if (std::strcmp(name, element.name) == 0)
        {
            element.read(*this, reader);
            return true;
        }
    }
    return false;
}

// Frees the records themselves, so pointers from earlier lookups dangle. Meshes that MESH_CACHE
// elements put on the preload list are not taken off it.
void ParameterDatabase::Clear()
{
    quads_.clear();
    ships_.clear();
    cannons_.clear();
    missiles_.clear();
    explosions_.clear();
    spaceObjects_.clear();
    engines_.clear();
    shipParts_.clear();
    flareCannons_.clear();
    flares_.clear();
    fxCaches_.clear();
    shipElements_.clear();
    scanners_.clear();
    ageLimits_.clear();
    targetCursors_.clear();
    shields_.clear();
    refusedFiles_.clear();
}

// A negative amount counts as 0 and cannot offset another record: -5 and 10 give 10. The sum has
// 64 bits because two amounts near the int32 limit would already overflow 32.
std::int64_t ParameterDatabase::CountCachedEffects() const
{
    std::int64_t total = 0;
    for (const auto& cache : fxCaches_)
        total += std::max<std::int32_t>(cache->cacheAmount, 0);
    return total;
}

std::size_t ParameterDatabase::GetRecordCount() const
{
    return quads_.size() + ships_.size() + cannons_.size() + missiles_.size() + explosions_.size() +
           spaceObjects_.size() + engines_.size() + shipParts_.size() + flareCannons_.size() + flares_.size() +
           fxCaches_.size() + shipElements_.size() + scanners_.size() + ageLimits_.size() +
           targetCursors_.size() + shields_.size();
}

const QuadParams* ParameterDatabase::FindQuad(std::int32_t id) const
{
    return FindParameterRecord(quads_, id);
}

// A ship's ID sits in its nested object part, so the shared search by record->id does not fit
// here.
const ShipParams* ParameterDatabase::FindShip(std::int32_t id) const
{
    for (const auto& ship : ships_)
    {
        if (ship->object.id == id)
            return ship.get();
    }
    return nullptr;
}

const CannonParams* ParameterDatabase::FindCannon(std::int32_t id) const
{
    return FindParameterRecord(cannons_, id);
}

// as_const selects the const overload; without it this method would call itself without end.
// Casting const away is allowed because the records were created as non-const objects.
CannonParams* ParameterDatabase::FindCannon(std::int32_t id)
{
    return const_cast<CannonParams*>(std::as_const(*this).FindCannon(id));
}

const MissileParams* ParameterDatabase::FindMissile(std::int32_t id) const
{
    return FindParameterRecord(missiles_, id);
}

const ExplosionParams* ParameterDatabase::FindExplosion(std::int32_t id) const
{
    return FindParameterRecord(explosions_, id);
}

const ObjectParams* ParameterDatabase::FindSpaceObject(std::int32_t id) const
{
    return FindParameterRecord(spaceObjects_, id);
}

const EnginesParams* ParameterDatabase::FindEngines(std::int32_t id) const
{
    return FindParameterRecord(engines_, id);
}

EnginesParams* ParameterDatabase::FindEngines(std::int32_t id)
{
    return const_cast<EnginesParams*>(std::as_const(*this).FindEngines(id));
}

const ShipPartsParams* ParameterDatabase::FindShipParts(std::int32_t id) const
{
    return FindParameterRecord(shipParts_, id);
}

const FlareCannonParams* ParameterDatabase::FindFlareCannon(std::int32_t id) const
{
    return FindParameterRecord(flareCannons_, id);
}

const FlareParams* ParameterDatabase::FindFlare(std::int32_t id) const
{
    return FindParameterRecord(flares_, id);
}

const FxCacheParams* ParameterDatabase::FindFxCache(std::int32_t id) const
{
    return FindParameterRecord(fxCaches_, id);
}

const ShipElementParams* ParameterDatabase::FindShipElement(std::int32_t id) const
{
    return FindParameterRecord(shipElements_, id);
}

const ScannerParams* ParameterDatabase::FindScanner(std::int32_t id) const
{
    return FindParameterRecord(scanners_, id);
}

const TargetCursorParams* ParameterDatabase::FindTargetCursor(std::int32_t id) const
{
    return FindParameterRecord(targetCursors_, id);
}

const ShieldParams* ParameterDatabase::FindShield(std::int32_t id) const
{
    return FindParameterRecord(shields_, id);
}

// Of several ships with the same index, the one read first is returned.
const ShipParams* ParameterDatabase::FindShipByStatsIndex(std::int32_t statsIndex) const
{
    for (const auto& ship : ships_)
    {
        if (ship->showInStats == statsIndex)
            return ship.get();
    }
    return nullptr;
}

// ReadElement drops IDs above kMaxQuadId, so a table sized by this result needs at most 65536
// places.
std::int32_t ParameterDatabase::GetMaxQuadId() const
{
    std::int32_t largest = 0;
    for (const auto& quad : quads_)
        largest = std::max(largest, quad->id);
    return largest;
}

bool ParameterDatabase::IsPackSkipped(std::int32_t fileNumber) const
{
    return skippedFiles_.count(fileNumber) != 0;
}

// With records "*" 12, "DE" 16 and "*" 10 in that order, "de" gives 16 at once, while "FR" runs to
// the end and gives 10. A null code is compared as empty text.
std::int32_t ParameterDatabase::GetAgeLimit(const char* countryCode) const
{
    const char* wanted = countryCode != nullptr ? countryCode : "";
    std::int32_t anyCountry = 0;
    for (const auto& limit : ageLimits_)
    {
        if (strcasecmp(limit->countryCode.CStr(), wanted) == 0)
            return limit->ageLimit;
        if (std::strcmp(limit->countryCode.CStr(), "*") == 0)
            anyCountry = limit->ageLimit;
    }
    return anyCountry;
}
