/*
 * Builds the language list from LanguageChoice::Languages(), one folder name per CRLF-ended line,
 * and writes it before the fixed credits text; if the list fails, the credits are not attempted.
 */
#include "LocalisationTextsWriter.h"

#include "LanguageChoice.h"

#include <string>

namespace
{
    // The space after \xA9 ends the hex escape; a hex digit there would be read as part of it.
    constexpr const char kCredits[] =
        "VELMORA\n"
        "\n"
        "A space-combat game on the Tolvar engine\n"
        "\n"
        "Game design, code and data\n"
        "The Tolvar team\n"
        "\n"
        "Fonts\n"
        "DejaVu fonts \xC2\xA9 Bitstream, Inc. and the DejaVu authors\n"
        "\n"
        "Thank you for playing.\n";
}

bool LocalisationTextsWriter::Write(const DemoSetFolder& folder)
{
    std::string order;
    for (const SetLanguage& language : LanguageChoice::Languages())
        order.append(language.name).append("\r\n");
    return folder.WriteText(kOrderFile, order) && folder.WriteText(kCreditsFile, kCredits);
}
