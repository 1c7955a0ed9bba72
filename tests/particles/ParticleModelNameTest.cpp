/*
 * Pins down how model and texture references from particle definitions are turned into the names
 * and paths used for loading.
 */
#include "particles/ParticleModelName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ParticleModelNameTest, ReferencesBecomeModelNamePathAndAnimation)
{
    struct Case
    {
        const char* reference;
        const char* modelName;
        const char* path;
        const char* animation;
    };
    // The last '?' splits off the animation, so "b?x" stays in the path. A ':' suffix is kept in
    // the path but not in the model name. The animation keeps its case, and only a lower-case
    // extension becomes ".ani".
    const std::vector<Case> cases = {
        {"Models\\Ships\\Hull.VDF?Anim.CHM", "ships/hull.mod", "models/ships/hull.mod", "Anim.CHM"},
        {"models/rock.chv?spin.chm", "rock.mod", "models/rock.mod", "spin.ani"},
        {"Props/Crate.vdf:skin|a|b?x?walk.mtr", "props/crate.mod", "props/crate.mod:skin|a|b?x", "walk.ani"},
        {"MODELS/a.mod", "a.mod", "models/a.mod", ""},
        {"debris.vdf.vdf", "debris.mod.mod", "debris.mod.mod", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reference);
        String modelName;
        String path;
        String animation;
        NormaliseParticleModelName(String(c.reference), modelName, path, animation);
        EXPECT_STREQ(modelName.CStr(), c.modelName);
        EXPECT_STREQ(path.CStr(), c.path);
        EXPECT_STREQ(animation.CStr(), c.animation);
    }
}

TEST(ParticleModelNameTest, TexturePathsAreUnderTexturesWithForwardSlashes)
{
    EXPECT_STREQ(ParticleTexturePath(String("spark.png")).CStr(), "Textures/spark.png");
    EXPECT_STREQ(ParticleTexturePath(String("TEXTURES\\fx\\smoke.dds")).CStr(), "Textures/fx/smoke.dds");
    EXPECT_STREQ(ParticleTexturePath(String("textures/fire.png")).CStr(), "Textures/fire.png");
    // Shares only its first letters with the folder name, so it is still prefixed.
    EXPECT_STREQ(ParticleTexturePath(String("tex.png")).CStr(), "Textures/tex.png");
}
