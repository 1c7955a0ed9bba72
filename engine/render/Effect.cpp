/*
 * Turns an XML effect document into parameter and technique objects and merges later versions into
 * them. The document comes from an effect file or from source that is compiled first; both routes
 * end in the same form. Load and LoadFromSource fill an empty effect through ReadDocument, while
 * Reload goes through MergeDocument, which keeps existing objects. The flags set by LoadFromSource
 * tell Reload and GetFileName which route applies. Parameter sizes are checked over the whole
 * document before anything is built, since the parameter constructor relies on that check.
 */
#include "render/Effect.h"

#include "core/HashId.h"
#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "dal/DAL_Device.h"
#include "render/EffectAttributes.h"
#include "render/EffectFileText.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectSourceCompiler.h"
#include "render/EffectTechnique.h"
#include "render/EmbeddedEffect.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
constexpr char kEffectShaderFolder[] = "Shaders/";
constexpr char kEffectSourceFolder[] = "Effects/";
constexpr char kInlineEffectPrefix[] = "<?xml";

const XmlNode* FindEffectChildElement(const XmlNode& parent, const char* name)
{
    for (const XmlNode* child = parent.GetFirstChildElement(); child != nullptr; child = child->GetNextSibling())
    {
        // Siblings can be text nodes, whose value could equal the name, so the element test comes
        // first.
        if (child->IsElement() && child->HasValue(name))
            return child;
    }
    return nullptr;
}

// Calls visit(element) for each child element of the document's "Effect"
// element, in order; nothing without one.
template <typename Visit>
void ForEachEffectElement(const XmlNode& document, Visit visit)
{
    const XmlNode* root = FindEffectChildElement(document, "Effect");
    if (root == nullptr)
        return;
    for (const XmlNode* child = root->GetFirstChildElement(); child != nullptr; child = child->GetNextSibling())
    {
        if (child->IsElement())
            visit(*child);
    }
}

// The text must hold at least its NUL, as an empty vector would wrap size() - 1 to a huge length;
// callers get here only after a successful read or with the NUL copied in.
std::unique_ptr<XmlNode> ParseEffectText(const std::vector<char>& text)
{
    // The text carries one NUL after it, which the parser must not see.
    return XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size() - 1));
}

String EffectFolderPath(const char* folder, const String& name)
{
    String path(folder);
    path.Append(name);
    return path;
}
} // namespace

// The cache entry exists before anything is loaded; when the load fails, the destructor takes it
// out again.
Effect::Effect(const char* name, std::uint64_t key) : name_(name), key_(key)
{
    EffectManager::Instance().Register(key_, this);
}

Effect::~Effect()
{
    EffectManager& manager = EffectManager::Instance();
    // The lock covers both the removal and the release, so a thread working under it, as in
    // ReloadByName, cannot be using this effect while its parameters and techniques are freed.
    const CriticalSectionGuard guard(manager.GetLock());
    manager.Unregister(key_, this);
    ReleaseContents();
}

void Effect::ReleaseContents()
{
    // Passes drop their bindings, which point at parameters, first.
    techniques_.clear();
    // The map holds bare pointers to objects that parameters_ owns, so it is emptied before them.
    parameterMap_.clear();
    parameters_.clear();
}

bool Effect::IsInlineSource() const
{
    // sizeof counts the NUL, so 6 - 1 = 5 characters are compared, without regard to case.
    return strncasecmp(name_.CStr(), kInlineEffectPrefix, sizeof kInlineEffectPrefix - 1) == 0;
}

String Effect::GetSourceName() const
{
    return IsInlineSource() ? String("<XML>") : name_;
}

String Effect::GetFileName() const
{
    // A source effect named "water" gives "Effects/water" with no extension added; the same name
    // read from an effect file gives "Shaders/water" plus the device's extension.
    if ((flags_ & kFromSource) != 0)
        return IsInlineSource() ? GetSourceName() : EffectFolderPath(kEffectSourceFolder, name_);
    String path = EffectFolderPath(kEffectShaderFolder, name_);
    path.Append(String(DAL_Device::GetShaderFileExtension()));
    return path;
}

