/*
 * Declares the cube map variant of the GL texture template, which does the common work and asks
 * this class for what differs: the GL target, the face count, the file decoder, the placeholder
 * size and the cache to return to. Callers address an image by mip and face, and a lock is ended
 * by Unlock with the same pair.
 */
#pragma once

#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureBase.h"

// A GL_TEXTURE_CUBE_MAP of six square faces in GL face order: made from a
// description, or loaded by name from a DDS cube map file.
class DAL_GLSL_TextureCUBE : public DAL_GLSL_TextureBase<DAL_TextureCUBE>
{
public:
    DAL_GLSL_TextureCUBE(DAL_GLSL_Device& device, const Description& description);
    DAL_GLSL_TextureCUBE(DAL_GLSL_Device& device, const char* name, std::uint64_t key, bool mipmaps);

    // The destructor is protected, so outside code cannot delete a texture directly and comes
    // through here.
    static void Destroy(DAL_GLSL_TextureCUBE* texture) { DeleteObject(texture); }

    std::uint32_t GetImageWidth() const override { return GetWidth(); }
    // Reports 0 whatever the description asked for.
    std::uint32_t GetMultisample() const override { return 0; }
    void* Lock(std::uint32_t flags, std::uint32_t mip, std::uint32_t face, std::uint32_t* pitch) override;
    void Unlock(std::uint32_t mip, std::uint32_t face) override { UnlockImage(mip, face); }
    bool UploadFace(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                    std::uint32_t pitch) override;
    bool UploadFaceRect(std::uint32_t mip, std::uint32_t face, const void* data, DAL_FormatWord format,
                        std::uint32_t pitch, const DAL_Box& rectangle) override;
    RefHolder<DAL_TextureCUBE>* GetReplacement(RefHolder<DAL_TextureCUBE>* out) override;

    bool ReadLevel(void* destination, std::uint32_t mip, std::uint32_t face, std::uint32_t pitch);

protected:
    ~DAL_GLSL_TextureCUBE() override;

    GLenum Target() const override { return GL_TEXTURE_CUBE_MAP; }
    // Valid face indices are therefore 0 to 5.
    std::uint32_t FaceCount() const override { return 6; }
    DAL_GLSL_LoadedTexture LoadFile(const String& name, const std::uint8_t* data, std::size_t size) override;
    void PlaceholderSize(std::uint32_t& width, std::uint32_t& height, std::uint32_t& depth) const override;
    void HandToCache() override;
};
