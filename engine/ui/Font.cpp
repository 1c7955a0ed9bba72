/*
 * Loads one font source and hands out its faces. A load takes one of two ways: an engine font file
 * yields a single finished face, while any other kind is opened by FreeType from a copy in memory
 * that the font keeps. Calls that depend on the outcome go through WaitUntilLoaded first, as the
 * load may still be queued or running elsewhere. The face list holds plain pointers and is guarded
 * by faceListLock_, so a face found in it needs a reference of its own before the lock is let go.
 * The calls that take a face just forward to it.
 */
#include "ui/Font.h"

#include "core/DataDocument.h"
#include "ui/FontFace.h"
#include "ui/FontManager.h"
#include "ui/TrueTypeTables.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"
#include "vfs/ShadowedFile.h"

#include "ui/FreeTypeApi.h"

Font::Font(const char* path, std::int32_t sourceKind, bool kerning)
    : name_(path), key_(FontManager::MakeKey(path, kerning)), kerning_(kerning), sourceKind_(sourceKind)
{
    faceListLock_.Create();
    glyphLock_.Create();
}

Font::~Font()
{
    // A load that is still queued or running writes to this object's fields, so it has to finish
    // before they are torn down.
    WaitUntilLoaded();
    // Until our entry is gone a cache walk may still reach this font.
    if (FontManager* manager = FindFontManager())
        manager->Remove(this);
    {
        CriticalSectionGuard guard(faceListLock_);
        // Only the face read from a font file can be listed here: every
        // other face counts this font. It goes with the font; a holder of it
        // that remains keeps a face without an owner.
        for (FontFace* face : faces_)
        {
            // Detaching comes first because Release may drop the last reference, after which the
            // face must not be touched.
            face->DetachOwner();
            face->Release();
        }
        faces_.clear();
    }
    // The FreeType face is closed here, while fileImage_ still holds the bytes it reads; the
    // members are destroyed only after this body ends.
    if (library_)
        library_->CloseFace(ftFace_);
}

void Font::Load()
{
    if (sourceKind_ == kEngineFontFile)
        LoadFontFile();
    else
        LoadFreeTypeFace();
    // This runs after a failed load too: "loaded" means the attempt is over, not that the file
    // could be read. Without it, waiters would hang on a missing file.
    MarkLoaded();
}

void Font::LoadFontFile()
{
    std::unique_ptr<DataDocument> document = LoadDocument(name_, PT_UNKNOWN);
    if (!document)
        return;
    // The reference the new face starts with belongs to the font, which gives it back in its
    // destructor. Faces made in GetFace differ: there the starting reference goes to the caller.
    auto* face = new FontFace(this, *document);
    CriticalSectionGuard guard(faceListLock_);
    faces_.push_back(face);
}

void Font::LoadFreeTypeFace()
{
    ResourceManager& files = GetResourceManager();
    FontManager* manager = GetFontManager();
    RefHolder<FontLibrary> library = manager->InitFontLibrary() ? manager->GetLibrary() : RefHolder<FontLibrary>();
    const std::string name(name_.CStr());
    if (!library)
    {
        files.ReportUnreadFile({name_, String(),
                                std::string(kFileKind) + " [" + name + "] cannot be read: FreeType does not start; " +
                                    kDrawnInBuiltInFont});
        return;
    }
    if (!files.FileExists(Path::Normalized(name_), false))
    {
        files.ReportUnreadFile(
            {name_, String(), std::string(kFileKind) + " [" + name + "] is missing; " + kDrawnInBuiltInFont});
        return;
    }
    // The copy FreeType opens is the one kept: the face reads from its bytes.
    FT_Face opened = nullptr;
    // The check returns an empty string to accept a copy, or the reason for refusing it. The
    // tables are examined before FreeType gets the bytes, and opened is set only for a copy that
    // passes, so a refused one leaves no face behind.
    std::unique_ptr<MemoryStream> image = ShadowedFile::Read(
        files, name_, kFileKind,
        [&library, &opened](MemoryStream& bytes) {
            const auto* data = static_cast<const std::uint8_t*>(bytes.GetData());
            const auto size = static_cast<std::size_t>(bytes.Size());
            std::string fault = TrueTypeTables::FindFault(data, size);
            if (fault.empty())
                opened = library->OpenFace(data, static_cast<long>(size));
            if (fault.empty() && opened == nullptr)
                fault = "FreeType does not read it as a font";
            return fault;
        },
        kDrawnInBuiltInFont);
    if (!image)
    {
        library->CloseFace(opened);
        return;
    }
    // Moving the pointer leaves the stream object where it is, so the face's view of its bytes
    // stays valid. The three fields are set together, which lets the destructor test library_
    // alone.
    fileImage_ = std::move(image);
    ftFace_ = opened;
    library_ = library;
}

void Font::LoadAsync()
{
    Schedule(1);
}

void Font::Execute(std::uint32_t)
{
    // A direct Load may have finished before this job's turn came. Loading again would replace the
    // bytes that the open FreeType face still reads from.
    if (!IsLoaded())
        Load();
}

