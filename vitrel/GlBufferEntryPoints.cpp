// The gl entry points of buffer contents and their mapping.
#include "CSBuffer.h"
#include "EntryFrame.h"

using vitrel::CSBuffer;
using vitrel::Device;
using vitrel::OnCurrentDevice;

namespace {

bool IsBufferTarget(GLenum target) {
  return target == GL_ARRAY_BUFFER || target == GL_ELEMENT_ARRAY_BUFFER;
}

// The common checks of the operations on a bound buffer: the target first,
// then the caller's own checks, then a bound buffer. Records the error and
// answers null on failure.
template <class Check>
CSBuffer* Bound(Device& device, GLenum target, int line, Check check) {
  // The first failing test ends the function, so a call records at most one error here, and
  // BoundBuffer is asked only about the two known targets.
  if (!IsBufferTarget(target)) {
    device.RecordGLError(GL_INVALID_ENUM, line);
    return nullptr;
  }
  // The caller's check runs before the binding is looked at: a bad argument is reported as such
  // even when no buffer is bound.
  const GLenum error = check();
  if (error != GL_NO_ERROR) {
    device.RecordGLError(error, line);
    return nullptr;
  }
  CSBuffer* buffer = device.BoundBuffer(target);
  if (buffer == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
  }
  return buffer;
}

// For operations that have nothing to check besides the target and the binding.
CSBuffer* Bound(Device& device, GLenum target, int line) {
  return Bound(device, target, line, [] { return GLenum{GL_NO_ERROR}; });
}

}  // namespace

extern "C" {

void GL_APIENTRY glBindBuffer(GLenum target, GLuint name) {
  // Bound is not used here, since this call sets the binding that Bound requires.
  OnCurrentDevice([=](Device& device) {
    if (!IsBufferTarget(target)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
    } else {
      device.BindBuffer(target, name);
    }
  });
}

void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  OnCurrentDevice([=](Device& device) {
    // The line is passed in, so an error found inside Bound is recorded at the entry point that
    // was called.
    CSBuffer* buffer = Bound(device, target, __LINE__, [=] {
      // Usage is tested before size: a bad usage with size -1 records GL_INVALID_ENUM. A size of 0
      // is accepted.
      if (usage != GL_STREAM_DRAW && usage != GL_STATIC_DRAW && usage != GL_DYNAMIC_DRAW) {
        return GLenum{GL_INVALID_ENUM};
      }
      return size < 0 ? GLenum{GL_INVALID_VALUE} : GLenum{GL_NO_ERROR};
    });
    if (buffer == nullptr) {
      return;
    }
    // New contents end a mapping of the old ones, as an unmap would.
    if (buffer->MappedPointer(target) != nullptr) {
      buffer->Unmap(target);
    }
    if (!buffer->Data(size, data, usage, target)) {
      device.RecordGLError(GL_OUT_OF_MEMORY, __LINE__);
    } else if (target == GL_ARRAY_BUFFER) {
      // The draw entry points may skip PrepareDraw while the draw state is unchanged, so new
      // vertex contents must mark it changed. Indices need no mark, as glDrawElements fetches
      // their buffer anew for each draw.
      device.SetDrawStateChanged();
    }
  });
}

void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                 const void* data) {
  OnCurrentDevice([=](Device& device) {
    CSBuffer* buffer = Bound(device, target, __LINE__, [=] {
      // Ruling out negatives here is what lets the range test below work by subtraction.
      return size < 0 || offset < 0 ? GLenum{GL_INVALID_VALUE} : GLenum{GL_NO_ERROR};
    });
    if (buffer == nullptr) {
      return;
    }
    // Subtracting instead of adding offset and size avoids overflow, and the first test keeps the
    // difference from going negative. With a buffer of 100 bytes and offset 60, size 40 passes and
    // 41 is refused.
    if (offset > int64_t(buffer->Size()) || size > int64_t(buffer->Size()) - offset) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
    } else if (buffer->MappedPointer(target) != nullptr) {
      // A mapped buffer's contents are the application's until the unmap.
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    } else if (size != 0 && !buffer->SubData(offset, size, data, target)) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
    }
  });
}

void GL_APIENTRY glGetBufferParameteriv(GLenum target, GLenum name, GLint* value) {
  OnCurrentDevice([=](Device& device) {
    // OES_mapbuffer adds the access (always write-only) and whether the
    // buffer is mapped.
    CSBuffer* buffer = Bound(device, target, __LINE__, [=] {
      return name == GL_BUFFER_SIZE || name == GL_BUFFER_USAGE || name == GL_BUFFER_ACCESS_OES ||
                     name == GL_BUFFER_MAPPED_OES
                 ? GLenum{GL_NO_ERROR}
                 : GLenum{GL_INVALID_ENUM};
    });
    if (buffer == nullptr) {
      return;
    }
    // Tested after the name and the binding, so their errors take precedence over a null
    // destination.
    if (value == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    switch (name) {
      case GL_BUFFER_SIZE:
        *value = GLint(buffer->Size());
        break;
      case GL_BUFFER_USAGE:
        *value = GLint(buffer->Usage());
        break;
      case GL_BUFFER_ACCESS_OES:
        *value = GL_WRITE_ONLY_OES;
        break;
      // Only GL_BUFFER_MAPPED_OES gets here, because the check above let just four names through.
      // A name added there needs its own case.
      default:
        *value = buffer->MappedPointer(target) != nullptr ? GL_TRUE : GL_FALSE;
        break;
    }
  });
}

void* GL_APIENTRY glMapBufferOES(GLenum target, GLenum access) {
  return OnCurrentDevice(static_cast<void*>(nullptr), [=](Device& device) -> void* {
    CSBuffer* buffer = Bound(device, target, __LINE__, [=] {
      return access == GL_WRITE_ONLY_OES ? GLenum{GL_NO_ERROR} : GLenum{GL_INVALID_ENUM};
    });
    if (buffer == nullptr) {
      return nullptr;
    }
    // A buffer has one mapping at a time; glUnmapBufferOES or new contents from glBufferData must
    // end it before the next.
    if (buffer->MappedPointer(target) != nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return nullptr;
    }
    return buffer->Map(target);
  });
}

GLboolean GL_APIENTRY glUnmapBufferOES(GLenum target) {
  return OnCurrentDevice(GLboolean{GL_FALSE}, [=](Device& device) {
    CSBuffer* buffer = Bound(device, target, __LINE__);
    if (buffer == nullptr) {
      return GLboolean{GL_FALSE};
    }
    // Unmapping needs a live mapping, so a second unmap in a row records an error.
    if (buffer->MappedPointer(target) == nullptr) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return GLboolean{GL_FALSE};
    }
    // A failed Unmap answers GL_FALSE with no GL error recorded here, unlike the two refusals
    // above.
    return buffer->Unmap(target) ? GLboolean{GL_TRUE} : GLboolean{GL_FALSE};
  });
}

void GL_APIENTRY glGetBufferPointervOES(GLenum target, GLenum name, void** params) {
  OnCurrentDevice([=](Device& device) {
    CSBuffer* buffer = Bound(device, target, __LINE__, [=] {
      // Testing params along with the name means the write below never goes through a null
      // pointer.
      return name == GL_BUFFER_MAP_POINTER_OES && params != nullptr ? GLenum{GL_NO_ERROR}
                                                                    : GLenum{GL_INVALID_ENUM};
    });
    // An unmapped buffer is no error: the client then receives a null pointer.
    if (buffer != nullptr) {
      *params = buffer->MappedPointer(target);
    }
  });
}

}  // extern "C"
