/*
 * Drives buffer objects through the GL entry points and checks both what the client is told
 * (errors, sizes, map pointers) and what reaches the Direct3D buffer beneath. The fixture
 * generates one name per test, and its helpers follow that name to the vertex or index
 * realisation, the device-side buffer that holds the bytes. A test has to bind the name before it
 * gives it data, and a realisation may be replaced by later calls, so the helpers look it up
 * afresh each time.
 */
#include "CSBuffer.h"
#include "CSIndexBuffer.h"
#include "CSVertexBuffer.h"
#include "CountedAlloc.h"
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/StandInControl.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace d3d9;
using Bytes = std::vector<uint8_t>;

// Holds one generated buffer name and the ways to see behind it. The GL side is read with
// Parameter, the device side with VertexD3D, IndexD3D and Read, so a test can compare the size the
// client sees with the store the device really has.
class BufferObjectTest : public CurrentDeviceFixture {
 protected:
  void SetUp() override {
    CurrentDeviceFixture::SetUp();
    glGenBuffers(1, &name_);
  }
  // Dereferences the look-up's result unchecked, so call it only while name_ stands for a buffer
  // object.
  vitrel::CSBuffer& Buffer() {
    return *static_cast<vitrel::CSBuffer*>(Device().LookupObject(vitrel::kBufferObject, name_));
  }
  // Gives null rather than failing when there is no vertex realisation, which lets tests assert
  // that the device buffer is gone.
  Direct3DBuffer9* VertexD3D() {
    return Buffer().VertexRealisation() ? Buffer().VertexRealisation()->Buffer() : nullptr;
  }
  Direct3DBuffer9* IndexD3D() {
    return Buffer().IndexRealisation() ? Buffer().IndexRealisation()->Buffer() : nullptr;
  }
  static Bytes Read(const Direct3DBuffer9* buffer, size_t count) {
    return Bytes(buffer->Contents(), buffer->Contents() + count);
  }
  GLint Parameter(GLenum target, GLenum name) {
    // Starts at -1, which is no size or usage, so a refused query is not taken for an answer of 0.
    GLint value = -1;
    glGetBufferParameteriv(target, name, &value);
    return value;
  }
  GLuint name_ = 0;
  const Bytes eight_{1, 2, 3, 4, 5, 6, 7, 8};
};

