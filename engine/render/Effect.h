#pragma once

#include "core/RefHolder.h"
#include "core/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class EffectParameter;
class EffectTechnique;
class XmlNode;

// A compiled shader effect: typed parameters and techniques of passes, read
// from an effect file (built in, else in the shader folder) or compiled
// from generated source. Effects are shared through the EffectManager,
// under whose key each one enters the cache while it lives. A reload keeps
// the object and every parameter, technique and pass it has, so pointers
// to them stay valid.
class Effect : public RefCounted
{
public:
    enum Flags : std::uint8_t
    {
        kFromSource = 0x1,
        kSkinned = 0x2,
    };

    // Name plus device extension must stay below this.
    static constexpr std::uint32_t kMaxFileNameLength = 512;

    // Enters the effect's cache under the key.
    Effect(const char* name, std::uint64_t key);

    // The file of the effect's name plus the device's shader extension.
    bool Load();
    // Compiles the source "Effects/" + name, or the name itself when it is
    // XML text; only the Direct3D 11 device builds from source.
    bool LoadFromSource(bool skinned);
    // Reads the file or the source again and merges it in: new parameters,
    // techniques and passes are added, those of the same name read again
    // in place, pass variants dropped. A failure changes nothing. A
    // built-in effect reloads only from a file in the shader folder.
    bool Reload();

    // The effect file's text with a NUL after it: the built-in table first
    // (names compared without case) unless skipped, else the shader folder.
    static bool OpenData(const String& fileName, bool skipBuiltIn, std::vector<char>& text);

    EffectTechnique* FindTechnique(const char* name) const;
    EffectTechnique* FindTechniqueByHash(std::uint64_t hash) const;
    EffectParameter* FindParameter(const char* name) const;
    EffectParameter* FindParameterByHash(std::uint64_t hash) const;
    // The first parameter of a name stays; a later one is kept unregistered.
    void RegisterParameter(EffectParameter* parameter);
    // Takes ownership.
    void AddTechnique(EffectTechnique* technique);

    // "<XML>" for inline source text, else the name.
    String GetSourceName() const;
    // The file the effect is read from: the shader folder's file of the
    // name and the device's extension, or the source's file.
    String GetFileName() const;
    const String& GetName() const { return name_; }
    std::uint64_t GetKey() const { return key_; }
    std::uint8_t GetFlags() const { return flags_; }
    std::uint32_t GetTechniqueCount() const { return static_cast<std::uint32_t>(techniques_.size()); }
    EffectTechnique* GetTechnique(std::uint32_t index) const;
    std::uint32_t GetParameterCount() const { return static_cast<std::uint32_t>(parameterMap_.size()); }

    void InvalidateAllParameters();
    void ResetAllParameters();
    // Gives up every technique and parameter, with their device objects;
    // the effect stays an empty shell.
    void ReleaseContents();

protected:
    ~Effect() override;

private:
    bool IsInlineSource() const;
    // Parses the effect document of the source, compiled; null on failure.
    std::unique_ptr<XmlNode> CompileSource(bool skinned) const;
    // Fills an empty effect from an effect document; false, reading
    // nothing, when a parameter asks for more than it can hold.
    bool ReadDocument(const XmlNode& document);
    bool HasSoundParameters(const XmlNode& document) const;
    // Merges an effect document into the loaded effect.
    void MergeDocument(const XmlNode& document);

    String name_;
    std::uint64_t key_;
    std::uint8_t flags_ = 0;
    // In document order.
    std::vector<std::unique_ptr<EffectTechnique>> techniques_;
    std::map<std::uint64_t, EffectParameter*> parameterMap_;
    // Every parameter read, registered or not.
    std::vector<std::unique_ptr<EffectParameter>> parameters_;
};
