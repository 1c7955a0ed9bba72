/*
 * Gives font tests a device, a font folder and a font manager tied to that device, with shortcuts
 * for getting a font and a face.
 */
#pragma once

#include "support/DX11TestDevice.h"
#include "support/FontFolder.h"
#include "ui/Font.h"
#include "ui/FontFace.h"

#include <gtest/gtest.h>

#include <memory>

// Fonts drawn on a 1280 x 720 back buffer of the Direct3D 11 stand-in.
class FontDeviceFixture : public DX11DeviceFixture
{
protected:
    static constexpr float kBackbufferWidth = 1280.0f;

    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 1280, 720);
        ASSERT_NE(device_, nullptr);
        folder_ = std::make_unique<FontFolder>();
        GetFontManager()->SetRenderDevice(device_.get());
    }
    void TearDown() override
    {
        // The folder goes first: its destructor destroys the font manager, which was handed a bare
        // pointer to the device released next.
        folder_.reset();
        device_.reset();
    }

    // Needs SetUp to have run, as the path is looked up under the folder's root.
    static RefHolder<Font> Sans(bool kerning = true)
    {
        return GetFontManager()->GetFont(FontFolder::kSans, 0, false, kerning);
    }
    static RefHolder<FontFace> FaceOf(const RefHolder<Font>& font, float height, std::int32_t charset = 0,
                                      bool bold = false, bool italic = false)
    {
        return font->GetFace(0.0f, height, 400, charset, bold, false, italic, true, false);
    }

    DAL_HeadlessWindow window_{1280, 720};
    DevicePtr device_;
    std::unique_ptr<FontFolder> folder_;
};