// Binding needs no glGenBuffers first, but it does need a buffer target; deleting the bound buffer
// also undoes the binding.
TEST_F(BufferObjectTest, BindingChecksTargetAndKind) {
  // A name never generated makes a buffer when it is bound.
  glBindBuffer(GL_ARRAY_BUFFER, 99);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glBufferData(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(glIsBuffer(99));

  // Buffers have their names apart from textures': a texture's name
  // makes a buffer of its own.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindBuffer(GL_ARRAY_BUFFER, texture);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(glIsBuffer(texture));
  EXPECT_TRUE(glIsTexture(texture));
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  GLint bound = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(GLuint(bound), name_);
  // A texture target is no buffer target, so this is refused by the enum before the name matters.
  glBindBuffer(GL_TEXTURE_2D, name_);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  // Deleting the bound buffer puts the binding back to 0 and must mark the draw state as changed,
  // since later draws can no longer rely on that buffer.
  glDeleteBuffers(1, &name_);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(Device().DrawStateChanged());
}

// Static data goes to the managed pool, stream and dynamic data to the default pool, and only
// dynamic data gets the dynamic flag.
TEST_F(BufferObjectTest, UsageChoosesPoolAndFlagsAndDataReachesTheDevice) {
  const struct {
    GLenum usage;
    D3DPOOL pool;
    uint32_t flags;
  } rows[] = {
      {GL_STATIC_DRAW, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY},
      {GL_STREAM_DRAW, D3DPOOL_DEFAULT, D3DUSAGE_WRITEONLY},
      {GL_DYNAMIC_DRAW, D3DPOOL_DEFAULT, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC},
  };
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  // The rows run on one buffer, so each glBufferData also has to replace a store of another pool
  // or usage, not just fill a new one.
  for (const auto& row : rows) {
    glBufferData(GL_ARRAY_BUFFER, 8, eight_.data(), row.usage);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    ASSERT_NE(VertexD3D(), nullptr);
    EXPECT_EQ(VertexD3D()->Pool(), row.pool);
    EXPECT_EQ(VertexD3D()->Usage(), row.flags);
    EXPECT_EQ(Read(VertexD3D(), 8), eight_);
    EXPECT_EQ(Parameter(GL_ARRAY_BUFFER, GL_BUFFER_USAGE), GLint(row.usage));
  }
  // Null data with a size is valid: the store is made and reads as zeros, here three of them in
  // place of the former eight bytes.
  glBufferData(GL_ARRAY_BUFFER, 3, nullptr, GL_STATIC_DRAW);
  EXPECT_EQ(Read(VertexD3D(), 3), (Bytes{0, 0, 0}));
  EXPECT_EQ(Parameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 3);
}

// A size of 0 is accepted and leaves the buffer object without any device buffer.
TEST_F(BufferObjectTest, EmptyDataReleasesTheDeviceBufferAndRefusesRanges) {
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  glBufferData(GL_ARRAY_BUFFER, 8, eight_.data(), GL_DYNAMIC_DRAW);
  // The device's own four streaming buffers plus this dynamic one make 5; giving up the store
  // brings the count back to 4.
  EXPECT_EQ(D3D().DefaultPoolResources(), 5);
  glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
  EXPECT_EQ(VertexD3D(), nullptr);
  EXPECT_EQ(D3D().DefaultPoolResources(), 4);
  // One byte at offset 0 already ends past a store of 0 bytes.
  glBufferSubData(GL_ARRAY_BUFFER, 0, 1, eight_.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
}

// Discarding lets the driver drop the old contents, so it is right only when the update covers
// every byte; a partial one must keep the rest.
TEST_F(BufferObjectTest, SubDataRangesAreCheckedAndDiscardOnlyWholeDynamicUpdates) {
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  glBufferData(GL_ARRAY_BUFFER, 8, nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, 8, eight_.data());
  EXPECT_EQ(VertexD3D()->LastLockFlags(), D3DLOCK_DISCARD);
  // Source bytes 1 to 7 land at offsets 1 to 7 and byte 0 keeps its 1, giving 1, 1, 2, 3 and so on
  // up to 7.
  glBufferSubData(GL_ARRAY_BUFFER, 1, 7, eight_.data());
  EXPECT_EQ(VertexD3D()->LastLockFlags(), 0u);
  EXPECT_EQ(Read(VertexD3D(), 8), (Bytes{1, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

  // The store has 8 bytes. Offset 2 with size 7 would end at 9; INTPTR_MAX with size 2 would
  // overflow if the two were simply added, and must still be refused. Null data is an error only
  // when there are bytes to copy, so offset 8 with size 0 passes.
  const struct {
    GLintptr offset;
    GLsizeiptr size;
    const void* data;
    GLenum error;
  } rows[] = {
      {2, 7, eight_.data(), GL_INVALID_VALUE},
      {-1, 2, eight_.data(), GL_INVALID_VALUE},
      {0, -1, eight_.data(), GL_INVALID_VALUE},
      {INTPTR_MAX, 2, eight_.data(), GL_INVALID_VALUE},
      {0, 2, nullptr, GL_INVALID_VALUE},
      {8, 0, nullptr, GL_NO_ERROR},
  };
  for (const auto& row : rows) {
    glBufferSubData(GL_ARRAY_BUFFER, row.offset, row.size, row.data);
    EXPECT_EQ(glGetError(), row.error) << row.offset << " " << row.size;
  }
  // None of the refused calls may have written a part of its range.
  EXPECT_EQ(Read(VertexD3D(), 8), (Bytes{1, 1, 2, 3, 4, 5, 6, 7}));
}

// One buffer bound to both targets has a single set of contents. It moves between a vertex and an
// index realisation according to the target last used to write or map it.
TEST_F(BufferObjectTest, AnotherTargetKeepsTheContents) {
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
  glBufferData(GL_ARRAY_BUFFER, 8, eight_.data(), GL_STATIC_DRAW);
  const uint8_t two[] = {0xA0, 0xA1};
  // Writing through the element target must carry over the eight bytes written as vertex data,
  // then change only bytes 2 and 3; the vertex realisation is dropped afterwards.
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 2, 2, two);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Buffer().VertexRealisation(), nullptr);
  ASSERT_NE(IndexD3D(), nullptr);
  EXPECT_EQ(Read(IndexD3D(), 8), (Bytes{1, 2, 0xA0, 0xA1, 5, 6, 7, 8}));
  EXPECT_EQ(static_cast<Direct3DIndexBuffer9*>(IndexD3D())->Format(), D3DFMT_INDEX16);

  // Mapping through the other target gives the same contents at once.
  auto* mapped = static_cast<uint8_t*>(glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(Bytes(mapped, mapped + 8), (Bytes{1, 2, 0xA0, 0xA1, 5, 6, 7, 8}));
  EXPECT_EQ(Buffer().IndexRealisation(), nullptr);
}

// Indices here are 16 bits wide, so the device store is rounded up to an even length while the
// client goes on seeing the size it asked for.
TEST_F(BufferObjectTest, OddIndexBufferIsMadeEvenButKeepsItsSize) {
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, 7, eight_.data(), GL_STATIC_DRAW);
  ASSERT_NE(IndexD3D(), nullptr);
  EXPECT_EQ(IndexD3D()->Length(), 8u);
  EXPECT_EQ(Parameter(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE), 7);
  // Offset 6 with size 2 ends at 8, which the device store could hold, but the check goes by the
  // client's 7 bytes.
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 6, 2, eight_.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});

  GLuint other = 0;
  glGenBuffers(1, &other);
  glBindBuffer(GL_ARRAY_BUFFER, other);
  glBufferData(GL_ARRAY_BUFFER, 3, eight_.data(), GL_STATIC_DRAW);
  EXPECT_EQ(Parameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 3);
  // The returned value is of no interest; the call is made for the error that an enum which is no
  // buffer parameter raises.
  Parameter(GL_ARRAY_BUFFER, GL_VERTEX_ATTRIB_ARRAY_STRIDE);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  Parameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

// From map to unmap the pointer is the one way to write; a second map, a sub-data call and a
// second unmap are each refused with GL_INVALID_OPERATION.
TEST_F(BufferObjectTest, MappingHandsOutOnePointerUntilUnmapped) {
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  EXPECT_EQ(glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);  // nothing realised yet
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glBufferData(GL_ARRAY_BUFFER, 8, eight_.data(), GL_DYNAMIC_DRAW);
  // An access value of 0 is refused and leaves the buffer unmapped, or the valid map that follows
  // would fail.
  glMapBufferOES(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  void* first = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
  ASSERT_NE(first, nullptr);
  // A mapped buffer cannot be mapped again, nor written but through the
  // pointer.
  EXPECT_EQ(glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  void* reported = nullptr;
  glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &reported);
  EXPECT_EQ(reported, first);
  static_cast<uint8_t*>(first)[0] = 0x55;
  const uint8_t tail = 0x66;
  glBufferSubData(GL_ARRAY_BUFFER, 7, 1, &tail);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  static_cast<uint8_t*>(first)[7] = tail;

  // The first unmap ends the mapping and the second finds none. Both bytes written through the
  // pointer, at 0 and 7, must then be in the device buffer.
  EXPECT_EQ(glUnmapBufferOES(GL_ARRAY_BUFFER), GLboolean{GL_TRUE});
  EXPECT_EQ(glUnmapBufferOES(GL_ARRAY_BUFFER), GLboolean{GL_FALSE});
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(Read(VertexD3D(), 8), (Bytes{0x55, 2, 3, 4, 5, 6, 7, 0x66}));
  glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &reported);
  EXPECT_EQ(reported, nullptr);
  EXPECT_EQ(Parameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 8);

  // New contents end the mapping.
  ASSERT_NE(glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);
  glBufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_DYNAMIC_DRAW);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, &reported);
  EXPECT_EQ(reported, nullptr);
  EXPECT_EQ(Parameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 16);
}

