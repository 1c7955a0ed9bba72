/*
 * Writes one fact about the engine, the host or the current thread into the block's base. The
 * category in m_infoType decides which of two function numbers counts, m_envFunction or
 * m_osFunction. Choosing a function gives the base the matching kind; Execute later fetches the
 * value and stores it there once per frame. A base of another kind is left untouched.
 */
#include "script/blocks/Block_EngineInfo.h"

#include "core/DataWriter.h"
#include "core/HostNames.h"
#include "core/Platform.h"
#include "core/SystemInfo.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Float.h"
#include "script/blocks/Block_Integer.h"
#include "script/blocks/Block_Text.h"

#include <array>
#include <utility>

namespace
{
    // The row number is the function number, used by the switch in WriteEnvironmentFact as well as
    // for names. The kind must suit the writer called there: if row 16 said Integer,
    // WriteEngineFloat would find no Float and write nothing. A new function needs a row, a case
    // and a matching count.
    constexpr std::array<std::pair<const char*, BlockKind>, Block_EngineInfo::kEnvFunctionCount> kEnvFunctions = {{
        {"GetNoOfLogicalCores", BlockKind::Integer},
        {"GetNoOfPhysicalCores", BlockKind::Integer},
        {"GetPlatform", BlockKind::Integer},
        {"GetPlatformString", BlockKind::Text},
        {"GetOS", BlockKind::Integer},
        {"GetOSString", BlockKind::Text},
        {"GetHardware", BlockKind::Integer},
        {"GetHardwareString", BlockKind::Text},
        {"GetGraphicsHardware", BlockKind::Integer},
        {"GetGraphicsHardwareString", BlockKind::Text},
        {"GetMaxNoOfFileOpened", BlockKind::Integer},
        {"GetMaxNoOfAsyncFileOpened", BlockKind::Integer},
        {"GetCompName", BlockKind::Text},
        {"GetNameOfUser", BlockKind::Text},
        {"GetProviderCert", BlockKind::Integer},
        {"GetEngineProviderCert", BlockKind::Integer},
        {"GetFrameTime", BlockKind::Float},
        {"GetFPS", BlockKind::Float},
        {"GetFrameNo", BlockKind::Integer},
    }};

    // A count or an id of 32 bits as the Integer's 64-bit value.
    std::int64_t ZeroExtended(std::int32_t value)
    {
        // The step through unsigned stops sign extension: a 32-bit -1 becomes 4294967295 rather
        // than -1.
        return static_cast<std::int64_t>(static_cast<std::uint32_t>(value));
    }

    // Writes through the base only when it is of the kind the fact needs.
    void WriteEngineInteger(Block& base, std::int64_t value)
    {
        if (auto* integer = dynamic_cast<Block_Integer*>(&base))
            integer->SetValue(value);
    }

    void WriteEngineFloat(Block& base, float value)
    {
        if (auto* number = dynamic_cast<Block_Float*>(&base))
            number->SetValue(value);
    }

    void WriteEngineText(Block& base, const String& value)
    {
        if (auto* text = dynamic_cast<Block_Text*>(&base))
            text->SetValue(value);
    }
}

void Block_EngineInfo::Reset()
{
    // Comes first so that the type and name set below are the ones that remain.
    Block::Reset();
    SetVirtual(true);
    SetTypeGuid(BlockKindGuid(BlockKind::EngineInfo));
    SetName("Block_EngineInfo");
    m_infoType = -1;
    m_envFunction = -1;
    m_osFunction = -1;
}

void Block_EngineInfo::Execute()
{
    if (!ChangedThisFrame())
        return;
    // The fact is written after this call, so nothing that runs inside it can overwrite the new
    // value.
    Block::Execute();
    // With m_infoType at -1, as Reset leaves it, neither branch runs and the base keeps its value.
    if (m_infoType == kEnvironment)
        WriteEnvironmentFact();
    else if (m_infoType == kPlatform)
        WritePlatformFact();
}

