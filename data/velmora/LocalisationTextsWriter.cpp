#include "LocalisationTextsWriter.h"

namespace
{
    constexpr const char kOrder[] = "eng\r\n";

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
    return folder.WriteText(kOrderFile, kOrder) && folder.WriteText(kCreditsFile, kCredits);
}
