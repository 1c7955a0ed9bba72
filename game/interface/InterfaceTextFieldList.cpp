/*
 * Passes text, rolling and drawing on to a screen's text fields in list order.
 */
#include "game/interface/InterfaceTextFieldList.h"

void InterfaceTextFieldList::SetTextByTag(std::int32_t id, const char* narrow, std::int32_t tag)
{
    if (!narrow || *narrow == '\0')
        return;
    // The loop runs on after a match, because several fields may share an ID and tag.
    for (const auto& field : elements_)
    {
        if (field->ID == id && field->tag == tag)
            field->SetTextAscii(narrow);
    }
}

void InterfaceTextFieldList::UpdateScroll(float seconds)
{
    for (const auto& field : elements_)
        field->UpdateScroll(seconds);
}

void InterfaceTextFieldList::Draw(float dx, float dy) const
{
    for (const auto& field : elements_)
        field->Draw(dx, dy);
}
