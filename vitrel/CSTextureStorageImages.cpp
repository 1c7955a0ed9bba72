// Level images written from client memory into a texture storage.
#include "CSTextureStorage.h"

#include "FailureSite.h"
#include "PixelConversion.h"
#include "platform/Direct3DBaseTexture9.h"

#include <cstring>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kCSTextureStorageImagesUnit = "Textures";

// Blocks are copied without conversion, so both the texture and the client side must be in blocks.
bool IsBlockPair(PixelLayout texture, PixelLayout client) {
  return IsBlockLayout(texture) && IsBlockLayout(client);
}

bool IsCompressedFormat(GLenum format) {
  return format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
         format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

// Rounds a row up to the unpack alignment: 9 bytes at alignment 4 become (9 + 3) / 4 * 4 = 12. An
// alignment of 1 or less leaves the size as it is and keeps the divisor from being zero.
size_t AlignedRow(uint64_t bytes, GLint alignment) {
  const uint64_t unit = alignment > 1 ? uint64_t(alignment) : 1;
  return size_t((bytes + unit - 1) / unit * unit);
}

// A block edge may stop short of 4 only where it meets the level's edge.
bool BlockEdgeFits(GLint offset, GLsizei size, uint32_t levelSize) {
  // In a level 10 wide, offset 8 with size 2 fits because 8 + 2 = 10, but offset 4 with size 2
  // doesn't, as it would cut a block inside the level.
  return offset % 4 == 0 && (size % 4 == 0 || int64_t(offset) + size == int64_t(levelSize));
}

}  // namespace

// Tests that an image covers exactly the level this storage already has. It changes no level
// state, so callers can run it before marking anything.
GLenum CSTextureStorage::CheckWholeLevel(uint32_t face, GLint level, GLsizei width,
                                         GLsizei height) const {
  if (level < 0 || uint32_t(level) >= levelCount_ || face >= faces_) {
    return GL_INVALID_VALUE;
  }
  const TextureLevel& record = levels_[face][level];
  // A negative size becomes a huge unsigned one here and so is refused as a mismatch.
  if (uint32_t(width) != record.width || uint32_t(height) != record.height) {
    SetFailureSite(kCSTextureStorageImagesUnit, __LINE__);
    return GL_INVALID_OPERATION;
  }
  return 0;
}

// Specifies a whole level. Null pixels or an empty size mark it as specified but not as written,
// and leave its contents alone.
GLenum CSTextureStorage::TexImage(uint32_t face, GLint level, GLsizei width, GLsizei height,
                                  const void* pixels, GLint unpackAlignment) {
  if (!IsDefined()) {
    return GL_INVALID_ENUM;
  }
  const GLenum size = CheckWholeLevel(face, level, width, height);
  if (size != 0) {
    return size;
  }
  NoteLevelSpecified(face, level);
  if (pixels == nullptr || width == 0 || height == 0) {
    return 0;
  }
  NoteLevelWritten(uint32_t(level));
  return WritePixels(face, level, 0, 0, width, height, clientLayout_, pixels, unpackAlignment);
}

// Shared by the partial updates, plain, compressed and copied: the level must be specified already
// and the rectangle must lie within it.
GLenum CSTextureStorage::CheckRectangle(uint32_t face, GLint level, GLint x, GLint y,
                                        GLsizei width, GLsizei height) const {
  if (level < 0 || x < 0 || y < 0 || width < 0 || height < 0) {
    return GL_INVALID_VALUE;
  }
  // A level past the end is GL_INVALID_OPERATION here, where CheckWholeLevel answers
  // GL_INVALID_VALUE.
  if (uint32_t(level) >= levelCount_ || !IsLevelSpecified(face, uint32_t(level))) {
    return GL_INVALID_OPERATION;
  }
  const TextureLevel& record = levels_[face][level];
  // Added in 64 bits, so a large offset plus a large size can't wrap round and pass.
  if (int64_t(x) + width > int64_t(record.width) || int64_t(y) + height > int64_t(record.height)) {
    return GL_INVALID_VALUE;
  }
  return 0;
}

GLenum CSTextureStorage::CheckTexSubImage(uint32_t face, GLint level, GLint x, GLint y,
                                          GLsizei width, GLsizei height, GLenum format,
                                          GLenum type) const {
  if (!IsDefined()) {
    return GL_INVALID_OPERATION;
  }
  const GLenum rectangle = CheckRectangle(face, level, x, y, width, height);
  if (rectangle != 0) {
    return rectangle;
  }
  // OpenGL ES converts no image from one format into another: the data
  // must have the texture's own.
  const GLenum given = format == GL_DEPTH_STENCIL_OES ? GLenum{GL_DEPTH_COMPONENT} : format;
  // Depth-stencil counts as plain depth on both sides, so depth data is accepted for a
  // depth-stencil texture and the reverse.
  const GLenum own = baseFormat_ == GL_DEPTH_STENCIL_OES ? GLenum{GL_DEPTH_COMPONENT} : baseFormat_;
  // The second test refuses a matching format whose type gives no known client layout.
  if (given != own || ClientFormatFor(format, format, type) == D3DFMT_UNKNOWN) {
    return GL_INVALID_OPERATION;
  }
  return 0;
}

