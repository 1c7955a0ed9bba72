/*
 * Keeps the interface's quads in one constant array, which Quads hands out whole and Find searches
 * by number. A record ties its number to a picture, an atlas cell, a drawn size, an anchor and a
 * depth. Several records may share one cell to draw the same picture at different sizes. Cell
 * positions are plain literals on the 512 x 512 atlas, so a new picture needs a free area there.
 */
#include "InterfaceQuadTable.h"

#include <array>

namespace
{
    using Art = InterfaceArt;
    using Table = InterfaceQuadTable;

    // Frames lie behind buttons and buttons behind icons, so a slider's fill shows over its track.
    // The fade and the cursor use 0 instead, the depth of text.
    constexpr std::int32_t kFrameDepth = 30;
    constexpr std::int32_t kButtonDepth = 20;
    constexpr std::int32_t kIconDepth = 10;
    // The frame's cells: 16 atlas pixels drawn 16 reference pixels wide.
    constexpr std::int32_t kFrameCell = 16;
    constexpr float kFrameSize = 16.0f;

    // The index moves both the number and the cell: index 4 gives quad 704 with its cell at x = 64
    // in the atlas's top row. A frame is drawn from its first number, so the nine must stay
    // consecutive and in the order of the art kinds.
    constexpr InterfaceQuad FrameCell(std::int32_t index, Art art)
    {
        return {Table::kFrame + index, art,       index * kFrameCell, 0, kFrameCell, kFrameCell, kFrameSize,
                kFrameSize,            0,         kFrameDepth};
    }

