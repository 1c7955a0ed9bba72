/*
 * Collects interface elements in memory and writes them as one BML document. The Add methods turn
 * layout records into named elements with attribute lists, and Save passes the collected list to
 * SaveDocument, which nests it under the root. Windows, buttons and text fields carry the id of
 * the screen added last, so AddScreen must come before the elements of its screen. The document
 * keeps the order of the Add calls.
 */
#include "InterfaceFileBuilder.h"

#include "core/String.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

namespace
{
    // Places from the top-left corner of the screen to the element's centre.
    constexpr std::int32_t kHookTopLeft = 1;
    constexpr std::int32_t kHookCentre = 0;

    void PutPlace(InterfaceFileBuilder::Element& element, const InterfacePlace& place)
    {
        element.attributes.push_back({"x", place.x});
        element.attributes.push_back({"y", place.y});
        element.attributes.push_back({"size_x_pix", place.width});
        element.attributes.push_back({"size_y_pix", place.height});
        element.attributes.push_back({"screen_hook", kHookTopLeft});
        // A zero offset is left out of the file. The two axes are tested apart, so an element may
        // carry x_pix without y_pix.
        if (place.offsetX != 0.0f)
            element.attributes.push_back({"x_pix", place.offsetX});
        if (place.offsetY != 0.0f)
            element.attributes.push_back({"y_pix", place.offsetY});
    }

    // SaveDocument writes integers, floats, vectors and strings but has no branch for booleans, so
    // switches are stored as 1 or 0.
    std::int32_t Flag(bool on)
    {
        return on ? 1 : 0;
    }
}

// The reference points into elements_, and the next Begin may move its contents, so finish one
// element before starting another.
InterfaceFileBuilder::Element& InterfaceFileBuilder::Begin(const char* name)
{
    elements_.push_back({name, {}});
    return elements_.back();
}

void InterfaceFileBuilder::AddFont(const InterfaceFontLayout& font)
{
    Element& element = Begin("FONTS");
    element.attributes = {{"ID", font.id},
                          {"fontname", std::string(font.file)},
                          {"fontsize", font.size},
                          {"fontcolorR", font.rgba[0]},
                          {"fontcolorG", font.rgba[1]},
                          {"fontcolorB", font.rgba[2]},
                          {"fontalpha", font.rgba[3]}};
}

void InterfaceFileBuilder::AddScreen(const InterfaceScreenLayout& screen)
{
    // Stays in force as the scrID of what is added next, until another AddScreen replaces it.
    screen_ = screen.id;
    Element& element = Begin("SCREEN");
    element.attributes = {{"ID", screen.id},
                          {"background", screen.background},
                          {"start_action", screen.startAction},
                          {"movein_x", screen.moveInX},
                          {"movein_y", screen.moveInY},
                          {"move_time", screen.moveTime}};
}

void InterfaceFileBuilder::AddWindow(const InterfaceWindowLayout& window)
{
    Element& element = Begin("WINDOW");
    element.attributes = {{"ID", window.id}, {"scrID", screen_}, {"visible", Flag(window.visible)}};
    // Written here and not through PutPlace, so a window records no x_pix or y_pix.
    element.attributes.push_back({"x", window.place.x});
    element.attributes.push_back({"y", window.place.y});
    element.attributes.push_back({"size_x_pix", window.place.width});
    element.attributes.push_back({"size_y_pix", window.place.height});
    element.attributes.push_back({"screen_hook", kHookTopLeft});
    element.attributes.push_back({"window_hook", kHookCentre});
    element.attributes.push_back({"squareID", window.frame});
    element.attributes.push_back({"QuadID", window.quad});
    element.attributes.push_back({"color", window.colour});
}

