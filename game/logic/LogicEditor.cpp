/*
 * Turns the mouse, the wheel and the host's commands into changes of a LogicGraph, as a state
 * machine with one state for each gesture or open widget. Update first runs a pending command,
 * then reads the pointer once, lets it scroll the menu or pan and zoom the view, and hands it to
 * the current state. A left press in the idle state asks the graph what was hit and picks the next
 * state from the answer. The selected pointers and selectedParam keep that target for the later
 * frames that finish the edit. They point into the graph, so they must be cleared whenever it is
 * emptied or a node is deleted.
 */
#include "game/logic/LogicEditor.h"

#include "game/interface/EditorRect.h"

#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Mouse.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/Layer2DVertex.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kLogicActionDefinitions = "Parameters/Editor-Logic-Actions.tml";
constexpr const char* kLogicConditionDefinitions = "Parameters/Editor-Logic-Conditions.tml";
constexpr const char* kLogicEditorFontFile = "Fonts/arial.ttf";
constexpr float kLogicEditorFontSize = 10.0f;
constexpr float kLogicEditorSmallFontSize = 9.0f;
constexpr std::int32_t kLogicEditorFontWeight = 400;
constexpr std::uint32_t kLogicEditorSmallFontDepth = 2;
constexpr float kLogicEditorFileLineX = 0.5f;
constexpr float kLogicEditorFileLineY = 0.02f;
// Centred on x, standing on y.
constexpr std::uint32_t kLogicEditorFileLineAlignment = Gadget::kAlignCentreX | Gadget::kAlignBottom;
constexpr std::uint32_t kLogicEditorLeftButton = 1;
constexpr std::uint32_t kLogicEditorRightButton = 2;
// A press this far left belongs to the host's own buttons.
constexpr float kLogicEditorHostStrip = 0.1f;
// Where an added node or group goes, from the view's corner.
constexpr float kLogicEditorAddX = 0.2f;
constexpr float kLogicEditorAddY = 0.1f;
// Zoom change for each unit of summed wheel travel: a sum of 1 takes the zoom from 0.5 to 0.6.
constexpr float kLogicEditorZoomStep = 0.1f;
constexpr float kLogicEditorZoomThreshold = 0.1f;
constexpr float kLogicEditorMenuThreshold = 1.0f;
// A group never gets narrower or lower than this.
constexpr float kLogicEditorGroupMinimum = 0.02f;

bool LogicEditorButtonDown(const Mouse& mouse, std::uint32_t button)
{
    // A double click replaces the held state until the button goes up, and
    // a click shorter than the frame is held for this frame.
    return mouse.WasHeldThisFrame(button);
}
} // namespace

// Made on first use, so the graph can be asked for before Init. Draw is const and tests graph_
// itself instead.
LogicGraph& LogicEditor::Graph()
{
    if (!graph_)
        graph_ = std::make_unique<LogicGraph>();
    return *graph_;
}

LogicEditor::LogicEditor() = default;

LogicEditor::~LogicEditor() = default;

void LogicEditor::Init(std::int32_t width, std::int32_t height, std::int32_t number, InputManager& input)
{
    // At least 1, because the aspect and the pointer position are divided by these.
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
    // Height over width, 0.5625 for 1920 by 1080. One unit is then the same length across and
    // down, so distances need no correction per axis.
    aspect = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    panX = 0.0f;
    panY = 0.0f;
    zoom = kMaxZoom;
    dirty = false;
    logicNumber = number;
    const InputDeviceList* pointing = input.GetDeviceSlot(InputDeviceType::kPointing);
    // Stays null when there is no pointing device or the first one is not a Mouse. Update then
    // clears the command and does nothing more.
    mouse = pointing ? dynamic_cast<Mouse*>(pointing->GetDevice(0)) : nullptr;
    LogicGraph& graph = Graph();
    // A second Init starts over instead of adding to what the first read.
    CloseMenu();
    ClearSelected();
    state = kIdle;
    // This empties the definition tables too, so both tables must be loaded after it.
    graph.Clear();
    graph.actionDefinitions.Load(String(kLogicActionDefinitions));
    graph.conditionDefinitions.Load(String(kLogicConditionDefinitions));
    // A missing logic file leaves an empty graph to start from.
    graph.Load(number, false, 0);
    // The graph copies the zoom into the nodes it holds at the time, so this has to follow the
    // load.
    graph.SetZoom(zoom);
    // Loading only appends nodes and groups. The links are worked out here from the node IDs that
    // the actions name.
    graph.RebuildLinks();
    CreateFonts();
    inputBox.InitKeyboard(input);
    visible = true;
}

