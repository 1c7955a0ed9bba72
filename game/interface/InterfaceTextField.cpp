/*
 * Places a text field and turns its text into one of two forms: a single line kept in the text
 * member, or a TextLayout for a multi-line field. Each way of giving text ends in LayOut or
 * Recentre, depending on the multiline mode. Draw goes by whether a layout exists, not by the
 * mode.
 */
#include "game/interface/InterfaceTextField.h"

#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "core/ElementAttributes.h"
#include "ui/Canvas2D.h"
#include "ui/Text2D.h"

#include <algorithm>

void InterfaceTextField::Read(ElementAttributes& attributes, const InterfacePlacement& placement,
                              const InterfaceManager& fonts)
{
    ID = attributes.GetInt("ID");
    font = fonts.FindFont(attributes.GetInt("fontID"));
    // Out-of-range modes fall to the nearest one: -1 reads as a single line, 5 as ragged.
    multiline = std::clamp(attributes.GetInt("multiline"), kSingleLine, kRagged);
    center = attributes.GetInt("center") != 0 ? 1 : 0;
    clipped = attributes.GetInt("clipped") != 0 ? 1 : 0;
    scrollable = attributes.GetInt("scrollable") != 0 ? 1 : 0;
    shown = attributes.GetInt("visible") != 0 ? 1 : 0;
    const char* key = attributes.GetString("Text");
    const std::int32_t fieldHook = attributes.GetInt("text_hook");
    const std::int32_t screenHook = attributes.GetInt("screen_hook");

    InterfaceRect rect = ReadInterfacePixelRect(attributes, placement);
    ApplyInterfaceHooks(rect, screenHook, fieldHook, placement.aspect);
    x = rect.x;
    y = rect.y;
    w = rect.w;
    h = rect.h;
    // Stored after the hooks have placed the field, since Recentre overwrites x and needs the
    // original left edge each time.
    originX = x;
    originY = y;
    if (!key)
        return;
    if (IsMultiline())
    {
        LayOut(nullptr, key);
        return;
    }
    text = Translate(key);
    Recentre();
}

void InterfaceTextField::SetText(const WString& newText)
{
    text = newText;
    if (IsMultiline())
    {
        LayOut(&newText, nullptr);
        // Emptied only after the layout is built, as newText may be this very member.
        text.Clear();
        return;
    }
    Recentre();
}

void InterfaceTextField::SetTextKey(const char* key)
{
    if (!key || *key == '\0')
        return;
    // Serves the single line; a multi-line field translates the key again in its layout and
    // empties this.
    text = Translate(key);
    TakeKeyedText(key);
}

void InterfaceTextField::SetTextAscii(const char* narrow)
{
    if (!narrow || *narrow == '\0')
        return;
    text.AssignAscii(narrow);
    // The translation gives back a text that is no key as it stands.
    TakeKeyedText(narrow);
}

void InterfaceTextField::TakeKeyedText(const char* key)
{
    if (IsMultiline())
    {
        LayOut(nullptr, key);
        text.Clear();
        return;
    }
    Recentre();
}

void InterfaceTextField::LayOut(const WString* fullText, const char* key)
{
    auto next = std::make_unique<TextLayout>();
    const bool justify = multiline == kJustified;
    if (fullText)
        next->SetText(font, *fullText, w, justify, keepFirstParagraph != 0, center != 0);
    else
        next->SetTextKey(font, key, w, justify, keepFirstParagraph != 0, center != 0);
    // The old layout goes with its scroll position and start, so a roll set up by StartScroll has
    // to be started again after new text.
    layout = std::move(next);
}

void InterfaceTextField::Recentre()
{
    if (!center)
        return;
    float size[2] = {};
    if (font)
        font->MeasureWide(text, -1, size);
    // Measured from originX, so repeated calls do not drift: origin 0.2, field width 0.4 and text
    // width 0.1 give 0.35. Text wider than the field hangs over both edges equally; without a font
    // the size stays 0 and x is the field's middle.
    x = originX + (w - size[0]) * 0.5f;
}

void InterfaceTextField::Clear()
{
    text.Clear();
    layout.reset();
}

void InterfaceTextField::UpdateScroll(float seconds)
{
    if (scrollable && layout)
        layout->Scroll(seconds);
}

void InterfaceTextField::Draw(float dx, float dy) const
{
    if (!shown)
        return;
    const float left = x + dx;
    const float top = y + dy;
    if (layout)
    {
        // Set on each draw because the offset changes while the screen slides.
        layout->SetPosition(left, top);
        if (!clipped)
        {
            layout->Draw();
            return;
        }
        Canvas2D& canvas = *Canvas2D::Instance();
        const float topLeft[2] = {left, top};
        const float bottomRight[2] = {left + w, top + h};
        canvas.SetClipRect(topLeft, bottomRight);
        layout->Draw();
        // The clip rectangle belongs to the shared canvas and would otherwise cut whatever is
        // drawn next.
        canvas.ResetClipRect();
        return;
    }
    if (font && !text.IsEmpty())
        font->DrawWideTextAt(left, top, 0, text);
}