bool Effect::OpenData(const String& fileName, bool skipBuiltIn, std::vector<char>& text)
{
    // An entry in the built-in table decides the result alone: when its Unpack fails, the shader
    // folder is not tried.
    if (!skipBuiltIn)
    {
        if (const EmbeddedEffect* entry = EmbeddedEffect::Find(fileName.CStr()))
            return entry->Unpack(text);
    }
    return ReadEffectFileText(EffectFolderPath(kEffectShaderFolder, fileName), text);
}

bool Effect::Load()
{
    String fileName(name_);
    fileName.Append(String(DAL_Device::GetShaderFileExtension()));
    // A combined length of 511 still passes, 512 is refused.
    if (fileName.Length() >= kMaxFileNameLength)
        return false;
    std::vector<char> text;
    if (!OpenData(fileName, false, text))
        return false;
    const std::unique_ptr<XmlNode> document = ParseEffectText(text);
    return document && ReadDocument(*document);
}

bool Effect::LoadFromSource(bool skinned)
{
    // Set before the build because the refusal message in HasSoundParameters prints GetFileName,
    // which depends on kFromSource; Reload needs both flags later.
    flags_ |= kFromSource | (skinned ? kSkinned : 0);
    const std::unique_ptr<XmlNode> document = CompileSource(skinned);
    return document && ReadDocument(*document);
}

std::unique_ptr<XmlNode> Effect::CompileSource(bool skinned) const
{
    std::vector<char> text;
    // The + 1 copies the NUL too, giving the same shape as a file read: a name of 10 characters
    // makes 11 bytes, of which the parser sees 10.
    if (IsInlineSource())
        text.assign(name_.CStr(), name_.CStr() + name_.Length() + 1);
    else if (!ReadEffectFileText(EffectFolderPath(kEffectSourceFolder, name_), text))
        return nullptr;
    // The parser keeps the inner lines and indentation of text, so the
    // generated code reaches the compiler as it was written.
    const std::unique_ptr<XmlNode> source = ParseEffectText(text);
    // The code is the text under Root, then GeneratedCode. Each lookup passes a null on, so the
    // one test below covers unparsed source, a missing element and missing text.
    const XmlNode* root = source ? FindEffectChildElement(*source, "Root") : nullptr;
    const XmlNode* generated = root != nullptr ? FindEffectChildElement(*root, "GeneratedCode") : nullptr;
    const XmlNode* code = generated != nullptr ? generated->GetFirstChildOfKind(XmlNodeKind::Text) : nullptr;
    if (code == nullptr || code->GetValue().IsEmpty())
        return nullptr;
    // For inline source the path becomes "Effects/<XML>", because the name there is the whole
    // document.
    return CompileEffectSource(EffectFolderPath(kEffectSourceFolder, GetSourceName()), code->GetValue(), skinned);
}

bool Effect::HasSoundParameters(const XmlNode& document) const
{
    bool sound = true;
    ForEachEffectElement(document, [this, &sound](const XmlNode& child) {
        // The visitor cannot stop the walk, so once a parameter is refused the remaining visits do
        // nothing and a single message is printed.
        if (!sound || !child.HasValue("Parameter") || EffectParameter::HasSoundSize(child))
            return;
        const char* name = EffectAttributes::Text(child, "Name");
        std::fprintf(stderr, "Effect \"%s\" refused: parameter \"%s\" asks for more than its type and array hold\n",
                     GetFileName().CStr(), name != nullptr ? name : "");
        sound = false;
    });
    return sound;
}

bool Effect::ReadDocument(const XmlNode& document)
{
    // Checked before the first object is made, so a refused document leaves no half-filled effect.
    if (!HasSoundParameters(document))
        return false;
    DAL_Device* device = EffectManager::Instance().GetDevice();
    ForEachEffectElement(document, [this, device](const XmlNode& child) {
        if (child.HasValue("Parameter"))
            parameters_.push_back(std::make_unique<EffectParameter>(*this, child, true, device));
        else if (child.HasValue("Technique"))
            new EffectTechnique(*this, child); // appends itself
    });
    return true;
}

