// The gl entry points of the vertex attribute slots: array descriptions,
// constant values, enabling and the queries.
#include "EntryFrame.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

using vitrel::Device;
using vitrel::OnCurrentDevice;
using vitrel::VertexAttributeSlot;

namespace {

// The slot at index, or null with GL_INVALID_VALUE recorded.
VertexAttributeSlot* Slot(Device& device, GLuint index, int line) {
  // Shared by the setters and the queries below, so a bad index is reported the same way
  // throughout and before any other argument is examined.
  VertexAttributeSlot* slot = device.AttributeSlot(index);
  if (slot == nullptr) {
    device.RecordGLError(GL_INVALID_VALUE, line);
  }
  return slot;
}

// The component types glVertexAttribPointer accepts; another type makes it record GL_INVALID_ENUM.
bool IsArrayType(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_FLOAT:
    case GL_FIXED:
      return true;
    default:
      return false;
  }
}

// Components missing from the short forms are (0, 0, 1).
void SetCurrent(GLuint index, int count, const GLfloat* values, int line) {
  // Only the pointer is captured. The glVertexAttrib1f to 4f functions pass local arrays, so the
  // lambda has to run before SetCurrent returns.
  OnCurrentDevice([=](Device& device) {
    VertexAttributeSlot* slot = Slot(device, index, line);
    if (slot == nullptr || values == nullptr) {
      return;
    }
    // The defaults are laid down first and the first count components overwritten, so
    // glVertexAttrib2f with 5 and 6 stores (5, 6, 0, 1). count must not exceed 4, the size of this
    // array.
    GLfloat current[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy_n(values, count, current);
    std::copy_n(current, 4, slot->current);
    // Reached only once the slot has been written; a bad index or null values leave both the slot
    // and the draw state alone.
    device.SetDrawStateChanged();
  });
}

void SetEnabled(GLuint index, bool enabled, int line) {
  OnCurrentDevice([=](Device& device) {
    if (VertexAttributeSlot* slot = Slot(device, index, line)) {
      slot->enabled = enabled;
      device.SetDrawStateChanged();
    }
  });
}

// The current value as integers: each component toward zero, saturated
// at the int range.
GLint IntegerComponent(GLfloat value) {
  // NaN fails the comparison too and comes out as 0, while -3e9 gives INT32_MIN. Without this test
  // the cast below would be undefined for both.
  if (!(value > -2147483648.0f)) {
    return value < 0 ? INT32_MIN : 0;
  }
  // 2^31 is the first float too large for GLint, so the test must be strictly less. For values in
  // range, -1.7 gives -1.
  return value < 2147483648.0f ? GLint(value) : INT32_MAX;
}

// The single-valued queries leave the switch with their result in single and share one write at
// the end. The current value has four components, so it writes params itself and returns.
template <class Value>
void GetAttribute(GLuint index, GLenum pname, Value* params, int line) {
  OnCurrentDevice([=](Device& device) {
    const VertexAttributeSlot* slot = Slot(device, index, line);
    if (slot == nullptr) {
      return;
    }
    Value single = 0;
    switch (pname) {
      case GL_VERTEX_ATTRIB_ARRAY_ENABLED:
        single = slot->enabled ? 1 : 0;
        break;
      case GL_VERTEX_ATTRIB_ARRAY_SIZE:
        single = Value(slot->size);
        break;
      case GL_VERTEX_ATTRIB_ARRAY_STRIDE:
        single = Value(slot->stride);
        break;
      case GL_VERTEX_ATTRIB_ARRAY_TYPE:
        // The float query returns the enum's number as a float: GL_FLOAT, 0x1406, reads as 5126.0.
        single = Value(slot->type);
        break;
      case GL_VERTEX_ATTRIB_ARRAY_NORMALIZED:
        single = slot->normalized ? 1 : 0;
        break;
      // A buffer deleted since reads as no buffer.
      case GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING:
        // The slot may still hold the name of a deleted buffer, so the name is checked at query
        // time. Only the answer becomes 0; the slot is not changed.
        single = Value(device.IsObject(slot->buffer, vitrel::kBufferObject, vitrel::kBufferObject)
                           ? slot->buffer
                           : 0);
        break;
      case GL_CURRENT_VERTEX_ATTRIB:
        if (params != nullptr) {
          for (int i = 0; i < 4; ++i) {
            if constexpr (std::is_same_v<Value, GLint>) {
              params[i] = IntegerComponent(slot->current[i]);
            } else {
              params[i] = slot->current[i];
            }
          }
        }
        return;
      default:
        // An unknown pname returns without touching params, and is an error even when params is
        // null.
        device.RecordGLError(GL_INVALID_ENUM, line);
        return;
    }
    if (params != nullptr) {
      *params = single;
    }
  });
}

}  // namespace

