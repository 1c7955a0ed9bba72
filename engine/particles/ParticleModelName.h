#pragma once

#include "core/RefHolder.h"
#include "core/String.h"

class DAL_Texture2D;

// A model reference of a particle definition, "path?animation", as the
// model and animation files are named: the path in lower case with forward
// slashes and ".mod" for the old model extensions, the animation name with
// ".ani" for the old animation extensions (lower-case forms only). The
// model name is the trimmed path without its leading "models/".
void NormaliseParticleModelName(const String& reference, String& modelName, String& path, String& animation);

// "Textures/" + name with forward slashes, a leading "textures/" of the
// name (any case, either slash) not doubled.
String ParticleTexturePath(const String& name);

// The particle texture of that name from the renderer's device, loaded at
// once with mipmaps; empty without a device or file.
RefHolder<DAL_Texture2D> LoadParticleTexture(const String& name);
