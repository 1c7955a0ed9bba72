/*
 * Runs FreeType on the engine's allocator and hands out faces built from memory images. Create
 * fills in the memory callbacks before starting the library, because FreeType allocates through
 * them at once. OpenFace and CloseFace then work as a pair under lock_.
 */
#include "ui/FontLibrary.h"

#include "core/LibAllocators.h"

namespace
{
void* FontHeapAlloc(FT_Memory, long size)
{
    return LibMalloc(static_cast<std::size_t>(size));
}

void FontHeapFree(FT_Memory, void* block)
{
    LibFree(block);
}

void* FontHeapRealloc(FT_Memory, long, long newSize, void* block)
{
    return LibRealloc(block, static_cast<std::size_t>(newSize));
}
} // namespace

FontLibrary* FontLibrary::Create()
{
    auto* library = new FontLibrary;
    library->lock_.Create();
    library->memory_.alloc = FontHeapAlloc;
    library->memory_.free = FontHeapFree;
    library->memory_.realloc = FontHeapRealloc;
    if (FT_New_Library(&library->memory_, &library->library_) != 0)
    {
        // The destructor tests this pointer, so null keeps it from shutting down a library that
        // never started.
        library->library_ = nullptr;
        library->Release();
        return nullptr;
    }
    FT_Add_Default_Modules(library->library_);
    return library;
}

FontLibrary::~FontLibrary()
{
    if (library_ != nullptr)
        FT_Done_Library(library_);
}

FT_Face FontLibrary::OpenFace(const unsigned char* image, long size)
{
    CriticalSectionGuard guard(lock_);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, image, size, 0, &face) != 0)
        return nullptr;
    AddRef();
    return face;
}

void FontLibrary::CloseFace(FT_Face face)
{
    if (face == nullptr)
        return;
    {
        CriticalSectionGuard guard(lock_);
        FT_Done_Face(face);
    }
    // Runs after the guard's scope: this may be the last reference, and lock_ dies with the
    // object.
    Release();
}
