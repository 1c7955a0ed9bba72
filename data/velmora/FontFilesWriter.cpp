/*
 * Copies the fonts of kFonts in turn, stopping at the first failure.
 */
#include "FontFilesWriter.h"

bool FontFilesWriter::Write(const DemoSetFolder& folder)
{
    for (const FontCopy& font : kFonts)
    {
        if (!folder.CopyFont(font.face, font.fileName))
            return false;
    }
    return true;
}