// Writes nothing: edits not yet saved are dropped together with the graph.
void LogicEditor::Close()
{
    CloseMenu();
    ClearSelected();
    state = kIdle;
    visible = false;
    DropFonts();
    // Empties the graph but keeps the object, so a reference obtained from Graph() still refers to
    // a live, empty graph.
    Graph().Clear();
}

// The editor owns both fonts, while the graph, the menu and the input box are handed bare
// pointers. On a repeated Init the old fonts die at the assignments, so each of these users has to
// get its new pointer before the next Draw.
void LogicEditor::CreateFonts()
{
    font = std::make_unique<Text2D>(kLogicEditorFontFile, 0);
    font->SetStyle(kLogicEditorFontSize, kLogicEditorFontWeight, 0, 0, true);
    font->SetColor(kFontColour);
    smallFont = std::make_unique<Text2D>(kLogicEditorFontFile, 0);
    smallFont->SetStyle(kLogicEditorSmallFontSize, kLogicEditorFontWeight, 0, 0, true);
    smallFont->SetColor(kSmallFontColour);
    smallFont->SetDepth(kLogicEditorSmallFontDepth);
    LogicGraph& graph = Graph();
    graph.font = font.get();
    graph.smallFont = smallFont.get();
    // The widgets take their row sizes from HUD quad 1 with the font.
    menu.SetFont(font.get());
    inputBox.SetFont(font.get());
}

void LogicEditor::DropFonts()
{
    // Nothing may keep drawing in a font that is gone.
    LogicGraph& graph = Graph();
    graph.font = nullptr;
    graph.smallFont = nullptr;
    menu.font = nullptr;
    inputBox.font = nullptr;
    font.reset();
    smallFont.reset();
}

void LogicEditor::Draw() const
{
    if (!visible || !graph_)
        return;
    if (font)
    {
        // The graph and the widgets recolour the shared font as they draw.
        font->SetColor(kFontColour);
        font->SetDepth(0);
        if (dirty)
            font->DrawFormat(kLogicEditorFileLineX, kLogicEditorFileLineY, kLogicEditorFileLineAlignment,
                             "File: logic%d.tml  !!! NOT SAVED !!!", logicNumber);
        else
            font->DrawFormat(kLogicEditorFileLineX, kLogicEditorFileLineY, kLogicEditorFileLineAlignment,
                             "File: logic%d.tml", logicNumber);
    }
    graph_->Draw(panX, panY);
    // The corners are kept in screen units, so they are drawn as they are, without the pan and
    // zoom that the graph needs.
    if (state == kRubberBand || state == kSelection || state == kMoveSelection)
        EditorDrawRectOutline(rectX1, rectY1, rectX2, rectY2, kRectColour);
    else if (state == kLinkDrag)
    {
        const Vector4 black = UnpackLayer2DColour(kLinkDragColour);
        Canvas2D::Instance()->DrawLine(rectX1, rectY1, &black, rectX2, rectY2, &black);
    }
    if (menu.IsOpen())
        menu.Draw(menu.root, 0.0f, 0.0f);
    inputBox.Draw();
}

