/*
 * Checks which views the Direct3D 11 device makes over buffers and textures, for reading and for
 * unordered access. The tests create resources on the sandbox's device, pass them to
 * CreateResourceView through base holders, and look at the Direct3D view behind the result. Where
 * no view can be made, the holder stays empty and the rest of that case is skipped. A view keeps a
 * reference to its resource, so reference counts and the device's list of views show whether
 * anything outlives its holders.
 */
#include "dal/DAL_StructuredBuffer.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_ResourceView.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "platform/DxgiFormat.h"
#include "support/DX11TextureSandbox.h"

#include <gtest/gtest.h>

namespace
{
using DX11ResourceViewsTest = DX11TextureSandbox;

// Raw views need both flags and a buffer of one copy. The buffer test passes this same value with
// one copy and with two, so the copy count alone decides between those two cases.
constexpr std::uint32_t kShaderRaw = DAL_DX11_VertexBuffer::kFlagShaderAccess | DAL_DX11_VertexBuffer::kFlagRawViews;

// The cast is unchecked: the view must come from a Direct3D 11 device and the holder must not be
// empty. The reference adds no count, so it is good only while some holder keeps the view.
const DAL_DX11_ResourceView& Dx11View(const RefHolder<DAL_ResourceView>& view)
{
    return static_cast<const DAL_DX11_ResourceView&>(*view);
}
} // namespace

TEST_F(DX11ResourceViewsTest, BuffersWithOneCopyAreViewedAsRawWordsOrTheirStructures)
{
    RefHolder<DAL_VertexBuffer> raw;
    device_->CreateVertexBuffer(&raw, 64, false, false, 1, kShaderRaw, nullptr);
    RefHolder<DAL_VertexBuffer> rotating;
    device_->CreateVertexBuffer(&rotating, 64, false, false, 2, kShaderRaw, nullptr);
    RefHolder<DAL_VertexBuffer> plain;
    device_->CreateVertexBuffer(&plain, 64, false, false, 1, 0, nullptr);
    RefHolder<DAL_StructuredBuffer> structured;
    device_->CreateStructuredBuffer(&structured, 8, 12, false, false, 1, 0, nullptr);
    ASSERT_TRUE(raw && rotating && plain && structured);

    struct Case
    {
        const char* name;
        RefHolder<DAL_Resource> buffer;
        bool made;
        d3d11::BufferViewDesc elements;
    };
    // The raw buffer's 64 bytes are seen as 32-bit words, 64 / 4 = 16 elements. The structured
    // buffer is counted in its own structures, 8 of them, with format 0 and no flags. Where made
    // is false, the empty description is not read.
    const Case cases[] = {
        {"raw", RefHolder<DAL_Resource>(raw), true, {DXGI_FORMAT_R32_TYPELESS, 0, 16, d3d11::kBufferViewRaw}},
        {"two copies", RefHolder<DAL_Resource>(rotating), false, {}},
        {"no shader access", RefHolder<DAL_Resource>(plain), false, {}},
        {"structured", RefHolder<DAL_Resource>(structured), true, {0, 0, 8, 0}},
    };
    for (const Case& test : cases)
    {
        for (const bool shaderResource : {true, false})
        {
            SCOPED_TRACE(std::string(test.name) + (shaderResource ? " read" : " read-write"));
            RefHolder<DAL_ResourceView> view;
            // The same colour format is passed for all four buffers, yet the views expected below
            // have a typeless format or none: for buffers the argument does not decide the view's
            // format.
            device_->CreateResourceView(&view, test.buffer, shaderResource, DAL_FORMAT_R8G8B8A8_UNORM);
            ASSERT_EQ(static_cast<bool>(view), test.made);
            if (!test.made)
                continue;
            EXPECT_EQ(view->GetKind(), DAL_KIND_RESOURCEVIEW);
            EXPECT_EQ(view->IsShaderResourceView(), shaderResource);
            // A view holds its Direct3D object under the getter of its own kind, so the choice
            // must follow shaderResource.
            const d3d11::BufferViewDesc& elements = shaderResource ? Dx11View(view).GetShaderView()->GetElements()
                                                                   : Dx11View(view).GetUnorderedView()->GetElements();
            EXPECT_EQ(elements.format, test.elements.format);
            EXPECT_EQ(elements.numElements, test.elements.numElements);
            EXPECT_EQ(elements.flags, test.elements.flags);
            RefHolder<DAL_Resource> viewed;
            view->GetResource(&viewed);
            EXPECT_EQ(viewed.Get(), test.buffer.Get());
        }
    }
    // The holders inside the loop were the last references to the views, so the device's list must
    // be empty again although the buffers still live.
    EXPECT_EQ(Dx11().GetResourceViews().Count(), 0u);
}

