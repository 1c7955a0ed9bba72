#pragma once

#include "DemoSetFolder.h"

// The language list "Localisation/order.txt" (English, then German) and the common
// folder's UTF-8 "Localisation/Common/credits.txt".
class LocalisationTextsWriter
{
public:
    static constexpr const char* kOrderFile = "Localisation/order.txt";
    static constexpr const char* kCreditsFile = "Localisation/Common/credits.txt";

    static bool Write(const DemoSetFolder& folder);
};
