#include "game/app/TextFieldLines.h"

#include "game/interface/InterfaceTextField.h"

#include "core/WString.h"
#include "ui/Text2D.h"

#include <algorithm>

std::int32_t TextFieldLines(const InterfaceTextField& field)
{
    const float line = field.font ? field.font->GetHeightWide(WString(u" "), -1) : 0.0f;
    if (line <= 0.0f)
        return 1;
    return std::max(1, static_cast<std::int32_t>(field.h / line));
}
