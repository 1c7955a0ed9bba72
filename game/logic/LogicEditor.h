#pragma once

#include "game/logic/LogicGraph.h"

#include "game/interface/EditorInputBox.h"
#include "game/interface/EditorMenu.h"

#include <cstdint>
#include <memory>

class InputManager;
class Mouse;
class Text2D;

// The in-game logic editor's input handling: it works on a graph of its
// own, loaded from a shipped logic file, and its host calls Update every
// frame and sets command from its own buttons. The mouse moves, links,
// expands and selects; menus built from the definition tables choose types
// and listed values, and the input box takes typed numbers, delays and
// names. Draw shows the file line, the graph, the rectangle being dragged
// and the open widgets. Positions on the screen run from 0 to 1 across and 0 to aspect
// down; a graph position p shows at p * zoom - pan.
class LogicEditor
{
public:
    static constexpr std::int32_t kCommandSave = 103;
    static constexpr std::int32_t kCommandAdd = 104;
    static constexpr std::int32_t kCommandDelete = 105;
    static constexpr float kMinZoom = 0.1f;
    static constexpr float kMaxZoom = 1.0f;
    static constexpr std::uint32_t kFontColour = 0xFFFFAAAAu;
    static constexpr std::uint32_t kSmallFontColour = 0xFF666666u;
    static constexpr std::uint32_t kRectColour = 0xFFAAAAAAu;
    static constexpr std::uint32_t kLinkDragColour = 0xFF000000u;

    // Out of line: the fonts are only declared here.
    LogicEditor();
    ~LogicEditor();

    enum State : std::int32_t
    {
        kIdle = 0,
        kResizeGroup = 1,
        kRubberBand = 2,
        kLinkDrag = 3,
        kSelection = 4,
        kMoveNode = 5,
        kMoveGroup = 6,
        kMoveSelection = 7,
        kActionTypeMenu = 8,
        kConditionTypeMenu = 9,
        kActionNumberInput = 10,
        kConditionNumberInput = 11,
        kGroupNameInput = 12,
        kNodeNameInput = 13,
        kDelayInput = 14,
        kActionValueMenu = 15,
        kConditionValueMenu = 16,
    };

    LogicGraph& Graph();
    // Loads the definition tables and logic file logicNumber into the
    // graph; the mouse and keyboard are the input manager's first ones.
    // Makes the editor visible with its two fonts, which the graph, the
    // menu and the input box draw in.
    void Init(std::int32_t width, std::int32_t height, std::int32_t logicNumber, InputManager& input);
    void Update(float dt);
    // Nothing while not visible.
    void Draw() const;
    // Drops the fonts and the graph; the editor stays hidden until the next
    // Init.
    void Close();

    std::int32_t command = 0;
    // For the add command: 0 a node, 1 a group.
    std::int32_t addKind = 0;
    float aspect = 1.0f;
    std::int32_t screenWidth = 1;
    std::int32_t screenHeight = 1;
    float panX = 0.0f;
    float panY = 0.0f;
    // The rubber band or the selection, in screen units.
    float rectX1 = 0.0f;
    float rectY1 = 0.0f;
    float rectX2 = 0.0f;
    float rectY2 = 0.0f;
    float zoom = 1.0f;
    std::int32_t state = kIdle;
    EditorMenu menu;
    EditorInputBox inputBox;
    Mouse* mouse = nullptr;
    LogicNode* selectedNode = nullptr;
    LogicGroup* selectedGroup = nullptr;
    LogicCommand* selectedAction = nullptr;
    LogicCommand* selectedCondition = nullptr;
    std::int32_t selectedParam = 0;
    std::int32_t logicNumber = 0;
    bool dirty = false;
    bool visible = false;
    std::unique_ptr<Text2D> font;
    std::unique_ptr<Text2D> smallFont;

private:
    struct Pointer
    {
        float mx = 0.0f;
        float my = 0.0f;
        float dx = 0.0f;
        float dy = 0.0f;
        bool leftPress = false;
        bool leftDrag = false;
        bool leftRelease = false;
        bool rightPress = false;
        bool rightDrag = false;
    };

    void RunCommand();
    Pointer ReadPointer() const;
    void WheelAndPan(const Pointer& pointer);
    void Zoom(float wheel);
    void RunState(const Pointer& pointer, float dt);
    void BeginFromHit(const Pointer& pointer, float gx, float gy);
    void OpenTypeMenu(const LogicDefinitionTable& table, const Pointer& pointer, std::int32_t menuState);
    // The next state for editing parameter k of the command, or idle when
    // it can be neither listed nor typed.
    std::int32_t BeginParameter(const LogicDefinitionTable& table, LogicCommand& editedCommand, std::int32_t k,
                                const Pointer& pointer, std::int32_t menuState, std::int32_t inputState);
    void FinishNumberInput(const LogicDefinitionTable& table, LogicCommand& editedCommand);
    void CloseMenu();
    void ClearSelected();
    void CreateFonts();
    void DropFonts();

    std::unique_ptr<LogicGraph> graph_;
    float wheelSum_ = 0.0f;
    bool prevLeft_ = false;
    bool prevRight_ = false;
    float prevX_ = 0.0f;
    float prevY_ = 0.0f;
};