void LogicEditor::Update(float dt)
{
    // A command given in any other state is dropped rather than kept, since it is cleared either
    // way. No drag, menu or typing is therefore under way when a node is deleted.
    if (state == kIdle)
        RunCommand();
    command = 0;
    if (mouse == nullptr)
        return;
    const Pointer pointer = ReadPointer();
    // Both calls come before RunState, whose input states poll IsFinished(), so a click that ends
    // the typing can take effect in the same frame.
    if (pointer.rightPress)
        inputBox.Cancel();
    if (pointer.leftPress)
        inputBox.Finish();
    WheelAndPan(pointer);
    // The press is the host's; it counts again until the button goes up.
    if (pointer.leftPress && pointer.mx < kLogicEditorHostStrip)
        return;
    RunState(pointer, dt);
    // The next frame measures its movement and its press and release edges against these four
    // values.
    prevX_ = pointer.mx;
    prevY_ = pointer.my;
    prevLeft_ = LogicEditorButtonDown(*mouse, kLogicEditorLeftButton);
    prevRight_ = LogicEditorButtonDown(*mouse, kLogicEditorRightButton);
}

void LogicEditor::RunCommand()
{
    LogicGraph& graph = Graph();
    // A failed save leaves dirty set, so the file line goes on showing its warning.
    if (command == kCommandSave)
    {
        // Into the save folder: the shipped logic files are never written.
        if (graph.Save(logicNumber, false))
            dirty = false;
    }
    else if (command == kCommandAdd && (addKind == 0 || addKind == 1))
    {
        // The graph holds nodes and groups through unique_ptr, so the selected pointers survive
        // the growth of either list.
        if (addKind == 0)
            graph.AddNode(panX + kLogicEditorAddX, panY + kLogicEditorAddY);
        else
            graph.AddGroup(panX + kLogicEditorAddX, panY + kLogicEditorAddY);
        dirty = true;
    }
    else if (command == kCommandDelete && selectedNode != nullptr)
    {
        // Releasing a moved node leaves selectedNode set, which is how the node clicked last is
        // still known here. A finished rubber band sets it to null, so the delete command does
        // nothing for nodes marked that way.
        graph.DeleteNode(selectedNode);
        // The action and condition pointers may lead into the node just deleted, so they go as
        // well.
        ClearSelected();
        dirty = true;
    }
}

LogicEditor::Pointer LogicEditor::ReadPointer() const
{
    Pointer pointer;
    const InputVector& position = mouse->GetPosition();
    pointer.mx = position.x / static_cast<float>(screenWidth);
    // Scaled by the aspect to match the x unit: on a 1920 by 1080 screen, pixel (960, 540) gives
    // mx 0.5 and my 0.5 * 0.5625 = 0.28125.
    pointer.my = position.y / static_cast<float>(screenHeight) * aspect;
    pointer.dx = pointer.mx - prevX_;
    pointer.dy = pointer.my - prevY_;
    const bool moved = pointer.mx != prevX_ || pointer.my != prevY_;
    const bool left = LogicEditorButtonDown(*mouse, kLogicEditorLeftButton);
    const bool right = LogicEditorButtonDown(*mouse, kLogicEditorRightButton);
    // Press, drag and release exclude each other, being told apart by the button now and in the
    // frame before. Movement within the press frame or the release frame itself is not a drag and
    // moves nothing.
    pointer.leftPress = left && !prevLeft_;
    pointer.leftDrag = left && prevLeft_ && moved;
    pointer.leftRelease = !left && prevLeft_;
    pointer.rightPress = right && !prevRight_;
    pointer.rightDrag = right && prevRight_ && moved;
    return pointer;
}