void InterfaceFileBuilder::AddButton(const InterfaceButtonLayout& button)
{
    Element& element = Begin("BUTTON");
    // These names go into the file letter for letter, uneven spelling included (fontIDpressed
    // beside fontIDDisabled), so respelling one changes the file. The four neighbours in next are
    // ordered right, left, up, down.
    element.attributes = {{"ID", button.id},
                          {"scrID", screen_},
                          {"type", button.type},
                          {"action", button.action},
                          {"transition", button.transition},
                          {"keyboard_button", button.keyboard},
                          {"mouse_button", button.mouse},
                          {"pad_button", button.pad},
                          {"quadID", button.quad},
                          {"quadIDpressed", button.quadPressed},
                          {"quadIDdisabled", button.quadDisabled},
                          {"quadIDhighlighted", button.quadHighlighted},
                          {"fontID", button.font},
                          {"fontIDpressed", button.fontPressed},
                          {"fontIDDisabled", button.fontDisabled},
                          {"fontIDhilighted", button.fontHighlighted},
                          {"hilighted", Flag(button.highlighted)},
                          {"visible", Flag(button.visible)},
                          {"visible_pad", Flag(button.padVisible)},
                          {"nextR", button.next[0]},
                          {"nextL", button.next[1]},
                          {"nextU", button.next[2]},
                          {"nextD", button.next[3]},
                          {"button_hook", kHookCentre},
                          {"text_hook", button.textHook}};
    // A null text leaves the attribute out, and TextKeys then finds nothing for this button. An
    // empty text that is not null is still written.
    if (button.text)
        element.attributes.push_back({"text", std::string(button.text)});
    // Has to follow the assignment to attributes above, which replaces the whole list and would
    // drop the place.
    PutPlace(element, button.place);
}

void InterfaceFileBuilder::AddTextField(const InterfaceTextFieldLayout& field)
{
    Element& element = Begin("TEXTFIELD");
    // multiline is stored as given, while the switches beside it are reduced to 1 or 0 by Flag.
    element.attributes = {{"ID", field.id},
                          {"scrID", screen_},
                          {"fontID", field.font},
                          {"multiline", field.multiline},
                          {"center", Flag(field.centred)},
                          {"clipped", Flag(field.clipped)},
                          {"scrollable", Flag(field.scrollable)},
                          {"visible", Flag(field.visible)},
                          {"text_hook", kHookCentre}};
    // Spelled with a capital here but "text" on buttons, which is why TextKeys looks for both.
    if (field.text)
        element.attributes.push_back({"Text", std::string(field.text)});
    PutPlace(element, field.place);
}

// Gives the texts of buttons and text fields in the order they were added. Repeats are kept, so a
// text used by two buttons appears twice.
std::vector<std::string> InterfaceFileBuilder::TextKeys() const
{
    std::vector<std::string> keys;
    for (const Element& element : elements_)
    {
        for (const auto& [name, value] : element.attributes)
        {
            if ((name == "text" || name == "Text") && std::holds_alternative<std::string>(value))
                keys.push_back(std::get<std::string>(value));
        }
    }
    return keys;
}

// Leaves elements_ as it is, so the builder can be saved again or extended afterwards.
bool InterfaceFileBuilder::Save(const std::string& path) const
{
    return SaveDocument(path, "INTF", "INTERFACE", elements_);
}

// Works only on its arguments, so a list that no builder collected can be written too, under
// another kind and root.
bool InterfaceFileBuilder::SaveDocument(const std::string& path, const char* kind, const char* root,
                                        const std::vector<Element>& elements)
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(path.c_str()), PT_BML);
    // Fixed author and date: the same bytes on every run.
    if (!writer || writer->BeginDocument(kind, 1, "velmora-set", "velmora-set", 1, 1, 1) == 0)
        return false;
    writer->BeginElement(root);
    // The elements belong inside the root, whose EndElement therefore comes only after the loop.
    writer->PushDepth();
    for (const Element& element : elements)
    {
        writer->BeginElement(element.name.c_str());
        writer->PushDepth();
        for (const auto& [name, value] : element.attributes)
        {
            // The kind of value held picks the call: an ID of 3 goes through WriteI32, a fontname
            // through WriteString. The last branch takes whatever remains to be a string, and
            // std::get throws if it is not, so a new kind of value needs its own branch before it.
            if (const auto* number = std::get_if<std::int32_t>(&value))
                writer->WriteI32(name.c_str(), *number);
            else if (const auto* real = std::get_if<float>(&value))
                writer->WriteFloat(name.c_str(), *real);
            else if (const auto* vector = std::get_if<Vec4Value>(&value))
                writer->WriteVector(name.c_str(), *vector);
            else
                writer->WriteString(name.c_str(), std::get<std::string>(value).c_str());
        }
        writer->EndElement();
    }
    writer->EndElement();
    // The result of closing decides success, so the document counts as saved only once Close has
    // reported it.
    return writer->Close(true) != 0;
}