void Block_EngineInfo::WriteEnvironmentFact()
{
    Block& base = *GetBase();
    const SystemInfo& info = GetSystemInfo();
    // Case numbers are the rows of kEnvFunctions. Several facts come in pairs, a number and then
    // its text, such as 2 and 3 for the platform; each needs a base of its own kind.
    switch (m_envFunction)
    {
    case 0: WriteEngineInteger(base, ZeroExtended(info.GetLogicalProcessorCount())); break;
    case 1: WriteEngineInteger(base, ZeroExtended(info.GetCoreCount())); break;
    case 2: WriteEngineInteger(base, info.GetPlatform()); break;
    case 3: WriteEngineText(base, String(info.GetPlatformName())); break;
    case 4: WriteEngineInteger(base, info.GetOs()); break;
    case 5: WriteEngineText(base, String(info.GetOsName())); break;
    case 6: WriteEngineInteger(base, info.GetDevice()); break;
    case 7: WriteEngineText(base, String(info.GetDeviceName())); break;
    case 8: WriteEngineInteger(base, info.GetGpuVendor()); break;
    case 9: WriteEngineText(base, String(info.GetGpuVendorName())); break;
    case 10: WriteEngineInteger(base, info.GetSyncFileSlotCount()); break;
    case 11: WriteEngineInteger(base, info.GetAsyncFileSlotCount()); break;
    case 12: WriteEngineText(base, GetComputerName()); break;
    case 13: WriteEngineText(base, GetUserName()); break;
    case 14: WriteEngineInteger(base, static_cast<std::int64_t>(info.GetProviderCert())); break;
    case 15: WriteEngineInteger(base, static_cast<std::int64_t>(SystemInfo::GetDefaultProviderCert())); break;
    case 16: WriteEngineFloat(base, info.GetFrameTime()); break;
    case 17: WriteEngineFloat(base, info.GetFps()); break;
    case 18: WriteEngineInteger(base, ZeroExtended(info.GetFrameCount())); break;
    // Covers -1 and numbers past the table, which SetEnvFunction stores unchecked.
    default: break;
    }
}

void Block_EngineInfo::WritePlatformFact()
{
    // The id is that of the thread running the block, so it can differ between runs if the graph
    // is executed from different threads.
    if (m_osFunction == 0)
        WriteEngineInteger(*GetBase(), static_cast<std::int64_t>(Platform::GetCurrentThreadId()));
}

std::unique_ptr<Block> Block_EngineInfo::Clone() const
{
    return std::make_unique<Block_EngineInfo>(*this);
}

std::size_t Block_EngineInfo::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    const std::string self = AddressText(this);
    sheet += "[EngineInfo{0|0|Type:|VIRTUAL|" + AddressText(&m_infoType) + "|" + self +
             "|Set category|8|Environment|Platform}]";
    // Only the chosen category adds its list of functions, so the sheet must be built again after
    // the category changes.
    if (m_infoType == kEnvironment)
    {
        sheet += "[EngineInfo{0|0|Operation:|VIRTUAL|" + AddressText(&m_envFunction) + "|" + self + "|Set op|9";
        for (std::int32_t function = 0; function < kEnvFunctionCount; ++function)
            sheet += std::string("|") + EnvFunctionName(function);
        sheet += "}]";
    }
    else if (m_infoType == kPlatform)
    {
        sheet += "[EngineInfo{0|0|Operation:|VIRTUAL|" + AddressText(&m_osFunction) + "|" + self + "|Set op|10";
        for (std::int32_t function = 0; function < kOsFunctionCount; ++function)
            sheet += std::string("|") + OsFunctionName(function);
        sheet += "}]";
    }
    return sheet.size();
}

void Block_EngineInfo::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    // All three numbers are written whatever the category, so the choice made in the inactive one
    // is kept as well.
    writer.WriteI32("m_infoType", m_infoType);
    writer.WriteI32("m_envFunction", m_envFunction);
    writer.WriteI32("m_osFunction", m_osFunction);
}

void Block_EngineInfo::SetEnvFunction(std::int32_t function)
{
    // Stored even when out of range, but only a row of the table changes the base: 3 makes it a
    // Text and 16 a Float. The category is not changed here, so the function has no effect until
    // m_infoType is kEnvironment.
    m_envFunction = function;
    if (function >= 0 && function < kEnvFunctionCount)
        SetBaseByGuid(BlockKindGuid(kEnvFunctions[static_cast<std::size_t>(function)].second));
}

const char* Block_EngineInfo::EnvFunctionName(std::int32_t function)
{
    return function >= 0 && function < kEnvFunctionCount ? kEnvFunctions[static_cast<std::size_t>(function)].first
                                                          : "";
}

void Block_EngineInfo::SetOsFunction(std::int32_t function)
{
    m_osFunction = function;
    // Both categories share one base. Choosing function 0 here while m_envFunction is 3 leaves an
    // Integer base, and the platform text is then not written until SetEnvFunction is called
    // again.
    if (function == 0)
        SetBaseByGuid(BlockKindGuid(BlockKind::Integer));
}

const char* Block_EngineInfo::OsFunctionName(std::int32_t function)
{
    // Any other number gives an empty name, matching WritePlatformFact, which handles 0 alone.
    return function == 0 ? "GetCurrentThreadId" : "";
}

bool Block_EngineInfo::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_EngineInfo>("EngineInfo");
}
