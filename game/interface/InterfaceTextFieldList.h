#pragma once

#include "game/interface/InterfaceElementList.h"
#include "game/interface/InterfaceTextField.h"

#include <cstdint>

// The text fields of a screen.
class InterfaceTextFieldList : public InterfaceElementList<InterfaceTextField>
{
public:
    // Every field with that ID and tag gets the text as SetTextAscii gives
    // it; nothing for a null or empty text.
    void SetTextByTag(std::int32_t id, const char* narrow, std::int32_t tag);
    void UpdateScroll(float seconds);
    void Draw(float dx, float dy) const;
};
