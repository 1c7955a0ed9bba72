#pragma once

#include "game/world/ParameterRecords.h"

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DataReader;
class MemoryStream;

// Every tunable record of the game, read once from the numbered parameter
// files "Parameters/Parameters<n>.bml" (n = 1..99) and read-only afterwards.
// Records keep the order they were read in; a lookup gives the first record
// with the asked ID, or null.
class ParameterDatabase
{
public:
    static constexpr int kFirstFileNumber = 1;
    static constexpr int kLastFileNumber = 99;
    // The cockpit's quad set is a table indexed by quad ID: larger IDs would
    // ask it for more room than any screen has quads, so such records are
    // not taken.
    static constexpr std::int32_t kMaxQuadId = 0xFFFF;

    static ParameterDatabase& Instance();
    // Deletes the instance; the next Instance call makes a new, empty one.
    static void Destroy();

    ParameterDatabase();
    ~ParameterDatabase();
    ParameterDatabase(const ParameterDatabase&) = delete;
    ParameterDatabase& operator=(const ParameterDatabase&) = delete;

    // Empties the record tables, then reads every existing numbered file
    // that no file read before has skipped; a number missing below a file
    // of the game's own (a gap, named on stderr), or with none at all the
    // first file, joins GetRefusedFiles. quadsOnly takes the QUAD records
    // alone, for the start-up screens.
    void Load(bool quadsOnly);
    // One document by path; a null path reads nothing. Paths ending in
    // "tml" (any case) hold the XML form, the others the chunk form. A file
    // that does not read whole (cut off, damaged), or whose counts of
    // entities to make ("cacheAmount", "shipsOnBoard", "squadronSize") pass
    // their records' bounds, or whose "cacheAmount"s bring the cached
    // effects of all files read past FxCacheParams::kMaxCachedEffects, is
    // refused whole, with an error on stderr, before any of its records is
    // kept (quadsOnly reads only the quads and checks no count). A pack's
    // refused copy gives way to the game's own file (see DocumentFile); a
    // file of which no copy is read joins GetRefusedFiles.
    void ReadFile(const char* path, bool quadsOnly);
    void ReadRecords(const char* path) { ReadFile(path, false); }
    void ReadQuads(const char* path) { ReadFile(path, true); }
    // The same over a document's bytes; name is the file's in the error.
    void ReadBytes(const void* data, std::size_t size, bool xml, bool quadsOnly, const char* name = "(memory)");
    // The files read since the last Clear (Load clears first) that exist
    // and of which no copy was read, the gaps, or the missing first file:
    // the game cannot go on without their records.
    const std::vector<String>& GetRefusedFiles() const { return refusedFiles_; }
    // Deletes every record and forgets the refused files; the skip list
    // stays.
    void Clear();

    const QuadParams* FindQuad(std::int32_t id) const;
    const ShipParams* FindShip(std::int32_t id) const;
    const CannonParams* FindCannon(std::int32_t id) const;
    // Writable: a turret built from the record writes its range into it.
    CannonParams* FindCannon(std::int32_t id);
    const MissileParams* FindMissile(std::int32_t id) const;
    const ExplosionParams* FindExplosion(std::int32_t id) const;
    const ObjectParams* FindSpaceObject(std::int32_t id) const;
    const EnginesParams* FindEngines(std::int32_t id) const;
    // Writable: engines that lose a part raise the record's rotate speed to
    // their floor, and every ship of the record sees it.
    EnginesParams* FindEngines(std::int32_t id);
    const ShipPartsParams* FindShipParts(std::int32_t id) const;
    const FlareCannonParams* FindFlareCannon(std::int32_t id) const;
    const FlareParams* FindFlare(std::int32_t id) const;
    const FxCacheParams* FindFxCache(std::int32_t id) const;
    const ShipElementParams* FindShipElement(std::int32_t id) const;
    const ScannerParams* FindScanner(std::int32_t id) const;
    const TargetCursorParams* FindTargetCursor(std::int32_t id) const;
    const ShieldParams* FindShield(std::int32_t id) const;
    // The first ship whose place in the statistics list is statsIndex.
    const ShipParams* FindShipByStatsIndex(std::int32_t statsIndex) const;

    // The largest quad ID; 0 without quads or when every ID is below 1.
    std::int32_t GetMaxQuadId() const;
    bool IsPackSkipped(std::int32_t fileNumber) const;
    // The limit of the first record of the country (compared without case),
    // else that of the last "*" record, else 0.
    std::int32_t GetAgeLimit(const char* countryCode) const;

    // The whole tables, in reading order.
    const std::vector<std::unique_ptr<QuadParams>>& GetQuads() const { return quads_; }
    const std::vector<std::unique_ptr<ShipParams>>& GetShips() const { return ships_; }
    const std::vector<std::unique_ptr<FxCacheParams>>& GetFxCaches() const { return fxCaches_; }
    const std::vector<std::unique_ptr<ObjectParams>>& GetSpaceObjects() const { return spaceObjects_; }
    std::size_t GetRecordCount() const;
    // The entities the kept FX_CACHE records ask to make in advance.
    std::int64_t CountCachedEffects() const;

    // What the errors call a parameter file.
    static constexpr const char* kFileKind = "Parameter file";

private:
    // "Parameters/Parameters<number>.bml".
    static String FileName(int number);
    // Why a document that reads whole is refused (a count past its bound),
    // or empty.
    std::string FindRefusal(MemoryStream& stream, bool xml, bool quadsOnly) const;
    void ReadDocument(DataReader& reader, bool quadsOnly);
    // Reads the element the reader stands at when its name is one of the
    // records'; false for any other name.
    bool ReadElement(DataReader& reader, const char* name, bool quadsOnly);

    std::vector<std::unique_ptr<QuadParams>> quads_;
    std::vector<std::unique_ptr<ShipParams>> ships_;
    std::vector<std::unique_ptr<CannonParams>> cannons_;
    std::vector<std::unique_ptr<MissileParams>> missiles_;
    std::vector<std::unique_ptr<ExplosionParams>> explosions_;
    std::vector<std::unique_ptr<ObjectParams>> spaceObjects_;
    std::vector<std::unique_ptr<EnginesParams>> engines_;
    std::vector<std::unique_ptr<ShipPartsParams>> shipParts_;
    std::vector<std::unique_ptr<FlareCannonParams>> flareCannons_;
    std::vector<std::unique_ptr<FlareParams>> flares_;
    std::vector<std::unique_ptr<FxCacheParams>> fxCaches_;
    std::vector<std::unique_ptr<ShipElementParams>> shipElements_;
    std::vector<std::unique_ptr<ScannerParams>> scanners_;
    std::vector<std::unique_ptr<AgeLimitParams>> ageLimits_;
    std::vector<std::unique_ptr<TargetCursorParams>> targetCursors_;
    std::vector<std::unique_ptr<ShieldParams>> shields_;
    // File numbers never to read again in this run; only grows.
    std::set<std::int32_t> skippedFiles_;
    std::vector<String> refusedFiles_;
};