GLenum CSTextureStorage::TexSubImage(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                                     GLsizei height, GLenum format, GLenum type,
                                     const void* pixels, GLint unpackAlignment) {
  const GLenum error = CheckTexSubImage(face, level, x, y, width, height, format, type);
  // The checks come first, so a bad call reports its error even with null pixels or an empty
  // rectangle; a good one then returns 0 without writing.
  if (error != 0 || pixels == nullptr || width == 0 || height == 0) {
    return error;
  }
  NoteLevelWritten(uint32_t(level));
  return WritePixels(face, level, x, y, width, height, ClientFormatFor(format, format, type),
                     pixels, unpackAlignment);
}

// Gives a write pointer and pitch for a level: its client memory while no texture exists,
// otherwise a lock on the texture. Each success must be paired with CloseLevel; after an error
// nothing is left locked. Callers must have checked face and level.
GLenum CSTextureStorage::OpenLevel(uint32_t face, GLint level, bool wholeLevel,
                                   LevelTarget* target) {
  TextureLevel& record = levels_[face][level];
  if (texture_ == nullptr) {
    if (!AllocateLevel(&record)) {
      return GL_OUT_OF_MEMORY;
    }
    target->bits = record.data;
    target->pitch = size_t(RowBytes(record.layout, record.width));
    // Tells CloseLevel that there is nothing to unlock.
    target->locked = false;
    return 0;
  }
  if (singleLevel_ && level > 0) {
    return GL_INVALID_OPERATION;
  }
  // Discarding drops the old contents, so a partial write would lose the pixels around it.
  // Direct3D 9 takes the flag only for dynamic textures.
  const bool discard = wholeLevel && level == 0 && (creationUsage_ & D3DUSAGE_DYNAMIC) != 0;
  D3DLOCKED_RECT locked;
  if (d3d9::Failed(LockLevel(texture_, face, uint32_t(level), &locked, discard ? D3DLOCK_DISCARD : 0))) {
    SetFailureSite(kCSTextureStorageImagesUnit, __LINE__);
    return GL_INVALID_OPERATION;
  }
  // The pitch is cast to size_t below, where a negative one would turn huge. The unlock is done
  // here because callers don't call CloseLevel after an error.
  if (locked.Pitch <= 0) {
    UnlockLevel(texture_, face, uint32_t(level));
    return GL_INVALID_OPERATION;
  }
  target->bits = static_cast<uint8_t*>(locked.pBits);
  target->pitch = size_t(locked.Pitch);
  target->locked = true;
  return 0;
}

void CSTextureStorage::CloseLevel(uint32_t face, GLint level, const LevelTarget& target) {
  if (target.locked) {
    UnlockLevel(texture_, face, uint32_t(level));
  }
}

// Converts client pixels into the open level. The rectangle must have been checked by the caller,
// since the destination pointer is computed from it without a test.
GLenum CSTextureStorage::WritePixels(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                                     GLsizei height, PixelLayout clientLayout,
                                     const void* pixels, GLint unpackAlignment) {
  const TextureLevel& record = levels_[face][level];
  const bool wholeLevel = x == 0 && y == 0 && uint32_t(width) == record.width &&
                          uint32_t(height) == record.height;
  LevelTarget target;
  const GLenum opened = OpenLevel(face, level, wholeLevel, &target);
  if (opened != 0) {
    return opened;
  }
  const size_t pixelBytes = size_t(BytesPerPixel(textureLayout_));
  // Client rows are spaced by the unpack alignment, while the destination rows use the level's own
  // pitch.
  const PixelSource source{pixels, clientLayout, uint32_t(width), uint32_t(height),
                           AlignedRow(RowBytes(clientLayout, uint32_t(width)), unpackAlignment),
                           true};
  const PixelDestination destination{
      target.bits + size_t(y) * target.pitch + size_t(x) * pixelBytes, textureLayout_,
      uint32_t(width), uint32_t(height), target.pitch, false};
  const bool converted = ConvertPixels(source, destination);
  // Closed before the result is looked at, so a failed conversion doesn't leave the level locked.
  CloseLevel(face, level, target);
  if (!converted) {
    SetFailureSite(kCSTextureStorageImagesUnit, __LINE__);
    return GL_INVALID_OPERATION;
  }
  return 0;
}

