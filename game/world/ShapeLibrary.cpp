/*
 * Keeps one loaded shape per record ID in a list searched by Find, and a second list of IDs that
 * failed, which Load consults through IsKnown before it reads again.
 */
#include "game/world/ShapeLibrary.h"

#include <algorithm>

bool ShapeLibrary::Load(std::int32_t recordId, const String& modelFile, float scale)
{
    if (IsKnown(recordId))
        return true;
    auto shape = std::make_unique<ShapeTemplate>(recordId);
    if (!shape->Load(modelFile, scale))
    {
        // From here on Load returns true for this ID while Find still gives null.
        failedIds_.push_back(recordId);
        return false;
    }
    templates_.push_back(std::move(shape));
    return true;
}

bool ShapeLibrary::IsKnown(std::int32_t recordId) const
{
    return Find(recordId) != nullptr ||
           std::find(failedIds_.begin(), failedIds_.end(), recordId) != failedIds_.end();
}

const ShapeTemplate* ShapeLibrary::Find(std::int32_t recordId) const
{
    for (const std::unique_ptr<ShapeTemplate>& shape : templates_)
    {
        if (shape->GetRecordId() == recordId)
            return shape.get();
    }
    return nullptr;
}

void ShapeLibrary::Clear()
{
    // Pointers handed out by Find die here, since the list owns the shapes.
    templates_.clear();
    failedIds_.clear();
}

ShapeLibrary& GetShapeLibrary()
{
    static ShapeLibrary library;
    return library;
}
