/*
 * Names format numbers through a switch generated from the format list, where a number listed
 * twice fails to compile.
 */
#include "dal/DAL_Format.h"

const char* DAL_FormatName(std::uint32_t value)
{
    switch (value)
    {
#define TOLV_DAL_FORMAT_NAME_CASE(name, number) \
    case number: \
        return "DAL_FORMAT_" #name;
        TOLV_DAL_FORMAT_LIST(TOLV_DAL_FORMAT_NAME_CASE)
#undef TOLV_DAL_FORMAT_NAME_CASE
    default:
        return "DAL_FORMAT_UNKNOWN";
    }
}
