#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "script/ScriptManager.h"
#include "script/ScriptUnit.h"

#include <memory>

namespace
{
constexpr const char* kScriptUnitReader = "ScriptUnit";

// The unit every input is built as, registered once: the manager's table of
// units only grows, so a unit per input would grow it without end. The
// engine knows the block, math and print types a game's scripts use.
ScriptUnit* FuzzedUnit(const String& path)
{
    static std::unique_ptr<ScriptUnit> unit = [&path] {
        GetScriptManager()->RegisterMathTypes();
        return GetScriptManager()->CreateScriptUnit("fuzzed", ScriptUnit::kScriptFile, path.CStr());
    }();
    return unit.get();
}

// Builds the bytes as the script file of a unit, as a unit loaded from a
// game's files is built. A build either fails with a negative code or makes
// a unit that has a function to run. Returns 1 for a built unit, else 0.
std::uint32_t BuildScriptUnit(const std::uint8_t* data, std::size_t size)
{
    static const String path = ScratchFolder::WriteFile(kScriptUnitReader, "unit.as", data, 0);
    if (path.IsEmpty() || !ScratchFolder::Write(kScriptUnitReader, "unit.as", data, size))
        return 0;
    ScriptUnit* unit = FuzzedUnit(path);
    if (!unit)
        return 0;
    const std::int32_t result = GetScriptManager()->BuildScriptFile(*unit);
    if (result != 1)
        return 0;
    if (unit->GetFunctionId() < 0 || !unit->GetModuleRecord()->module)
        FuzzFailure("a built unit without a function");
    return 1;
}

const FuzzReaderRegistration scriptUnitRegistration(kScriptUnitReader, BuildScriptUnit);
} // namespace
