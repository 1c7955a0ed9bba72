/*
 * Maps resource kind numbers to their codes and names, and names back to numbers, through one
 * constant table. The number is the position in that table, so the lookups by index need only a
 * range check, while the lookup by name scans from the start.
 */
#include "core/ResourceKind.h"

#include <cstring>

namespace
{
    struct ResourceKindEntry
    {
        const char* code;
        const char* name;
    };

    // The order defines the kind numbers: "RTA_MODEL" is in position 4, so its code "MODL" is
    // found under 4. Inserting or moving a row renumbers the kinds behind it. Keep the rows equal
    // to kResourceKindCount, since a missing one would leave null texts for strcmp to read. "----"
    // occurs many times, so a code alone does not identify a kind.
    constexpr ResourceKindEntry kKinds[kResourceKindCount] = {
        {"UNKN", "RT_UNKNOWN"},        {"----", "RTA_TEXTURE"},        {"----", "RTA_SOUND"},
        {"----", "RTA_MUSIC"},         {"MODL", "RTA_MODEL"},          {"MESH", "RTA_MESH"},
        {"ANIM", "RTA_ANIM"},          {"SKIN", "RTA_SKIN"},           {"MORP", "RTA_MORPH"},
        {"PHSX", "RTA_PHYSICS"},       {"----", "RTA_SHADER"},         {"----", "RTA_MOVIE"},
        {"----", "RTA_REFERENCE"},     {"----", "RTA_CUSTOM"},         {"ANMS", "RTC_ANIMSET"},
        {"ANMT", "RTC_ANIMTREE"},      {"GUIF", "RTC_GUI"},            {"FSMF", "RTC_STATESMACHINE"},
        {"VASC", "RTC_VISUALSCRIPT"},  {"ASSC", "RTC_TEXTSCRIPT"},     {"ENVF", "RTC_ENVELOPE"},
        {"SCEN", "RTC_SCENE"},         {"CLAS", "RTC_CLASS"},          {"OBJT", "RTC_OBJECT"},
        {"COBJ", "RTC_COMPLEX_OBJECT"}, {"STMP", "RTC_STAMP"},         {"CONT", "RTC_CONTAINER"},
        {"FONT", "RTC_FONT"},          {"SMSH", "RTC_STATIC_MESH"},    {"SPHX", "RTC_STATIC_PHYSICS"},
        {"DPHX", "RTC_DYNAMIC_PHYSICS"}, {"SEQN", "RTC_SEQUENCE"},     {"SCUE", "RTC_SOUNDCUE"},
        {"TEXR", "RTC_TEXTURE"},       {"----", "RTC_INSTALLER"},      {"TRAN", "RTC_TRANSLATE"},
        {"QEST", "RTC_QUESTS"},        {"ILAY", "RTC_INPUTLAYOUT"},    {"PFXF", "RTC_FX"},
        {"CUST", "RTC_CUSTOM"},        {"VFSC", "RTV_CONFIG"},         {"VFSM", "RTV_MODULE"},
        {"VFSP", "RTV_PATCH"},         {"VFSD", "RTV_DIRECTORY"},      {"LAYT", "RTT_LAYOUT"},
        {"CNFG", "RTT_CONFIG"},        {"PROJ", "RTT_PROJECT"},
    };
}

const char* ResourceKindCode(std::uint32_t index)
{
    return index < kResourceKindCount ? kKinds[index].code : nullptr;
}

const char* ResourceKindName(std::uint32_t index)
{
    return index < kResourceKindCount ? kKinds[index].name : nullptr;
}

std::uint32_t FindResourceKind(const char* name)
{
    if (name == nullptr)
        return 0;
    for (std::uint32_t index = 0; index < kResourceKindCount; ++index)
    {
        if (std::strcmp(kKinds[index].name, name) == 0)
            return index;
    }
    // Also the number of "RT_UNKNOWN" itself, so the result does not tell that name from a failed
    // search.
    return 0;
}
