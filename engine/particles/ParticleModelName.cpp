/*
 * Turns the names in a particle definition into the names its files go by. A model reference is
 * split into path and animation, normalised, and then stripped of its folder to give the model
 * name. A texture name gets one "Textures/" folder in front, and LoadParticleTexture hands that
 * path to the renderer's device. The outputs are fresh strings, so the references passed in stay
 * as they were.
 */
#include "particles/ParticleModelName.h"

#include "render/Renderer.h"
#include "render/TextureRename.h"

#include "dal/DAL_Device.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{
constexpr const char* kModelFolder = "models/";
constexpr std::size_t kModelFolderLength = 7;
constexpr const char* kTextureFolder = "textures/";
constexpr std::size_t kTextureFolderLength = 9;

// Every occurrence, searching again from the start after each change.
void ReplaceEveryFromStart(std::string& text, const char* from, const char* to)
{
    // The loop ends because no replacement brings the searched text back; a call whose new text
    // contains the old one would never finish.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from))
        text.replace(at, std::strlen(from), to);
}

void MakeSlashesForward(std::string& text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
}

// True when text starts with folder, ignoring case and slash style.
bool StartsWithFolder(const std::string& text, const char* folder, std::size_t length)
{
    if (text.size() < length)
        return false;
    std::string head = text.substr(0, length);
    MakeSlashesForward(head);
    // The copy has its slashes turned first, so "Models\" matches "models/" while the caller's
    // text is left alone.
    return strncasecmp(head.c_str(), folder, length) == 0;
}
} // namespace

void NormaliseParticleModelName(const String& reference, String& modelName, String& path, String& animation)
{
    const std::string whole(reference.CStr(), reference.Length());
    // The last question mark splits the reference: "A\B.VDF?run.chm" gives the path "a/b.mod" and
    // the animation "run.ani". Without one, the whole text is the path and the animation stays
    // empty.
    const std::size_t question = whole.rfind('?');
    std::string modelPath = question == std::string::npos ? whole : whole.substr(0, question);
    std::string animationName = question == std::string::npos ? std::string() : whole.substr(question + 1);

    // Lowering comes before the replacements because their search is case-sensitive. The animation
    // name is not lowered, so ".CHM" there is kept.
    for (char& c : modelPath)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    MakeSlashesForward(modelPath);
    ReplaceEveryFromStart(modelPath, ".vdf", ".mod");
    ReplaceEveryFromStart(modelPath, ".chv", ".mod");
    ReplaceEveryFromStart(animationName, ".chm", ".ani");
    ReplaceEveryFromStart(animationName, ".mtr", ".ani");

    path = String(modelPath.c_str(), static_cast<std::uint32_t>(modelPath.size()));
    animation = String(animationName.c_str(), static_cast<std::uint32_t>(animationName.size()));
    String trimmed;
    TrimModelPath(path, trimmed);
    const std::string trimmedText(trimmed.CStr(), trimmed.Length());
    // The folder comes off the trimmed copy; path keeps its full form for the caller.
    const bool inModels = StartsWithFolder(trimmedText, kModelFolder, kModelFolderLength);
    const std::string name = inModels ? trimmedText.substr(kModelFolderLength) : trimmedText;
    modelName = String(name.c_str(), static_cast<std::uint32_t>(name.size()));
}

String ParticleTexturePath(const String& name)
{
    std::string rest(name.CStr(), name.Length());
    if (StartsWithFolder(rest, kTextureFolder, kTextureFolderLength))
        rest.erase(0, kTextureFolderLength);
    MakeSlashesForward(rest);
    String path("Textures/");
    path.Append(rest.c_str(), static_cast<std::uint32_t>(rest.size()));
    return path;
}

RefHolder<DAL_Texture2D> LoadParticleTexture(const String& name)
{
    RefHolder<DAL_Texture2D> texture;
    const Renderer* renderer = PeekRenderer();
    // Without a renderer or device the holder is returned empty, so callers must test it.
    if (renderer != nullptr && renderer->GetDevice() != nullptr)
        renderer->GetDevice()->LoadTexture2D(&texture, ParticleTexturePath(name).CStr(), true, false);
    return texture;
}
