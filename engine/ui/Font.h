#pragma once

#include "core/CriticalSection.h"
#include "core/MemoryStream.h"
#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/WString.h"
#include "dal/DAL_ShedulerJob.h"
#include "ui/FontGlyph.h"
#include "ui/FontLibrary.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class DataDocument;
class FontFace;

// One font source file, by virtual path and kerning choice: the FreeType
// face of a TrueType or OpenType file, or the single face of an engine font
// file (source kind 1). Its faces, one per size and style, hold a counted
// reference on it, except the face read from a font file, which the font
// owns alone so that the two do not keep each other alive. A TrueType or
// OpenType file that is missing or refused (its tables cut off, or not read
// by FreeType) is named once on stderr, a mod's refused copy giving way to
// the game's own (see ShadowedFile), and without a copy that reads its
// faces are drawn in the program's built-in font: its texts never go blank.
class Font : public RefCounted, public DAL_ShedulerJob
{
public:
    static constexpr std::int32_t kEngineFontFile = 1;
    // What the lines call a font file, and what they say of one that is
    // not read.
    static constexpr const char* kFileKind = "Font";
    static constexpr const char* kDrawnInBuiltInFont = "its texts are drawn in the program's built-in font";

    Font(const char* path, std::int32_t sourceKind, bool kerning);
    ~Font() override;

    void Load();
    void LoadAsync();
    void Execute(std::uint32_t argument) override;
    // Waits for the load, queued or running on another thread; true once it
    // has finished.
    bool WaitUntilLoaded();

    // The face of this size and style, made and built when new (in the
    // built-in font where the file could not be read); empty for an engine
    // font file.
    RefHolder<FontFace> GetFace(float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
                                bool underscored, bool italic, bool antialiased, bool async);
    // The face read from an engine font file, or empty.
    RefHolder<FontFace> GetFileFace();
    void ReleaseFaceTextures();
    void RestoreFaceTextures();
    std::int32_t GetCharmapCount();
    std::uint32_t GetCharmapLanguage(std::uint32_t index);
    // The face as a font file, or null; the caller owns it.
    std::unique_ptr<DataDocument> ExportFace(const RefHolder<FontFace>& face);

    GlyphLookup GetGlyph(const RefHolder<FontFace>& face, std::uint8_t character);
    GlyphLookup GetGlyphWide(const RefHolder<FontFace>& face, std::uint32_t code);
    GlyphAndAdvance GetGlyphAdvance(const RefHolder<FontFace>& face, std::uint8_t character);
    GlyphAndAdvance GetGlyphAdvanceWide(const RefHolder<FontFace>& face, std::uint32_t code);
    GlyphAdvance GetAdvance(const RefHolder<FontFace>& face, std::uint8_t character);
    GlyphAdvance GetAdvanceWide(const RefHolder<FontFace>& face, std::uint32_t code);
    GlyphAdvance GetKernedAdvance(const RefHolder<FontFace>& face, std::uint8_t character, std::uint8_t previous);
    GlyphAdvance GetKernedAdvanceWide(const RefHolder<FontFace>& face, std::uint32_t code, std::uint32_t previous);
    TextExtent MeasureText(const RefHolder<FontFace>& face, const char* text, std::int32_t count);
    TextExtent MeasureKerned(const RefHolder<FontFace>& face, const char* text, std::int32_t count, bool multiline);
    TextExtent MeasureWide(const RefHolder<FontFace>& face, const WString& text, std::int32_t count,
                           bool multiline);
    TextExtent Measure(const RefHolder<FontFace>& face, const WString& text, std::int32_t start,
                       std::int32_t count, bool multiline);
    std::int32_t GetLineHeight(const RefHolder<FontFace>& face);
    std::int32_t GetAscent(const RefHolder<FontFace>& face);
    std::int32_t GetDescent(const RefHolder<FontFace>& face);
    // Plain reads of the face's state (no waiting); false or 0 without a
    // face.
    bool IsFaceReady(const RefHolder<FontFace>& face) const;
    float GetFaceWidth(const RefHolder<FontFace>& face) const;
    float GetFaceHeight(const RefHolder<FontFace>& face) const;
    std::int32_t GetFaceWeight(const RefHolder<FontFace>& face) const;
    std::int32_t GetFaceCharset(const RefHolder<FontFace>& face) const;
    bool IsFaceBold(const RefHolder<FontFace>& face) const;
    bool IsFaceUnderscored(const RefHolder<FontFace>& face) const;
    bool IsFaceItalic(const RefHolder<FontFace>& face) const;
    bool IsFaceAntialiased(const RefHolder<FontFace>& face) const;

    const String& GetName() const { return name_; }
    std::uint64_t GetKey() const { return key_; }
    bool HasKerning() const { return kerning_; }
    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    std::int32_t GetSourceKind() const { return sourceKind_; }
    // Null unless FreeType accepted the file; set once by the load.
    FT_Face GetFreeTypeFace() const { return ftFace_; }
    std::size_t GetFaceCount();

    // For the faces: their list and the lock that serialises their FreeType
    // work on the shared face.
    CriticalSection& GetGlyphLock() { return glyphLock_; }
    void RemoveFace(const FontFace* face);

private:
    void LoadFontFile();
    void LoadFreeTypeFace();
    void MarkLoaded();
    FontFace* FindFaceLocked(float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
                             bool underscored, bool italic, bool antialiased);

    String name_;
    std::uint64_t key_;
    std::vector<FontFace*> faces_;
    CriticalSection faceListLock_;
    CriticalSection glyphLock_;
    FT_Face ftFace_ = nullptr;
    RefHolder<FontLibrary> library_;
    // The copy of the file the FreeType face reads from.
    std::unique_ptr<MemoryStream> fileImage_;
    bool kerning_;
    std::atomic<bool> loaded_{false};
    // A synchronous load runs on the thread that made the font while others
    // may already hold it: they wait here.
    std::mutex loadMutex_;
    std::condition_variable loadDone_;
    std::int32_t sourceKind_;
    std::vector<std::uint32_t> charmapLanguages_;
};
