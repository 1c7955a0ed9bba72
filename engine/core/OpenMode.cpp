/*
 * Turns a mode into text by testing it against a table of single-bit flags and joining the names
 * that match, so 0x222 gives "OM_CREATE AM_READ SM_READ ".
 */
#include "core/OpenMode.h"

#include <cstring>

const char* OpenModeName(std::uint32_t mode)
{
    if (mode == 0)
        return "OM_UNKNOWN";
    // Handled before the table, where this value would match every flag.
    if (mode == 0xFFFFFFFFu)
        return "OM_FORCE_DWORD";

    struct NamedFlag
    {
        std::uint32_t flag;
        const char* name;
    };
    static constexpr NamedFlag kNames[] = {
        {OM_OPEN, "OM_OPEN "},     {OM_CREATE, "OM_CREATE "}, {OM_CREATE_NEW, "OM_CREATE_NEW "},
        {OM_TRUNCATE, "OM_TRUNCATE "}, {OM_APPEND, "OM_APPEND "}, {AM_READ, "AM_READ "},
        {AM_WRITE, "AM_WRITE "},   {AM_ASYNC, "AM_ASYNC "},   {SM_NONE, "SM_NONE "},
        {SM_READ, "SM_READ "},     {SM_WRITE, "SM_WRITE "},   {SM_DELETE, "SM_DELETE "},
    };

    // Every name together is far below the buffer's size.
    thread_local char text[1024];
    // Drops the previous call's text; a mode with only unlisted bits returns this empty string.
    text[0] = '\0';
    for (const NamedFlag& named : kNames)
    {
        if ((mode & named.flag) != 0)
            std::strcat(text, named.name);
    }
    return text;
}