// Specifies a whole level from compressed data. It is marked only after all checks pass, so a
// refused call leaves its state unchanged.
GLenum CSTextureStorage::CompressedTexImage(uint32_t face, GLint level, GLsizei width,
                                            GLsizei height, GLsizei imageSize,
                                            const void* data) {
  const GLenum size = CheckWholeLevel(face, level, width, height);
  if (size != 0) {
    return size;
  }
  if (!IsBlockPair(textureLayout_, clientLayout_)) {
    return GL_INVALID_ENUM;
  }
  // The sign is tested first because the cast would hide it. The size must match exactly: an 8 by
  // 8 DXT1 image is 2 by 2 blocks of 8 bytes, so 32.
  if (imageSize < 0 ||
      uint64_t(imageSize) != ImageSize(textureLayout_, uint32_t(width), uint32_t(height))) {
    return GL_INVALID_VALUE;
  }
  NoteLevelSpecified(face, level);
  if (data == nullptr) {
    return 0;
  }
  NoteLevelWritten(uint32_t(level));
  return WriteBlocks(face, level, 0, 0, width, height, data);
}

GLenum CSTextureStorage::CheckCompressedTexSubImage(uint32_t face, GLint level, GLint x, GLint y,
                                                    GLsizei width, GLsizei height, GLenum format,
                                                    GLsizei imageSize) const {
  const GLenum rectangle = CheckRectangle(face, level, x, y, width, height);
  if (rectangle != 0) {
    return rectangle;
  }
  // A format that isn't a known compressed one is GL_INVALID_ENUM; a known one that differs from
  // the texture's is GL_INVALID_OPERATION.
  if (!IsCompressedFormat(format)) {
    return GL_INVALID_ENUM;
  }
  // The data must be of the texture's own compressed format.
  if (!IsBlockPair(textureLayout_, clientLayout_) || format != baseFormat_) {
    return GL_INVALID_OPERATION;
  }
  const TextureLevel& record = levels_[face][level];
  // Keeps x and y on block boundaries, which WriteBlocks relies on when it divides them by 4.
  if (!BlockEdgeFits(x, width, record.width) || !BlockEdgeFits(y, height, record.height)) {
    SetFailureSite(kCSTextureStorageImagesUnit, __LINE__);
    return GL_INVALID_OPERATION;
  }
  if (imageSize < 0 ||
      uint64_t(imageSize) != ImageSize(textureLayout_, uint32_t(width), uint32_t(height))) {
    return GL_INVALID_VALUE;
  }
  return 0;
}

GLenum CSTextureStorage::CompressedTexSubImage(uint32_t face, GLint level, GLint x, GLint y,
                                               GLsizei width, GLsizei height, GLenum format,
                                               GLsizei imageSize, const void* data) {
  const GLenum error =
      CheckCompressedTexSubImage(face, level, x, y, width, height, format, imageSize);
  // Null data passes through the checks and then returns 0 with nothing written.
  if (error != 0 || data == nullptr) {
    return error;
  }
  NoteLevelWritten(uint32_t(level));
  return WriteBlocks(face, level, x, y, width, height, data);
}

// Copies rows of blocks unconverted into the open level. The client's rows are packed without
// padding, so no unpack alignment applies.
GLenum CSTextureStorage::WriteBlocks(uint32_t face, GLint level, GLint x, GLint y, GLsizei width,
                                     GLsizei height, const void* data) {
  const TextureLevel& record = levels_[face][level];
  const bool wholeLevel = x == 0 && y == 0 && uint32_t(width) == record.width &&
                          uint32_t(height) == record.height;
  LevelTarget target;
  const GLenum opened = OpenLevel(face, level, wholeLevel, &target);
  if (opened != 0) {
    return opened;
  }
  const size_t rowBytes = size_t(RowBytes(textureLayout_, uint32_t(width)));
  const uint32_t rows = RowCount(textureLayout_, uint32_t(height));
  // Offsets count in blocks: x = 8 and y = 4 with 16-byte blocks start 32 bytes into the second
  // block row.
  const size_t column = size_t(x / 4) * BlockBytes(textureLayout_);
  const auto* source = static_cast<const uint8_t*>(data);
  // Rows go at the level's pitch, never as one run, so padded rows stay right.
  for (uint32_t row = 0; row < rows; ++row) {
    std::memcpy(target.bits + (size_t(y / 4) + row) * target.pitch + column,
                source + row * rowBytes, rowBytes);
  }
  CloseLevel(face, level, target);
  return 0;
}

}  // namespace vitrel