bool Effect::Reload()
{
    std::unique_ptr<XmlNode> document;
    if ((flags_ & kFromSource) != 0)
    {
        // The name is the source itself and cannot change, so there is nothing to read again.
        if (IsInlineSource())
            return false;
        document = CompileSource((flags_ & kSkinned) != 0);
    }
    else
    {
        String fileName(name_);
        fileName.Append(String(DAL_Device::GetShaderFileExtension()));
        std::vector<char> text;
        // A name too long, a failed read and a failed parse all leave document null, which the
        // test below turns into a failure before anything is merged.
        if (fileName.Length() < kMaxFileNameLength && OpenData(fileName, true, text))
            document = ParseEffectText(text);
    }
    if (!document || !HasSoundParameters(*document))
        return false;
    MergeDocument(*document);
    return true;
}

void Effect::MergeDocument(const XmlNode& document)
{
    DAL_Device* device = EffectManager::Instance().GetDevice();
    ForEachEffectElement(document, [this, device](const XmlNode& child) {
        const char* name = EffectAttributes::Text(child, "Name");
        if (child.HasValue("Parameter"))
        {
            // A parameter already registered under the name is left as it is, with its current
            // value and default. The constructor registers each new one, so a repeated name within
            // the document is added once.
            if (name != nullptr && *name != '\0' && FindParameter(name) == nullptr)
                parameters_.push_back(std::make_unique<EffectParameter>(*this, child, false, device));
        }
        else if (child.HasValue("Technique"))
        {
            // A missing name is looked up as an empty string, because strcmp cannot take null.
            // Techniques that the new document no longer lists stay in the effect.
            if (EffectTechnique* technique = FindTechnique(name != nullptr ? name : ""))
                technique->Reload(child);
            else
                new EffectTechnique(*this, child); // appends itself
        }
    });
}

EffectTechnique* Effect::FindTechnique(const char* name) const
{
    for (const std::unique_ptr<EffectTechnique>& technique : techniques_)
    {
        if (std::strcmp(technique->GetName().CStr(), name) == 0)
            return technique.get();
    }
    return nullptr;
}

EffectTechnique* Effect::FindTechniqueByHash(std::uint64_t hash) const
{
    for (const std::unique_ptr<EffectTechnique>& technique : techniques_)
    {
        if (technique->GetNameHash() == hash)
            return technique.get();
    }
    return nullptr;
}

EffectTechnique* Effect::GetTechnique(std::uint32_t index) const
{
    return index < techniques_.size() ? techniques_[index].get() : nullptr;
}

EffectParameter* Effect::FindParameter(const char* name) const
{
    // Only hashes are compared, not the strings, so the name must be hashed by the same function
    // as in the EffectParameter constructor.
    return FindParameterByHash(HashIdString(name));
}

EffectParameter* Effect::FindParameterByHash(std::uint64_t hash) const
{
    const auto found = parameterMap_.find(hash);
    return found != parameterMap_.end() ? found->second : nullptr;
}

void Effect::RegisterParameter(EffectParameter* parameter)
{
    // Runs inside the parameter's constructor, so the name hash must be set by then; emplace
    // leaves an existing entry alone.
    parameterMap_.emplace(parameter->GetNameHash(), parameter);
}

void Effect::AddTechnique(EffectTechnique* technique)
{
    techniques_.emplace_back(technique);
}

void Effect::InvalidateAllParameters()
{
    // Walks the registered parameters only; a later duplicate of a name is not in the map.
    for (const auto& [hash, parameter] : parameterMap_)
        parameter->MarkDirty();
}

void Effect::ResetAllParameters()
{
    for (const auto& [hash, parameter] : parameterMap_)
        parameter->ResetToDefault();
}