void LogicEditor::WheelAndPan(const Pointer& pointer)
{
    const float wheel = mouse->GetWheel()[Mouse::kWheelVertical - 1];
    if (menu.IsOpen())
    {
        // Menu scrolling and zooming share this sum. CloseMenu zeroes it before a menu is filled
        // and after one is used, so travel left from one does not count for the other.
        wheelSum_ += wheel;
        if (wheelSum_ > kLogicEditorMenuThreshold || wheelSum_ < -kLogicEditorMenuThreshold)
        {
            // The cast cuts towards zero and the rest is dropped: a sum of 1.5 scrolls by -1 and
            // starts again from 0. A sum of exactly 1 still waits for more.
            menu.Scroll(-static_cast<std::int32_t>(wheelSum_));
            wheelSum_ = 0.0f;
        }
        // Hovering opens the submenus.
        menu.Pick(pointer.mx, pointer.my);
        return;
    }
    // The rectangle of a rubber band or a selection is in screen units and would no longer lie
    // over the same nodes after a pan or zoom, so both wait for the idle state.
    if (state != kIdle)
        return;
    if (pointer.rightDrag)
    {
        // The pan is subtracted when drawing and is in screen units, so taking the pointer's step
        // off it unscaled makes the picture follow the pointer.
        panX -= pointer.dx;
        panY -= pointer.dy;
    }
    Zoom(wheel);
}

void LogicEditor::Zoom(float wheel)
{
    // Small turns add up over frames until the sum passes the threshold in either direction. Only
    // then is it used and reset.
    wheelSum_ += wheel;
    if (wheelSum_ <= kLogicEditorZoomThreshold && wheelSum_ >= -kLogicEditorZoomThreshold)
        return;
    const float before = zoom;
    zoom = std::clamp(zoom + wheelSum_ * kLogicEditorZoomStep, kMinZoom, kMaxZoom);
    wheelSum_ = 0.0f;
    if (zoom != before)
    {
        // The graph point at the screen's centre stays there.
        const float centreBefore = (1.0f - before) * 0.5f;
        const float centreAfter = (1.0f - zoom) * 0.5f;
        // Solves p * zoom - pan = 0.5 for the same p before and after. Going from zoom 1 and pan 0
        // to zoom 0.9 gives 0.9 * 0 / 1 - 0.05 = -0.05, and the point 0.5 still shows at 0.45 +
        // 0.05 = 0.5. The line for y scales the centre by the aspect, as the screen is that high.
        panX = zoom * (panX + centreBefore) / before - centreAfter;
        panY = zoom * (panY + aspect * centreBefore) / before - aspect * centreAfter;
    }
    Graph().SetZoom(zoom);
}