    // The array's length and element type are deduced from the entries, which is why each one
    // spells out InterfaceQuad or comes from FrameCell. Numbers must stay unique, as Find stops at
    // the first match. The row, small and narrow buttons repeat the four button cells, and the
    // level bar repeats the slider's two; moving such a cell means changing every record that uses
    // it. Records sharing a cell also name the same art, since a cell holds one picture.
    constexpr std::array kInterfaceQuads = {
        FrameCell(0, Art::kFrameTopLeft),
        FrameCell(1, Art::kFrameTopRight),
        FrameCell(2, Art::kFrameBottomLeft),
        FrameCell(3, Art::kFrameBottomRight),
        FrameCell(4, Art::kFrameLeft),
        FrameCell(5, Art::kFrameRight),
        FrameCell(6, Art::kFrameTop),
        FrameCell(7, Art::kFrameBottom),
        FrameCell(8, Art::kFrameCentre),
        InterfaceQuad{Table::kPanel, Art::kPanel, 144, 0, 16, 16, 64.0f, 64.0f, 0, kFrameDepth},
        InterfaceQuad{Table::kFade, Art::kWhite, 160, 0, 16, 16, 1920.0f, 1080.0f, 1, 0},
        InterfaceQuad{Table::kQuestNew, Art::kMarkerNew, 176, 0, 16, 16, 40.0f, 40.0f, 1, kIconDepth},
        InterfaceQuad{Table::kQuestSeen, Art::kMarkerSeen, 192, 0, 16, 16, 16.0f, 16.0f, 1, kIconDepth},
        InterfaceQuad{Table::kEditorRow, Art::kEditorRow, 208, 0, 16, 16, 400.0f, 24.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kButton, Art::kButton, 0, 16, 256, 48, 440.0f, 56.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kButtonPressed, Art::kButtonPressed, 0, 64, 256, 48, 440.0f, 56.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kButtonDisabled, Art::kButtonDisabled, 0, 112, 256, 48, 440.0f, 56.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kButtonHighlighted, Art::kButtonHighlighted, 0, 160, 256, 48, 440.0f, 56.0f, 0,
                      kButtonDepth},
        InterfaceQuad{Table::kRow, Art::kButton, 0, 16, 256, 48, 760.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kRowPressed, Art::kButtonPressed, 0, 64, 256, 48, 760.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kRowDisabled, Art::kButtonDisabled, 0, 112, 256, 48, 760.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kRowHighlighted, Art::kButtonHighlighted, 0, 160, 256, 48, 760.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kSmall, Art::kButton, 0, 16, 256, 48, 440.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kSmallPressed, Art::kButtonPressed, 0, 64, 256, 48, 440.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kSmallDisabled, Art::kButtonDisabled, 0, 112, 256, 48, 440.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kSmallHighlighted, Art::kButtonHighlighted, 0, 160, 256, 48, 440.0f, 44.0f, 0,
                      kButtonDepth},
        InterfaceQuad{Table::kNarrow, Art::kButton, 0, 16, 256, 48, 180.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kNarrowPressed, Art::kButtonPressed, 0, 64, 256, 48, 180.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kNarrowDisabled, Art::kButtonDisabled, 0, 112, 256, 48, 180.0f, 44.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kNarrowHighlighted, Art::kButtonHighlighted, 0, 160, 256, 48, 180.0f, 44.0f, 0,
                      kButtonDepth},
        // From its top-left corner, half its width into the button: level
        // with the caption beside it, which stands at the button's middle.
        InterfaceQuad{Table::kCheckBox, Art::kCheckBox, 256, 16, 32, 32, 40.0f, 40.0f, 0, kIconDepth},
        InterfaceQuad{Table::kCheckBoxChecked, Art::kCheckBoxChecked, 288, 16, 32, 32, 40.0f, 40.0f, 0, kIconDepth},
        InterfaceQuad{Table::kSliderTrack, Art::kSliderTrack, 256, 64, 256, 16, 320.0f, 24.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kSliderFill, Art::kSliderFill, 256, 80, 256, 16, 320.0f, 24.0f, 0, kIconDepth},
        InterfaceQuad{Table::kLevelTrack, Art::kSliderTrack, 256, 64, 256, 16, 200.0f, 24.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kLevelFill, Art::kSliderFill, 256, 80, 256, 16, 200.0f, 24.0f, 0, kIconDepth},
        InterfaceQuad{Table::kArrowUp, Art::kArrowUp, 320, 16, 32, 32, 48.0f, 48.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kArrowDown, Art::kArrowDown, 352, 16, 32, 32, 48.0f, 48.0f, 0, kButtonDepth},
        InterfaceQuad{Table::kCursor, Art::kCursor, 384, 16, 32, 32, 32.0f, 32.0f, 0, 0},
        InterfaceQuad{Table::kStatusActive, Art::kStatusActive, 256, 96, 32, 32, 40.0f, 40.0f, 0, kIconDepth},
        InterfaceQuad{Table::kStatusComplete, Art::kStatusComplete, 288, 96, 32, 32, 40.0f, 40.0f, 0, kIconDepth},
        InterfaceQuad{Table::kStatusFailed, Art::kStatusFailed, 320, 96, 32, 32, 40.0f, 40.0f, 0, kIconDepth},
        InterfaceQuad{Table::kTitleBar, Art::kTitleBar, 0, 208, 512, 64, 900.0f, 96.0f, 0, kFrameDepth},
        InterfaceQuad{Table::kEmblem, Art::kEmblem, 0, 272, 128, 128, 160.0f, 160.0f, 0, kButtonDepth},
    };
}

// The span views the constant array, which lives as long as the program, so callers may keep it.
std::span<const InterfaceQuad> InterfaceQuadTable::Quads()
{
    return kInterfaceQuads;
}

// Walks the table from the front, as it is not sorted by number. The pointer refers to the table's
// own record and is not the caller's to free; an unused number such as 709 gives null.
const InterfaceQuad* InterfaceQuadTable::Find(std::int32_t id)
{
    // Taken by reference, so the address returned is that of the array's element and not of a loop
    // copy that would be gone after the return.
    for (const InterfaceQuad& quad : kInterfaceQuads)
    {
        if (quad.id == id)
            return &quad;
    }
    return nullptr;
}