// No buffer is bound while the rows run, so a call that is otherwise valid ends in
// GL_INVALID_OPERATION. Rows that also have a bad enum, a negative size or a null result pointer
// show that those are checked before the binding.
TEST_F(BufferObjectTest, EntryPointChecksComeInOrder) {
  void* pointer = nullptr;
  const struct {
    void (*call)(void**);
    GLenum error;
  } rows[] = {
      {[](void**) { glBufferData(GL_ARRAY_BUFFER, 4, nullptr, 0x88E1); }, GL_INVALID_ENUM},
      {[](void**) { glBufferData(GL_ARRAY_BUFFER, -1, nullptr, GL_STATIC_DRAW); },
       GL_INVALID_VALUE},
      {[](void**) { glBufferData(GL_ARRAY_BUFFER, 4, nullptr, GL_STATIC_DRAW); },
       GL_INVALID_OPERATION},
      {[](void**) { glBufferSubData(GL_TEXTURE_2D, 0, 1, nullptr); }, GL_INVALID_ENUM},
      {[](void**) { glMapBufferOES(GL_ARRAY_BUFFER, 0x88B8); }, GL_INVALID_ENUM},
      {[](void**) { glUnmapBufferOES(GL_ELEMENT_ARRAY_BUFFER); }, GL_INVALID_OPERATION},
      {[](void** out) { glGetBufferPointervOES(GL_ARRAY_BUFFER, 0, out); }, GL_INVALID_ENUM},
      {[](void**) { glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, nullptr); },
       GL_INVALID_ENUM},
      {[](void** out) { glGetBufferPointervOES(GL_ARRAY_BUFFER, GL_BUFFER_MAP_POINTER_OES, out); },
       GL_INVALID_OPERATION},
  };
  for (const auto& row : rows) {
    row.call(&pointer);
    EXPECT_EQ(glGetError(), row.error);
  }
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  // One byte over the limit is refused as out of memory, and the buffer keeps its size of 0.
  glBufferData(GL_ARRAY_BUFFER, vitrel::CSBuffer::kMaxSize + 1, nullptr, GL_STATIC_DRAW);
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
  EXPECT_EQ(Parameter(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 0);
}

