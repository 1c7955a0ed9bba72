#pragma once

#include "core/CriticalSection.h"
#include "core/RefCounted.h"

#include "ui/FreeTypeApi.h"

// The FreeType library, its memory served by the engine heap. Every face
// made from it holds a reference, so the library is shut down only after
// the last face is closed, whatever outlives the font manager. Its lock
// serialises the library-level calls (opening and closing faces).
class FontLibrary : public RefCounted
{
public:
    // Null when FreeType does not start.
    static FontLibrary* Create();

    FT_Library Get() const { return library_; }
    // Opens face 0 of a file image the caller keeps alive for the face's life;
    // null when FreeType refuses the data.
    FT_Face OpenFace(const unsigned char* image, long size);
    void CloseFace(FT_Face face);

private:
    FontLibrary() = default;
    ~FontLibrary() override;

    FT_MemoryRec_ memory_{};
    FT_Library library_ = nullptr;
    CriticalSection lock_;
};
