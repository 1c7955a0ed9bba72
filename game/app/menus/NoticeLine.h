#pragma once

#include "core/WString.h"

class TranslationTable;

// A line of a notice the game raises itself: its key in the language files,
// and its English, which the demo set's English file holds too.
struct NoticeLine
{
    const char* key;
    const char* english;

    // In the table's language where it has the key, else in English.
    WString In(TranslationTable& texts) const;
};