// Advances the current gesture by one frame. The pointer and the rectangle are in screen units,
// nodes and groups in graph units, so each case has to use the matching pair of values.
void LogicEditor::RunState(const Pointer& pointer, float dt)
{
    LogicGraph& graph = Graph();
    // The inverse of p * zoom - pan: with pan 0.1, mx 0.4 and zoom 0.5 the graph position is 1.0.
    // Steps have no pan in them and are only divided, so 0.05 on the screen is 0.1 in the graph.
    const float gx = (panX + pointer.mx) / zoom;
    const float gy = (panY + pointer.my) / zoom;
    const float stepX = pointer.dx / zoom;
    const float stepY = pointer.dy / zoom;
    switch (state)
    {
    case kIdle:
        if (pointer.leftPress)
            BeginFromHit(pointer, gx, gy);
        break;
    case kResizeGroup:
        if (pointer.leftDrag && selectedGroup != nullptr)
        {
            dirty = true;
            // The top left corner stays fixed and bounds the other one: with x1 at 0.3, x2 stops
            // at 0.32 however far the pointer goes, so the group cannot turn inside out.
            selectedGroup->x2 = std::max(selectedGroup->x2 + stepX, selectedGroup->x1 + kLogicEditorGroupMinimum);
            selectedGroup->y2 = std::max(selectedGroup->y2 + stepY, selectedGroup->y1 + kLogicEditorGroupMinimum);
        }
        if (pointer.leftRelease)
        {
            selectedGroup = nullptr;
            state = kIdle;
        }
        break;
    case kRubberBand:
        if (pointer.leftDrag)
        {
            rectX2 = pointer.mx;
            rectY2 = pointer.my;
        }
        if (pointer.leftRelease)
        {
            selectedNode = nullptr;
            // The band may have been dragged up or to the left. The corners are put in order
            // before the selection and the later press test use them as a rectangle.
            EditorOrderRect(rectX1, rectY1, rectX2, rectY2);
            graph.SelectInRect((panX + rectX1) / zoom, (panY + rectY1) / zoom, (panX + rectX2) / zoom,
                               (panY + rectY2) / zoom);
            // With no node caught there is nothing to move, so the next press starts afresh from a
            // hit test.
            state = graph.CountSelected() > 0 ? kSelection : kIdle;
        }
        break;
    case kLinkDrag:
        if (pointer.leftDrag)
        {
            rectX2 = pointer.mx;
            rectY2 = pointer.my;
        }
        if (pointer.leftRelease)
        {
            LogicNode* target = graph.NodeAt(gx, gy);
            // Letting go over empty space or over the node the drag began on keeps the old target.
            if (target != nullptr && target != selectedNode && selectedAction != nullptr)
            {
                dirty = true;
                // The first parameter of such an action holds the ID of the node it names. The
                // links are derived from it and have to be rebuilt.
                selectedAction->param_int[0] = target->ID;
                graph.RebuildLinks();
            }
            state = kIdle;
        }
        break;
    case kSelection:
        // A press outside the rectangle only leaves this state. It is not passed on as a hit, so
        // starting something else takes another press.
        if (pointer.leftPress)
            state = EditorPointInRect(pointer.mx, pointer.my, rectX1, rectY1, rectX2, rectY2) ? kMoveSelection : kIdle;
        break;
    case kMoveNode:
        if (pointer.leftDrag && selectedNode != nullptr)
        {
            dirty = true;
            selectedNode->x += stepX;
            selectedNode->y += stepY;
        }
        if (pointer.leftRelease)
            state = kIdle;
        break;
    case kMoveGroup:
        if (pointer.leftDrag && selectedGroup != nullptr)
        {
            dirty = true;
            selectedGroup->x1 += stepX;
            selectedGroup->y1 += stepY;
            selectedGroup->x2 += stepX;
            selectedGroup->y2 += stepY;
            // Moves the nodes that were marked when the press hit the group. A node that the group
            // is merely dragged across is not marked and stays where it is.
            graph.MoveSelected(stepX, stepY);
        }
        if (pointer.leftRelease)
        {
            graph.ClearSelection();
            selectedNode = nullptr;
            selectedGroup = nullptr;
            state = kIdle;
        }
        break;
    case kMoveSelection:
        if (pointer.leftDrag)
        {
            dirty = true;
            // At zoom 0.5 a pointer step of 0.05 moves the nodes by 0.1 in the graph and the
            // rectangle by 0.05 on the screen, so the two stay together.
            graph.MoveSelected(stepX, stepY);
            rectX1 += pointer.dx;
            rectY1 += pointer.dy;
            rectX2 += pointer.dx;
            rectY2 += pointer.dy;
        }
        if (pointer.leftRelease)
            state = kSelection;
        break;
    case kActionTypeMenu:
    case kConditionTypeMenu:
        if (pointer.leftPress)
        {
            dirty = true;
            LogicCommand* edited = state == kActionTypeMenu ? selectedAction : selectedCondition;
            if (menu.HasPick() && edited != nullptr)
            {
                edited->type = menu.GetPickedValue();
                // The type decides whether an action names a node at all. Links come from actions
                // only, so a changed condition needs no rebuild.
                if (state == kActionTypeMenu)
                    graph.RebuildLinks();
            }
            CloseMenu();
            state = kIdle;
        }
        break;
    case kActionNumberInput:
    case kConditionNumberInput:
        inputBox.Update(dt);
        if (inputBox.IsFinished())
        {
            // Taken before the state is reset below, because it chooses both the command and the
            // definition table.
            const bool action = state == kActionNumberInput;
            LogicCommand* edited = action ? selectedAction : selectedCondition;
            dirty = true;
            state = kIdle;
            if (edited != nullptr)
                FinishNumberInput(action ? graph.actionDefinitions : graph.conditionDefinitions, *edited);
        }
        break;
    case kGroupNameInput:
    case kNodeNameInput:
        inputBox.Update(dt);
        if (inputBox.IsFinished())
        {
            dirty = true;
            const String name(inputBox.TakeText().c_str());
            if (state == kGroupNameInput && selectedGroup != nullptr)
                selectedGroup->SetName(name.CStr());
            else if (state == kNodeNameInput && selectedNode != nullptr)
                selectedNode->SetName(name.CStr());
            // Reset last, since the tests above still tell a group's name from a node's by the
            // state.
            state = kIdle;
        }
        break;
    case kDelayInput:
        inputBox.Update(dt);
        if (inputBox.IsFinished())
        {
            dirty = true;
            state = kIdle;
            const float delay = inputBox.GetFloat();
            if (selectedAction != nullptr)
                selectedAction->time = delay;
        }
        break;
    case kActionValueMenu:
    case kConditionValueMenu:
        if (pointer.leftPress)
        {
            dirty = true;
            LogicCommand* edited = state == kActionValueMenu ? selectedAction : selectedCondition;
            if (menu.HasPick() && edited != nullptr)
                edited->param_int[selectedParam] = menu.GetPickedValue();
            CloseMenu();
            state = kIdle;
        }
        break;
    // The state is a public plain integer, so a value outside the enum falls back to idle.
    default:
        state = kIdle;
        break;
    }
}

