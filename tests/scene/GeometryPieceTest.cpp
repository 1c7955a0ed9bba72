/*
 * Builds one piece from a material, three vertices, two vectors and a number, and checks what it
 * holds: its copy of the material has lost the texture tweak, and the rest comes back as given.
 */
#include "scene/GeometryPiece.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GeometryPiece, CopiesTheMaterialWithoutTextureTweaksAndTheVertices)
{
    MaterialDesc material("Hull.efo", 2, 0.5f);
    material.SetTextureName(0, "hull.dds");
    MaterialTweak value;
    const float gloss = 0.25f;
    ASSERT_TRUE(value.SetValue("Gloss", MaterialTweakType::kFloat, &gloss));
    MaterialTweak texture;
    // An empty texture reference is enough for a tweak of texture type, so no device is needed
    // here.
    ASSERT_TRUE(texture.SetTexture("Detail", MaterialTweakType::kTexture2D, RefHolder<DAL_Texture>()));
    material.GetTweaks() = {value, texture};

    std::vector<DecodedVertex> vertices(3);
    vertices[1].position[0] = 4.0f;
    vertices[2].texcoords[7][1] = 0.5f;
    const GeometryPiece piece(material, vertices, {1, 2, 3, 4}, {5, 6, 7, 8}, -3);

    // Of the caller's two tweaks the float one stays, so the count falls from 2 to 1.
    ASSERT_EQ(piece.GetMaterial().GetTweaks().size(), 1u);
    EXPECT_EQ(piece.GetMaterial().GetTweaks()[0].type, MaterialTweakType::kFloat);
    EXPECT_STREQ(piece.GetMaterial().GetEffectName().CStr(), "Hull.efo");
    EXPECT_STREQ(piece.GetMaterial().GetTextureName(0).CStr(), "hull.dds");
    // The caller's description keeps its tweaks.
    EXPECT_EQ(material.GetTweaks().size(), 2u);
    ASSERT_EQ(piece.GetVertices().size(), 3u);
    EXPECT_EQ(piece.GetVertices()[1].position[0], 4.0f);
    EXPECT_EQ(piece.GetVertices()[2].texcoords[7][1], 0.5f);
    EXPECT_EQ(piece.GetFirst().w, 4.0f);
    EXPECT_EQ(piece.GetSecond().x, 5.0f);
    EXPECT_EQ(piece.GetValue(), -3);
}