void Font::MarkLoaded()
{
    // Holding the mutex keeps the change from falling between a waiter's check and its sleep,
    // where the wake-up would be lost. The release store pairs with the acquire in IsLoaded, so a
    // thread that sees true also sees the fields the load filled in.
    std::lock_guard<std::mutex> guard(loadMutex_);
    loaded_.store(true, std::memory_order_release);
    loadDone_.notify_all();
}

// Must not be called from inside Load on the loading thread: the flag is set only at Load's end,
// so the call would wait for itself.
bool Font::WaitUntilLoaded()
{
    if (IsLoaded())
        return true;
    // The job wait covers a queued load; the condition variable below covers one that another
    // thread runs directly, without the queue.
    RaisePriority();
    WaitUntilDone();
    // Every font the manager makes is loaded once, on this thread, another or
    // the loader thread.
    std::unique_lock<std::mutex> lock(loadMutex_);
    loadDone_.wait(lock, [this] { return IsLoaded(); });
    return true;
}

// The caller must hold faceListLock_. A face that is returned already carries a new reference,
// which the caller has to adopt or release.
FontFace* Font::FindFaceLocked(float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
                               bool underscored, bool italic, bool antialiased)
{
    for (FontFace* face : faces_)
    {
        // A face whose count reached 0 is waiting for our lock to leave the list.
        if (face->Matches(width, height, weight, charset, bold, underscored, italic, antialiased) &&
            face->TryAddRef())
            return face;
    }
    return nullptr;
}

RefHolder<FontFace> Font::GetFace(float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
                                  bool underscored, bool italic, bool antialiased, bool async)
{
    WaitUntilLoaded();
    // A font file's one face is had through GetFileFace; a TrueType or
    // OpenType font that could not be read draws in the built-in font.
    if (ftFace_ == nullptr && sourceKind_ == kEngineFontFile)
        return {};
    FontFace* face = nullptr;
    {
        // Find and create under one hold of the lock, so that two threads
        // asking for the same style at once share one face.
        CriticalSectionGuard guard(faceListLock_);
        if (FontFace* found = FindFaceLocked(width, height, weight, charset, bold, underscored, italic, antialiased))
            return RefHolder<FontFace>::Adopt(found);
        face = new FontFace(*this, width, height, weight, charset, bold, underscored, italic, antialiased);
        // The list takes no reference for this entry; the face's first one passes to the caller in
        // the Adopt below.
        faces_.push_back(face);
    }
    // Building happens outside the list lock, so other threads can go on looking up faces
    // meanwhile. One that asks for the same style may therefore receive this face before it is
    // built; IsFaceReady tells.
    if (async)
        face->BuildAsync();
    else
        face->Build();
    return RefHolder<FontFace>::Adopt(face);
}

RefHolder<FontFace> Font::GetFileFace()
{
    WaitUntilLoaded();
    RefHolder<FontFace> face;
    CriticalSectionGuard guard(faceListLock_);
    // An engine font file has at most one listed face, because GetFace returns early for that kind
    // and adds none.
    if (sourceKind_ == kEngineFontFile && !faces_.empty())
        face.Assign(faces_.front());
    return face;
}

void Font::ReleaseFaceTextures()
{
    // Waiting first makes sure the face of an engine font file, listed only during the load, is
    // not missed.
    WaitUntilLoaded();
    CriticalSectionGuard guard(faceListLock_);
    for (FontFace* face : faces_)
        face->ReleaseTextures();
}

void Font::RestoreFaceTextures()
{
    CriticalSectionGuard guard(faceListLock_);
    for (FontFace* face : faces_)
        face->ReloadTextures();
}

std::int32_t Font::GetCharmapCount()
{
    WaitUntilLoaded();
    if (sourceKind_ == kEngineFontFile && GetFaceCount() != 0)
        return static_cast<std::int32_t>(charmapLanguages_.size());
    return ftFace_ != nullptr ? ftFace_->num_charmaps : 0;
}

std::uint32_t Font::GetCharmapLanguage(std::uint32_t index)
{
    // A font without a FreeType face that is not an engine font file has a count of 0, so this
    // test also keeps the last line from using a null ftFace_.
    if (index >= static_cast<std::uint32_t>(GetCharmapCount()))
        return 0;
    if (sourceKind_ == kEngineFontFile && GetFaceCount() != 0)
        return charmapLanguages_[index];
    return static_cast<std::uint32_t>(FT_Get_CMap_Language_ID(ftFace_->charmaps[index]));
}

std::size_t Font::GetFaceCount()
{
    CriticalSectionGuard guard(faceListLock_);
    return faces_.size();
}

// Only addresses are compared and no reference is dropped, so a face whose count is already 0 can
// be passed. A face that is not listed changes nothing.
void Font::RemoveFace(const FontFace* face)
{
    CriticalSectionGuard guard(faceListLock_);
    for (auto it = faces_.begin(); it != faces_.end(); ++it)
    {
        if (*it == face)
        {
            faces_.erase(it);
            return;
        }
    }
}

