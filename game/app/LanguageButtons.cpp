/*
 * Fills a language choice screen from the language list, which must be loaded first because its
 * length decides which buttons show. Setup passes each button that has a language to ShowLanguage,
 * which loads the two pictures from that language's folder through LoadFlag and highlights the
 * current language. Setup then selects a button if none was highlighted, joins the two ends of the
 * row and shows the one background panel that suits the count.
 */
#include "game/app/LanguageButtons.h"

#include "game/app/Localisation.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"

#include "ui/Canvas2D.h"

#include <algorithm>
#include <strings.h>

void LanguageButtons::Setup(std::int32_t screenId) const
{
    InterfaceScreen* screen = interface_.FindScreen(screenId);
    if (!screen)
        return;
    const std::int32_t count = localisation_.GetCount();
    InterfaceButton* firstShown = nullptr;
    bool selected = false;
    for (std::int32_t index = 0; index < kMaxButtons; ++index)
    {
        InterfaceButton* button = screen->FindButton(kFirstButton + index);
        if (!button)
            continue;
        // Buttons beyond the list lose their highlight as well, so a hidden button cannot stay
        // selected from an earlier, longer list.
        if (index >= count)
        {
            button->Hide();
            button->highlighted = 0;
            continue;
        }
        ShowLanguage(*button, index);
        selected = selected || button->highlighted;
        if (!firstShown)
            firstShown = button;
    }
    // The current language can be without a button, for instance at index 16 or above; the first
    // shown button is then selected instead.
    if (!selected && firstShown)
        firstShown->highlighted = 1;

    // The pad walks round from either end of the row to the other.
    InterfaceButton* first = screen->FindButton(kFirstButton);
    // With 20 languages min(20, 16) - 1 gives button 115, the last one the loop above handles.
    InterfaceButton* last = count > 0 ? screen->FindButton(kFirstButton + std::min(count, kMaxButtons) - 1) : nullptr;
    if (first && last && first->shown && last->shown)
    {
        first->SetLink(InterfaceManager::kNavigateUp, last->ID);
        first->SetLink(InterfaceManager::kNavigateLeft, last->ID);
        last->SetLink(InterfaceManager::kNavigateDown, first->ID);
        last->SetLink(InterfaceManager::kNavigateRight, first->ID);
    }

    const std::int32_t panel = PanelIndex(count);
    for (std::int32_t index = 0; index < kPanelCount; ++index)
    {
        if (InterfaceButton* background = screen->FindButton(kFirstPanel + index))
        {
            background->disabled = 1;
            index == panel ? background->Show() : background->Hide();
        }
    }
}

std::int32_t LanguageButtons::PanelIndex(std::int32_t languageCount)
{
    if (languageCount <= 3)
        return 0;
    if (languageCount <= 8)
        return 1;
    if (languageCount <= 12)
        return 2;
    return 3;
}

void LanguageButtons::ShowLanguage(InterfaceButton& button, std::int32_t index) const
{
    const char* folder = localisation_.GetLanguage(index)->folder.CStr();
    const std::int32_t flag = kFirstFlagQuad + index;
    const std::int32_t highlight = kFirstHighlightQuad + index;
    LoadFlag(flag, folder, kFlagFile);
    LoadFlag(highlight, folder, kHighlightFile);
    if (quads_.GetSprite(flag))
        button.SetQuad(flag);
    else
        button.quad = flag;
    button.quadHighlighted = highlight;
    button.Show();
    button.highlighted = IsCurrentLanguage(index) ? 1 : 0;
}

void LanguageButtons::LoadFlag(std::int32_t quad, const char* folder, const char* file) const
{
    Sprite2D* sprite = quads_.GetSprite(quad);
    if (!sprite)
        return;
    String path(folder);
    path.Append(String(file));
    const RefHolder<DAL_Texture2D> texture = Canvas2D::Instance()->LoadTexture(path.CStr());
    if (!texture)
        return;
    // Both sides are divided by the virtual width, which keeps the picture's proportions: 128 by
    // 64 pixels at a width of 1024 give 0.125 by 0.0625.
    const float width = quads_.GetVirtualWidth();
    sprite->SetTexture(0, texture);
    sprite->SetUVRect(0, 0.0f, 0.0f, 1.0f, 1.0f);
    if (width > 0.0f)
        quads_.SetQuadSize(quad, static_cast<float>(texture->GetImageWidth()) / width,
                           static_cast<float>(texture->GetImageHeight()) / width);
}

// Compares names regardless of letter case, not indices, and answers false when there is no
// current language. The index must lie within the list, since its entry is used without a null
// check.
bool LanguageButtons::IsCurrentLanguage(std::int32_t index) const
{
    const Localisation::Language* current = localisation_.GetLanguage(localisation_.GetLanguageIndex());
    return current && strcasecmp(current->name.CStr(), localisation_.GetLanguage(index)->name.CStr()) == 0;
}