void LogicEditor::BeginFromHit(const Pointer& pointer, float gx, float gy)
{
    LogicGraph& graph = Graph();
    const LogicHit hit = graph.HitTest(gx, gy);
    // All five are replaced together, so nothing from an earlier press is combined with this hit.
    selectedNode = hit.node;
    selectedGroup = hit.group;
    selectedAction = hit.action;
    selectedCondition = hit.condition;
    selectedParam = hit.param;
    switch (hit.code)
    {
    case LogicHit::kNodeBody:
        state = kMoveNode;
        break;
    case LogicHit::kLinkHandle:
        state = kLinkDrag;
        // The line starts with no length at the pointer, and drags then move only its second end.
        rectX1 = rectX2 = pointer.mx;
        rectY1 = rectY2 = pointer.my;
        break;
    case LogicHit::kActionLine:
        OpenTypeMenu(graph.actionDefinitions, pointer, kActionTypeMenu);
        break;
    case LogicHit::kActionParam:
        // The graph sets hit.action whenever it reports this code, so it can be dereferenced. The
        // result may be kIdle, when the parameter cannot be edited.
        state = BeginParameter(graph.actionDefinitions, *hit.action, hit.param, pointer, kActionValueMenu,
                               kActionNumberInput);
        break;
    case LogicHit::kConditionLine:
        OpenTypeMenu(graph.conditionDefinitions, pointer, kConditionTypeMenu);
        break;
    case LogicHit::kConditionParam:
        state = BeginParameter(graph.conditionDefinitions, *hit.condition, hit.param, pointer, kConditionValueMenu,
                               kConditionNumberInput);
        break;
    case LogicHit::kNodeTitle:
        inputBox.BeginEditText(pointer.mx, pointer.my, EditorInputBox::kText, hit.node->GetDisplayName());
        state = kNodeNameInput;
        break;
    case LogicHit::kActionDelay:
        inputBox.BeginEditFloat(pointer.mx, pointer.my, hit.action->time);
        state = kDelayInput;
        break;
    case LogicHit::kGroupCorner:
        state = kResizeGroup;
        break;
    case LogicHit::kGroupName:
        inputBox.BeginEditText(pointer.mx, pointer.my, EditorInputBox::kText, hit.group->GetDisplayName());
        state = kGroupNameInput;
        break;
    case LogicHit::kGroupInside:
        // Marks the nodes to carry along and unmarks the others. The group's corners are already
        // graph positions and need no conversion.
        graph.SelectInRect(hit.group->x1, hit.group->y1, hit.group->x2, hit.group->y2);
        state = kMoveGroup;
        break;
    case LogicHit::kNothing:
        rectX1 = rectX2 = pointer.mx;
        rectY1 = rectY2 = pointer.my;
        state = kRubberBand;
        break;
    // Expanding, switching a node's flags and adding a line are carried out inside HitTest.
    // Nothing is left to do for them and the state stays idle.
    default:
        break;
    }
}

