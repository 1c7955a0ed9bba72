#include "game/app/TextFieldLines.h"

#include "game/interface/InterfaceTextField.h"

#include "core/WString.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <limits>

std::int32_t TextFieldLines(const InterfaceTextField& field)
{
    const float line = field.font ? field.font->GetHeightWide(WString(u" "), -1) : 0.0f;
    if (line <= 0.0f)
        return 1;
    // The height comes from an interface file: a huge or non-finite one
    // must not overflow the conversion.
    const double lines = static_cast<double>(field.h) / line;
    if (!(lines >= 1.0))
        return 1;
    return static_cast<std::int32_t>(std::min(lines, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}
