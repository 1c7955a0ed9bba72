/*
 * Covers the ground beneath drawing: the GL and EGL error slots, extension lookup, calls made with
 * no context, log lines and the counted allocator. The FrameTest cases start with no context
 * current, and those that need one call MakeCurrent() midway, so the same call can be seen before
 * and after. The log and allocator cases use no fixture. Allocator counters run on from earlier
 * work, so those cases compare differences from a starting value.
 */
#include "CountedAlloc.h"
#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "ProcessState.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using FrameTest = HostFixture;

TEST_F(FrameTest, GlErrorWithoutContextIsOutOfMemoryAndRecordsNothing) {
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
  // This refused query happens before MakeCurrent(), so the clean slot read afterwards shows that
  // a failure without a context is not carried into one.
  glGetString(0x1F04);
  MakeCurrent();
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(FrameTest, GlErrorIsOneSlotTheLastFailureWinsAndReadingClearsIt) {
  MakeCurrent();
  EXPECT_EQ(glGetString(0x1F04), nullptr);
  // The failed glGetString is still unread here. The negative count overwrites it, so the first
  // read gives GL_INVALID_VALUE and the second finds the slot empty.
  glGenBuffers(-1, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(FrameTest, EglErrorIsReadOnce) {
  EXPECT_EQ(eglBindAPI(EGL_OPENGL_API), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

TEST_F(FrameTest, ProcAddressOffersTheTwelveExtensionsAndOwnEntryPointsOnly) {
  using Entry = __eglMustCastToProperFunctionPointerType;
  EXPECT_EQ(eglGetProcAddress("glDeviceReset"), reinterpret_cast<Entry>(&glDeviceReset));
  EXPECT_EQ(eglGetProcAddress("glMapBufferOES"), reinterpret_cast<Entry>(&glMapBufferOES));
  EXPECT_EQ(eglGetProcAddress("glFramebufferTexture3DOES"),
            reinterpret_cast<Entry>(&glFramebufferTexture3DOES));
  // Names match exactly: a changed case or a trailing space is enough for a refusal. Core GL and
  // EGL functions are refused too, and no refusal sets an EGL error.
  for (const char* refused : {"glClear", "gldevicereset", "eglGetError", "", "glDeviceReset "}) {
    EXPECT_EQ(eglGetProcAddress(refused), nullptr) << refused;
  }
  EXPECT_EQ(eglGetProcAddress(nullptr), nullptr);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

TEST_F(FrameTest, EntryPointsWithoutAContextDoNothing) {
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_UNSUPPORTED});
  EXPECT_EQ(glGetUniformLocation(1, "u"), -1);
  EXPECT_EQ(glGetAttribLocation(1, "a"), -1);
  EXPECT_FALSE(log_.Contains("TODO !"));
  MakeCurrent();
  // With a context the call is acted on: no buffer has been bound to GL_ARRAY_BUFFER, so it now
  // records an error.
  EXPECT_EQ(glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES), nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

TEST_F(FrameTest, BinaryShaderCallbackIsKeptPointerSizedOnlyWithContext) {
  int marker = 0;
  // Bit 40 is lost in a 32-bit integer, so a user value narrowed on its way would come back as 0.
  const intptr_t wide = intptr_t{1} << 40;
  glSetBinaryShaderCallbackQZ(&marker, wide);
  EXPECT_EQ(vitrel::BinaryShaderCallback(), nullptr);
  MakeCurrent();
  glSetBinaryShaderCallbackQZ(&marker, wide);
  EXPECT_EQ(vitrel::BinaryShaderCallback(), &marker);
  EXPECT_EQ(vitrel::BinaryShaderCallbackUser(), wide);
  // marker is a local, so the stored pointer is dropped before the test returns.
  vitrel::SetBinaryShaderCallback(nullptr, 0);
}

TEST(LogTest, LinesCarryTheFailureSiteAndLongMessagesAreCut) {
  LogCapture log;
  vitrel::SetFailureSite("Misc", 42);
  vitrel::LogGLESMessage("value %d", 7);
  vitrel::LogGLESError("broken");
  EXPECT_EQ(log.Text(), "GLES2 LOG [Misc:42] : value 7\nGLES2 ERR [Misc:42] : broken\n");

  log.Clear();
  const std::string longText(5000, 'x');
  vitrel::LogGLESError("%s", longText.c_str());
  // The message is cut but its newline is kept, so the next entry still starts on its own line.
  EXPECT_LT(log.Text().size(), 1100u);
  EXPECT_EQ(log.Text().back(), '\n');
}

TEST(LogTest, D3DResultsAreNamedAndOnlyFailuresLogged) {
  LogCapture log;
  EXPECT_TRUE(vitrel::CheckD3DResult(d3d9::D3D_OK, 10, "Device"));
  // 1 is a success code other than D3D_OK: success goes by the sign of the result, not by equality
  // with zero.
  EXPECT_TRUE(vitrel::CheckD3DResult(1, 11, "Device"));
  EXPECT_EQ(log.Text(), "");
  EXPECT_FALSE(vitrel::CheckD3DResult(d3d9::D3DERR_DEVICELOST, 12, "Texture"));
  EXPECT_EQ(log.Text(), "GLES2 ERR [Texture:12] : D3DErr [D3DERR_DEVICELOST][0x88760868] !\n");

  const struct {
    uint32_t result;
    const char* name;
  } names[] = {{0, "D3D_OK"},
               {0x8007000E, "E_OUTOFMEMORY"},
               {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
               {0x88760827, "D3DERR_DRIVERINTERNALERROR"},
               {0x88760866, "D3DERR_NOTFOUND"},
               {0x8876086A, "D3DERR_NOTAVAILABLE"},
               {0x8876086C, "D3DERR_INVALIDCALL"},
               {0x88760B59, "D3DXERR_INVALIDDATA"},
               {0x88760869, "D3DXERR_UNKNOWN"}};
  for (const auto& entry : names) {
    EXPECT_STREQ(vitrel::D3DResultName(d3d9::ResultCode(entry.result)), entry.name);
  }
}

TEST(CountedAllocTest, CountsOperationsAndUsableBytes) {
  const uint32_t operations = vitrel::AllocationOperations();
  const int64_t bytes = vitrel::BytesInUse();
  void* block = vitrel::AllocCounted(100, __LINE__, "Test");
  ASSERT_NE(block, nullptr);
  EXPECT_GE(vitrel::BytesInUse() - bytes, 100);
  block = vitrel::ReallocCounted(block, 5000, __LINE__, "Test");
  ASSERT_NE(block, nullptr);
  EXPECT_GE(vitrel::BytesInUse() - bytes, 5000);
  vitrel::FreeCounted(block);
  EXPECT_EQ(vitrel::BytesInUse(), bytes);
  // One allocation, one reallocation and one free make three.
  EXPECT_EQ(vitrel::AllocationOperations() - operations, 3u);
}

TEST(CountedAllocTest, LineAlignedBlocksStartOnACacheLineAndAreCountedAlike)
{
    LogCapture log;
    const uint32_t operations = vitrel::AllocationOperations();
    const int64_t bytes = vitrel::BytesInUse();
    void* small = vitrel::AllocCountedLineAligned(3, __LINE__, "Test");
    void* large = vitrel::AllocCountedLineAligned(size_t(1) << 22, __LINE__, "Test");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % vitrel::kCacheLineBytes, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % vitrel::kCacheLineBytes, 0u);
    EXPECT_GE(vitrel::BytesInUse() - bytes, (int64_t(1) << 22) + 3);
    vitrel::FreeCounted(small);
    vitrel::FreeCounted(large);
    EXPECT_EQ(vitrel::BytesInUse(), bytes);
    EXPECT_EQ(vitrel::AllocCountedLineAligned(SIZE_MAX / 2, 79, "Texture"), nullptr);
    EXPECT_TRUE(log.Contains("Failed alloc [")) << log.Text();
    EXPECT_TRUE(log.Contains("] at [Texture:79] !")) << log.Text();
    EXPECT_EQ(vitrel::BytesInUse(), bytes);
    // Two allocations, two frees and the refused allocation make five: a failure counts as an
    // operation but adds no bytes.
    EXPECT_EQ(vitrel::AllocationOperations() - operations, 5u);
}

TEST(CountedAllocTest, FailuresAreLoggedWithTheCallerAndLeaveTheBlock) {
  LogCapture log;
  const int64_t bytes = vitrel::BytesInUse();
  EXPECT_EQ(vitrel::AllocCounted(SIZE_MAX / 2, 77, "Texture"), nullptr);
  EXPECT_TRUE(log.Contains("] at [Texture:77] !")) << log.Text();
  // The line's prefix names the Misc site, while the message carries the line and name the caller
  // passed in.
  EXPECT_TRUE(log.Contains("GLES2 ERR [Misc:")) << log.Text();
  void* block = vitrel::AllocCounted(16, __LINE__, "Test");
  EXPECT_EQ(vitrel::ReallocCounted(block, SIZE_MAX / 2, 78, "Device"), nullptr);
  EXPECT_TRUE(log.Contains("Failed realloc ["));
  // A failed reallocation leaves the old block with the caller, still counted, so it must be freed
  // for the byte count to return to its start.
  vitrel::FreeCounted(block);
  EXPECT_EQ(vitrel::BytesInUse(), bytes);
}

}  // namespace
