/*
 * Picks a notice line's text from the language table, or its built-in English.
 */
#include "game/app/menus/NoticeLine.h"

#include "game/interface/TranslationTable.h"

#include "core/String.h"

WString NoticeLine::In(TranslationTable& texts) const
{
    return texts.HasKey(key) ? texts.Translate(key) : WString::FromAscii(String(english));
}
