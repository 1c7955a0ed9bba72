#include "FuzzReaders.h"

#include "game/interface/InterfaceManager.h"

namespace
{
// Reads the bytes as one interface file over a 16:9 screen, then looks its
// screens, buttons, text fields and fonts up and gives the first field a
// new text and a roll. Returns how many elements were taken.
std::uint32_t ReadInterfaceFile(const std::uint8_t* data, std::size_t size)
{
    InterfaceManager manager;
    InterfacePlacement placement;
    placement.aspect = 0.5625f;
    placement.pixel = 1.0f / 1920.0f;
    manager.ReadFile(data, size, placement);
    std::size_t elements = manager.GetFontCount();
    for (std::size_t index = 0; index < manager.GetScreenCount(); ++index)
    {
        InterfaceScreen* screen = manager.GetScreenAt(index);
        elements += 1 + screen->windows.GetCount() + screen->buttons.GetCount() + screen->textFields.GetCount();
        if (InterfaceTextField* field = screen->textFields.GetAt(0))
        {
            screen->textFields.SetTextByTag(field->ID, "one two\nthree", field->tag);
            field->scrollable = 1;
            screen->textFields.UpdateScroll(0.5f);
        }
        if (InterfaceButton* button = screen->buttons.GetAt(0))
        {
            screen->CloneButton(button->ID);
            screen->RemoveButton(button->ID);
        }
        screen->FindButtonAt(0.5f, 0.25f);
    }
    manager.SetCheckedByAction(1);
    manager.SetSliderValueByAction(1, 0.5f);
    return static_cast<std::uint32_t>(elements);
}

const FuzzReaderRegistration interfaceFileRegistration("InterfaceFile", ReadInterfaceFile);
} // namespace