// From here on the calls ask the face they are given. None checks that it belongs to this font,
// and an empty holder gives an empty or zero result.
std::unique_ptr<DataDocument> Font::ExportFace(const RefHolder<FontFace>& face)
{
    return face ? face->Export() : nullptr;
}

GlyphLookup Font::GetGlyph(const RefHolder<FontFace>& face, std::uint8_t character)
{
    return face ? face->GetGlyph(character) : GlyphLookup{};
}

GlyphLookup Font::GetGlyphWide(const RefHolder<FontFace>& face, std::uint32_t code)
{
    return face ? face->GetGlyphWide(code) : GlyphLookup{};
}

GlyphAndAdvance Font::GetGlyphAdvance(const RefHolder<FontFace>& face, std::uint8_t character)
{
    return face ? face->GetGlyphAdvance(character) : GlyphAndAdvance{};
}

GlyphAndAdvance Font::GetGlyphAdvanceWide(const RefHolder<FontFace>& face, std::uint32_t code)
{
    return face ? face->GetGlyphAdvanceWide(code) : GlyphAndAdvance{};
}

GlyphAdvance Font::GetAdvance(const RefHolder<FontFace>& face, std::uint8_t character)
{
    return face ? face->GetAdvance(character) : GlyphAdvance{};
}

GlyphAdvance Font::GetAdvanceWide(const RefHolder<FontFace>& face, std::uint32_t code)
{
    return face ? face->GetAdvanceWide(code) : GlyphAdvance{};
}

GlyphAdvance Font::GetKernedAdvance(const RefHolder<FontFace>& face, std::uint8_t character, std::uint8_t previous)
{
    return face ? face->GetKernedAdvance(character, previous) : GlyphAdvance{};
}

GlyphAdvance Font::GetKernedAdvanceWide(const RefHolder<FontFace>& face, std::uint32_t code, std::uint32_t previous)
{
    return face ? face->GetKernedAdvanceWide(code, previous) : GlyphAdvance{};
}

TextExtent Font::MeasureText(const RefHolder<FontFace>& face, const char* text, std::int32_t count)
{
    return face ? face->MeasureText(text, count) : TextExtent{};
}

TextExtent Font::MeasureKerned(const RefHolder<FontFace>& face, const char* text, std::int32_t count, bool multiline)
{
    return face ? face->MeasureKerned(text, count, multiline) : TextExtent{};
}

TextExtent Font::MeasureWide(const RefHolder<FontFace>& face, const WString& text, std::int32_t count, bool multiline)
{
    return face ? face->MeasureWide(text, count, multiline) : TextExtent{};
}

// Unlike MeasureWide, this goes to the face's markup measure and can begin at a position inside
// the text.
TextExtent Font::Measure(const RefHolder<FontFace>& face, const WString& text, std::int32_t start, std::int32_t count,
                         bool multiline)
{
    return face ? face->MeasureMarkup(text, start, count, multiline) : TextExtent{};
}

// With no face the height is 0, so callers that divide by it or step lines with it need to check
// the holder first.
std::int32_t Font::GetLineHeight(const RefHolder<FontFace>& face)
{
    return face ? face->GetLineHeight() : 0;
}

std::int32_t Font::GetAscent(const RefHolder<FontFace>& face)
{
    return face ? face->GetAscent() : 0;
}

std::int32_t Font::GetDescent(const RefHolder<FontFace>& face)
{
    return face ? face->GetDescent() : 0;
}

// An empty holder also gives false, so a loop that polls for a build started with async must make
// sure it has a face, or it would never end.
bool Font::IsFaceReady(const RefHolder<FontFace>& face) const
{
    return face && face->IsReady();
}

float Font::GetFaceWidth(const RefHolder<FontFace>& face) const
{
    return face ? face->GetWidth() : 0.0f;
}

float Font::GetFaceHeight(const RefHolder<FontFace>& face) const
{
    return face ? face->GetHeight() : 0.0f;
}

std::int32_t Font::GetFaceWeight(const RefHolder<FontFace>& face) const
{
    return face ? face->GetWeight() : 0;
}

std::int32_t Font::GetFaceCharset(const RefHolder<FontFace>& face) const
{
    return face ? face->GetCharset() : 0;
}

// For this and the style reads below, false can mean a missing face as well as a style that is
// off; test the holder where that matters.
bool Font::IsFaceBold(const RefHolder<FontFace>& face) const
{
    return face && face->IsBold();
}

bool Font::IsFaceUnderscored(const RefHolder<FontFace>& face) const
{
    return face && face->IsUnderscored();
}

bool Font::IsFaceItalic(const RefHolder<FontFace>& face) const
{
    return face && face->IsItalic();
}

bool Font::IsFaceAntialiased(const RefHolder<FontFace>& face) const
{
    return face && face->IsAntialiased();
}
