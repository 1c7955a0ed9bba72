#pragma once

// Opens a document or address with the desktop's preferred program.
namespace ShellOpen
{
    // Null, empty and option-like targets (leading '-') are refused: the
    // target often comes from outside the program.
    bool IsAcceptedTarget(const char* target);

    // True when the opener was started for an accepted target.
    bool Open(const char* target);
}