void LogicEditor::OpenTypeMenu(const LogicDefinitionTable& table, const Pointer& pointer, std::int32_t menuState)
{
    CloseMenu();
    const LogicValueList* groups = table.FindList(0);
    for (std::int32_t index = 0; index < table.GetCount(); ++index)
    {
        const std::int32_t group = table.GetGroupAt(index);
        // Group g is named by entry g of list 0.
        const char* groupName = LogicDefinitionTable::kMissingListText;
        // A group without an entry keeps the error text as its heading, while an entry that has no
        // text gives an empty one.
        if (groups != nullptr && group >= 0 && static_cast<std::size_t>(group) < groups->entries.size())
        {
            const std::optional<String>& text = groups->entries[static_cast<std::size_t>(group)].Text;
            groupName = text ? text->CStr() : "";
        }
        // The type's ID goes in as the item's value, which RunState later stores as the command's
        // type.
        menu.AddItem(group, String(groupName), table.GetIdAt(index), String(table.GetNameAt(index)));
    }
    menu.x = pointer.mx;
    menu.y = pointer.my;
    state = menuState;
}

std::int32_t LogicEditor::BeginParameter(const LogicDefinitionTable& table, LogicCommand& editedCommand,
                                         std::int32_t k, const Pointer& pointer, std::int32_t menuState,
                                         std::int32_t inputState)
{
    // List 0 holds the group names of the type menu, and 0 is also the answer for an undefined
    // parameter, so only IDs above 0 offer a choice. An ID without a list falls through to typing.
    const std::int32_t listId = table.GetParamList(editedCommand.type, k);
    if (const LogicValueList* list = listId > 0 ? table.FindList(listId) : nullptr)
    {
        CloseMenu();
        for (const LogicValueEntry& entry : list->entries)
            menu.AddItem(0, String(), entry.Value, String(entry.Text ? entry.Text->CStr() : ""));
        menu.x = pointer.mx;
        menu.y = pointer.my;
        return menuState;
    }
    const std::int32_t kind = table.GetParamType(editedCommand.type, k);
    if (kind == LogicDefinition::Parameter::kInteger)
    {
        inputBox.BeginEditInt(pointer.mx, pointer.my, editedCommand.param_int[k]);
        return inputState;
    }
    if (kind == LogicDefinition::Parameter::kFloat)
    {
        inputBox.BeginEditFloat(pointer.mx, pointer.my, editedCommand.param_float[k]);
        return inputState;
    }
    // Nothing can be typed for it, so the box would never finish.
    return kIdle;
}

void LogicEditor::FinishNumberInput(const LogicDefinitionTable& table, LogicCommand& editedCommand)
{
    // BeginParameter opens the box for integers and floats alone, so what is not an integer here
    // is a float.
    if (table.GetParamType(editedCommand.type, selectedParam) == LogicDefinition::Parameter::kInteger)
        editedCommand.param_int[selectedParam] = inputBox.GetInt();
    else
        editedCommand.param_float[selectedParam] = inputBox.GetFloat();
    // The typed number may be the node ID that an action names, which changes where its link
    // leads.
    Graph().RebuildLinks();
}

void LogicEditor::CloseMenu()
{
    menu.Close();
    wheelSum_ = 0.0f;
}

// selectedParam is left alone: it means something only beside an action or condition pointer, and
// the next hit sets it along with them.
void LogicEditor::ClearSelected()
{
    selectedNode = nullptr;
    selectedGroup = nullptr;
    selectedAction = nullptr;
    selectedCondition = nullptr;
}
