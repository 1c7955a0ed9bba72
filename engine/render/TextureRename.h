#pragma once

#include "core/String.h"

#include <vector>

// One texture replaced by another in a model's materials: paths compared
// without case and slash kind.
struct TextureRename
{
    String from;
    String to;
};

using TextureRenameList = std::vector<TextureRename>;

// A model name may carry texture renames after its file name:
//     ship.mod:from|to!from|to
// optionally with a six-character tag between two stars right after the
// colon ("ship.mod:*abcdef*hull.dds|hull_red.dds"), which is skipped.

// Each half of a pair holds at most this many characters.
constexpr std::uint32_t kMaxTextureRenameLength = 510;

// Splits the name into the model's path (up to and including ".mod", matched
// without case) and the renames, appended in order. A name without ".mod:"
// is a path alone. False for a malformed list; pairs read before the fault
// stay appended.
bool ParseTextureRenames(const String& modelName, TextureRenameList& renames, String& pathOut);
// The path part of ParseTextureRenames alone; always true.
bool TrimModelPath(const String& modelName, String& pathOut);
