#pragma once

// The HUD quads of the game's interface: the numbers the game's code draws
// by (the cursor, the notice panel, the fade, the quest markers, the editor's
// row) and those the interface files name, each a cell of the interface
// atlas with the size it is drawn at. The interface's QUAD records are made
// from this table; the art kinds also paint the main parameter file's
// atlases.

#include <cstdint>
#include <span>

// What the atlas paints into a quad's cell.
enum class InterfaceArt
{
    // The nine pieces of a frame, in the order the frame draw takes them.
    kFrameTopLeft,
    kFrameTopRight,
    kFrameBottomLeft,
    kFrameBottomRight,
    kFrameLeft,
    kFrameRight,
    kFrameTop,
    kFrameBottom,
    kFrameCentre,
    kButton,
    kButtonPressed,
    kButtonDisabled,
    kButtonHighlighted,
    kCheckBox,
    kCheckBoxChecked,
    kSliderTrack,
    kSliderFill,
    kArrowUp,
    kArrowDown,
    kStatusActive,
    kStatusComplete,
    kStatusFailed,
    kTitleBar,
    kEmblem,
    kCursor,
    kPanel,
    kWhite,
    kMarkerNew,
    kMarkerSeen,
    kEditorRow,
    kAimSight,
    kTargetFrame,
    kShipIcon,
    kFlareIcon,
    kHullBar,
    kShieldBar,
};

struct InterfaceQuad
{
    std::int32_t id = 0;
    InterfaceArt art = InterfaceArt::kWhite;
    // The cell in atlas pixels.
    std::int32_t cellX = 0;
    std::int32_t cellY = 0;
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    // Drawn size in reference pixels.
    float width = 0.0f;
    float height = 0.0f;
    // 1: drawn about its centre; 0: from its top-left corner.
    std::int32_t centred = 0;
    // Larger depths lie further back; text is drawn at depth 0.
    std::int32_t depth = 0;
};

class InterfaceQuadTable
{
public:
    static constexpr const char* kAtlas = "Textures/Interface/screens.dds";
    static constexpr std::int32_t kAtlasSide = 512;

    // Named by the game's code.
    static constexpr std::int32_t kEditorRow = 1;
    static constexpr std::int32_t kCursor = 48;
    static constexpr std::int32_t kPanel = 65;
    static constexpr std::int32_t kFade = 301;
    static constexpr std::int32_t kQuestNew = 321;
    static constexpr std::int32_t kQuestSeen = 322;
    // Named by the interface files. A frame takes nine numbers from its
    // first: four corners, left, right, top and bottom edges, centre.
    static constexpr std::int32_t kFrame = 700;
    static constexpr std::int32_t kButton = 710;
    static constexpr std::int32_t kButtonPressed = 711;
    static constexpr std::int32_t kButtonDisabled = 712;
    static constexpr std::int32_t kButtonHighlighted = 713;
    // The same pictures for the key assignment rows.
    static constexpr std::int32_t kRow = 714;
    static constexpr std::int32_t kRowPressed = 715;
    static constexpr std::int32_t kRowDisabled = 716;
    static constexpr std::int32_t kRowHighlighted = 717;
    // The same pictures for the small buttons of a grid.
    static constexpr std::int32_t kSmall = 740;
    static constexpr std::int32_t kSmallPressed = 741;
    static constexpr std::int32_t kSmallDisabled = 742;
    static constexpr std::int32_t kSmallHighlighted = 743;
    // And for the narrow buttons at the end of a row (the upgrades' Buy).
    static constexpr std::int32_t kNarrow = 744;
    static constexpr std::int32_t kNarrowPressed = 745;
    static constexpr std::int32_t kNarrowDisabled = 746;
    static constexpr std::int32_t kNarrowHighlighted = 747;
    static constexpr std::int32_t kCheckBox = 720;
    static constexpr std::int32_t kCheckBoxChecked = 721;
    static constexpr std::int32_t kSliderTrack = 722;
    static constexpr std::int32_t kSliderFill = 723;
    // A shorter slider for the upgrades' level bars, which leaves their
    // rows room for the part's name and stats.
    static constexpr std::int32_t kLevelTrack = 748;
    static constexpr std::int32_t kLevelFill = 749;
    static constexpr std::int32_t kArrowUp = 724;
    static constexpr std::int32_t kArrowDown = 725;
    static constexpr std::int32_t kTitleBar = 730;
    static constexpr std::int32_t kStatusActive = 731;
    static constexpr std::int32_t kStatusComplete = 732;
    static constexpr std::int32_t kStatusFailed = 733;
    static constexpr std::int32_t kEmblem = 734;

    static std::span<const InterfaceQuad> Quads();
    static const InterfaceQuad* Find(std::int32_t id);
};