// The buffer is still mapped when the reset comes; its default-pool store must go all the same,
// leaving only the device's four streaming buffers.
TEST_F(BufferObjectTest, DeviceResetReleasesEveryRealisation) {
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  glBufferData(GL_ARRAY_BUFFER, 8, eight_.data(), GL_STREAM_DRAW);
  glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
  StandInControl::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  EXPECT_EQ(glDeviceReset(), GLenum{kDeviceWorking});
  EXPECT_EQ(D3D().DefaultPoolResources(), 4);
}

// Pages of memory the process holds.
long ResidentPages() {
  long total = 0;
  long resident = 0;
  // The first two fields of statm are the total and the resident size, both counted in pages.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr || std::fscanf(statm, "%ld %ld", &total, &resident) != 2) {
    resident = -1;
  }
  if (statm != nullptr) {
    std::fclose(statm);
  }
  return resident;
}

// A store asked for without data is one allocation of the device's that
// nothing copies into or clears: a client's 2 GB buffer took 51 s and
// 4.2 GB as two zero-filled copies. It still reads as zeros.
TEST_F(BufferObjectTest, DataWithoutContentsIsOneUntouchedStore) {
  // Widened before the shift; the size is 536870912 bytes, large enough for a stray copy or clear
  // to stand out from other memory use.
  constexpr GLsizeiptr kSize = GLsizeiptr(512) << 20;
  const long pageBytes = sysconf(_SC_PAGESIZE);
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  const int64_t heapBefore = vitrel::BytesInUse();
  const long pagesBefore = ResidentPages();
  glBufferData(GL_ARRAY_BUFFER, kSize, nullptr, GL_STATIC_DRAW);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_LT(vitrel::BytesInUse() - heapBefore, 1 << 20);
  // Measured before any contents are read, since reading would itself bring pages in. Clearing the
  // store would make all 512 MB resident, well past the 64 MB allowed.
  EXPECT_LT((ResidentPages() - pagesBefore) * pageBytes, 64l << 20);
  ASSERT_NE(VertexD3D(), nullptr);
  EXPECT_EQ(VertexD3D()->Length(), uint32_t(kSize));
  EXPECT_EQ(VertexD3D()->Contents()[0], 0);
  EXPECT_EQ(VertexD3D()->Contents()[kSize - 1], 0);
  glBufferSubData(GL_ARRAY_BUFFER, kSize - 8, 8, eight_.data());
  EXPECT_EQ(Bytes(VertexD3D()->Contents() + kSize - 8, VertexD3D()->Contents() + kSize), eight_);
  // Gives the large store back before the test ends.
  glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
}

}  // namespace