extern "C" {

void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type,
                                       GLboolean normalized, GLsizei stride,
                                       const void* pointer) {
  // All checks come before the first assignment, so a refused call keeps the slot's former
  // description whole. Index is checked first, then size and stride, then type. With size 5 and a
  // bad type the error is therefore GL_INVALID_VALUE.
  OnCurrentDevice([=](Device& device) {
    VertexAttributeSlot* slot = Slot(device, index, __LINE__);
    if (slot == nullptr) {
      return;
    }
    if (size < 1 || size > 4 || stride < 0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    if (!IsArrayType(type)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    slot->pointer = pointer;
    // The array buffer bound now is stored with the pointer, so binding another buffer later does
    // not alter this slot. By GL's rules the pointer is a byte offset when a buffer is bound and a
    // client address when none is.
    slot->buffer = device.ArrayBufferBinding();
    slot->type = type;
    slot->stride = stride;
    slot->size = size;
    slot->normalized = normalized == GL_TRUE;
    device.SetDrawStateChanged();
  });
}

void GL_APIENTRY glVertexAttrib1f(GLuint index, GLfloat x) {
  const GLfloat values[] = {x};
  SetCurrent(index, 1, values, __LINE__);
}
void GL_APIENTRY glVertexAttrib2f(GLuint index, GLfloat x, GLfloat y) {
  const GLfloat values[] = {x, y};
  SetCurrent(index, 2, values, __LINE__);
}
void GL_APIENTRY glVertexAttrib3f(GLuint index, GLfloat x, GLfloat y, GLfloat z) {
  const GLfloat values[] = {x, y, z};
  SetCurrent(index, 3, values, __LINE__);
}
void GL_APIENTRY glVertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
  const GLfloat values[] = {x, y, z, w};
  SetCurrent(index, 4, values, __LINE__);
}
// In the array forms v must hold as many floats as the function's number says. A null v changes
// nothing, though a bad index is still reported.
void GL_APIENTRY glVertexAttrib1fv(GLuint index, const GLfloat* v) {
  SetCurrent(index, 1, v, __LINE__);
}
void GL_APIENTRY glVertexAttrib2fv(GLuint index, const GLfloat* v) {
  SetCurrent(index, 2, v, __LINE__);
}
void GL_APIENTRY glVertexAttrib3fv(GLuint index, const GLfloat* v) {
  SetCurrent(index, 3, v, __LINE__);
}
void GL_APIENTRY glVertexAttrib4fv(GLuint index, const GLfloat* v) {
  SetCurrent(index, 4, v, __LINE__);
}

void GL_APIENTRY glEnableVertexAttribArray(GLuint index) { SetEnabled(index, true, __LINE__); }
void GL_APIENTRY glDisableVertexAttribArray(GLuint index) { SetEnabled(index, false, __LINE__); }

void GL_APIENTRY glGetVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) {
  OnCurrentDevice([=](Device& device) {
    const VertexAttributeSlot* slot = Slot(device, index, __LINE__);
    if (slot == nullptr) {
      return;
    }
    // This query knows a single pname; the other slot properties are read through GetAttribute.
    if (pname != GL_VERTEX_ATTRIB_ARRAY_POINTER) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    if (pointer != nullptr) {
      *pointer = const_cast<void*>(slot->pointer);
    }
  });
}

void GL_APIENTRY glGetVertexAttribiv(GLuint index, GLenum pname, GLint* params) {
  GetAttribute(index, pname, params, __LINE__);
}
void GL_APIENTRY glGetVertexAttribfv(GLuint index, GLenum pname, GLfloat* params) {
  GetAttribute(index, pname, params, __LINE__);
}

}  // extern "C"