TEST_F(DX11ResourceViewsTest, TexturesShareTheirOwnViewOrTakeOneInTheFormatAsked)
{
    // The typeless flag lets one texture be viewed both as plain and as sRGB texels.
    const RefHolder<DAL_Texture2D> texture = Make(8, 8, 1, DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatTypeless);
    ASSERT_TRUE(texture);
    RefHolder<DAL_ResourceView> own;
    // Format 0 asks for no particular format, and the result then shares the texture's existing
    // view. The pointers are compared because an equal but separate view would be a failure.
    device_->CreateResourceView(&own, RefHolder<DAL_Resource>(texture), true, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(Dx11View(own).GetShaderView(), Dx2D(texture).GetShaderResourceView());

    RefHolder<DAL_ResourceView> srgb;
    device_->CreateResourceView(&srgb, RefHolder<DAL_Resource>(texture), true,
                                DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatSrgb);
    ASSERT_TRUE(srgb);
    EXPECT_EQ(Dx11View(srgb).GetShaderView()->GetFormat(), static_cast<std::uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB));
    // The sRGB view is a new object, but it must look at the same Direct3D resource and not at a
    // copy.
    EXPECT_EQ(&Dx11View(srgb).GetShaderView()->GetResource(), Dx2D(texture).GetResource().get());
    // Three references: the local holder and one from each of the two views. The temporary base
    // holders passed to the device are gone by now. Releasing both views brings the count back to
    // 1.
    EXPECT_EQ(texture->GetRefCount(), 3);
    own.Release();
    srgb.Release();
    EXPECT_EQ(texture->GetRefCount(), 1);
}

TEST_F(DX11ResourceViewsTest, UnorderedAccessCoversMipZeroOfEverySliceOfTexturesNotReadFromFiles)
{
    constexpr DAL_FormatWord kWritable = DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatUnorderedAccess;
    // Two mips are asked for so that the check on mip 0 means something: the view must not take in
    // the second one.
    const RefHolder<DAL_Texture2D> flat = Make(8, 8, 2, kWritable);
    RefHolder<DAL_TextureCUBE> cube;
    device_->CreateTextureCUBE(&cube, 8, 1, kWritable, false, false, false, false, 0);
    RefHolder<DAL_Texture3D> volume;
    device_->CreateTexture3D(&volume, 4, 4, 3, 1, kWritable, false, false, false, false, 0);
    const RefHolder<DAL_Texture2D> unbound = Make(8, 8, 1, DAL_FORMAT_R8G8B8A8_UNORM);
    // Loading a file that is not there still gives a texture object, so the refusal below concerns
    // named textures and not an empty holder.
    const RefHolder<DAL_Texture2D> named = Load("missing.png");
    ASSERT_TRUE(flat && cube && volume && unbound && named);

    struct Case
    {
        const char* name;
        RefHolder<DAL_Resource> texture;
        bool made;
        std::uint32_t dimension;
        std::uint32_t slices;
    };
    // Slices follow the texture's shape: 1 for a flat texture, 6 faces for a cube, which is viewed
    // as a 2D array, and 3 for the volume of depth 3. The last three rows expect no view, the
    // final one because there is no resource at all.
    const Case cases[] = {
        {"2D", RefHolder<DAL_Resource>(flat), true, d3d11::kUavDimensionTexture2D, 1},
        {"cube", RefHolder<DAL_Resource>(cube), true, d3d11::kUavDimensionTexture2DArray, 6},
        {"volume", RefHolder<DAL_Resource>(volume), true, d3d11::kUavDimensionTexture3D, 3},
        {"not bound for unordered access", RefHolder<DAL_Resource>(unbound), false, 0, 0},
        {"read from a file", RefHolder<DAL_Resource>(named), false, 0, 0},
        {"nothing", RefHolder<DAL_Resource>(), false, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        RefHolder<DAL_ResourceView> view;
        device_->CreateResourceView(&view, test.texture, false, 0);
        ASSERT_EQ(static_cast<bool>(view), test.made);
        if (!test.made)
            continue;
        EXPECT_FALSE(view->IsShaderResourceView());
        // This refers to the pointer inside the view, so it must not be used after the view's
        // holder is released.
        const std::shared_ptr<d3d11::UnorderedAccessView>& made = Dx11View(view).GetUnorderedView();
        EXPECT_EQ(made->GetDimension(), test.dimension);
        EXPECT_EQ(made->GetMipSlice(), 0u);
        EXPECT_EQ(made->GetArraySize(), test.slices);
        EXPECT_EQ(made->GetFormat(), static_cast<std::uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    }
}
