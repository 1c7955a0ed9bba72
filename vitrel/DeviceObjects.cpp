// The object names of a Device, in order: making, looking up and deleting
// them; the bindings of buffers, textures, framebuffers and
// renderbuffers; the object queries and tearing every object down.
//
// As in OpenGL ES, buffers, textures, framebuffers and renderbuffers
// each have a name space of their own (shaders and programs share one),
// glGen* only reserves names of those four kinds: the first bind of a
// name makes its object, whether the name was reserved or chosen by the
// client, and deleting one frees the name at once.
#include "CSBuffer.h"
#include "CSESSLFragmentShader.h"
#include "CSESSLLinkedProgram.h"
#include "CSESSLProgram.h"
#include "CSESSLVertexShader.h"
#include "CSFrameBuffer.h"
#include "CSRenderBuffer.h"
#include "CSTexture.h"
#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "ReleaseAndClear.h"

#include <algorithm>
#include <utility>

namespace vitrel {

namespace {

// Owns the table from names to GL objects and the bindings that point into it. Most bindings are
// stored as names and looked up again at each use, so deleting an object first clears the bindings
// that carry its name, then erases its entry, then gives up its name. The current program's
// executable is held as a counted pointer instead, which lets it be swapped only when a link has
// produced a new one. New names come from a single counter, whatever the kind.
constexpr const char* kDeviceObjectsUnit = "Device";
// Names given out by the counter stay below the top bit, which marks the
// private copies linking makes of fragment shaders.
constexpr uint32_t kLastCountedName = 0x7FFFFFFF;

// The range test relies on the six face enums being consecutive, so a call that names one face
// resolves to the cube map holding it.
bool IsCubeTarget(GLenum target) {
  return target == GL_TEXTURE_CUBE_MAP ||
         (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z);
}

// The shader kinds are absent because KeyOf folds them into kProgramObject. A kind with a name
// space of its own has to be listed here, or TakeFreeName could hand out a name it already uses.
constexpr ObjectKind kNameSpaces[] = {kBufferObject, kTextureObject, kFramebufferObject,
                                      kRenderbufferObject, kProgramObject};

}  // namespace

// ---- object names ----

Device::ObjectKey Device::KeyOf(ObjectKind kind, uint32_t name) {
  // A lookup for one of the three sharing kinds can therefore return an object of another, so
  // callers that need the exact kind must test Kind() before casting.
  const bool shared = kind == kVertexShaderObject || kind == kFragmentShaderObject;
  return ObjectKey{shared ? int32_t(kProgramObject) : int32_t(kind), name};
}

// Name 0 gives null silently; an unknown name is logged but records no GL error. A name that is
// reserved and not yet bound counts as unknown. No reference is added for the caller.
CSRefBase* Device::LookupObject(ObjectKind kind, GLuint name) {
  if (name == 0) {
    return nullptr;
  }
  const auto found = objects_.find(KeyOf(kind, name));
  if (found == objects_.end()) {
    SetFailureSite(kDeviceObjectsUnit, __LINE__);
    LogGLESError("ID [0x%08X] is not a valid ID !", name);
    return nullptr;
  }
  return found->second;
}

// The pointer is compared as well as the key because a deleted object can outlive its name. If the
// client has bound that name again, the entry belongs to the newer object and must stay.
void Device::FreeObjectId(uint32_t id, const CSRefBase* object) {
  const auto found = objects_.find(KeyOf(ObjectKind(object->Kind()), id));
  if (found != objects_.end() && found->second == object) {
    objects_.erase(found);
  }
}

CSRefBase* Device::NewObject(ObjectKind kind, uint32_t id) {
  CSRefBase* object = nullptr;
  switch (kind) {
    case kBufferObject:
      object = new CSBuffer(this, id);
      break;
    case kTextureObject:
      object = new CSTexture(this, id);
      break;
    case kFramebufferObject:
      object = new CSFrameBuffer(this, id);
      break;
    case kRenderbufferObject:
      object = new CSRenderBuffer(this, id);
      break;
    case kProgramObject:
      object = new CSESSLProgram(this, id);
      break;
    case kVertexShaderObject:
      object = new CSESSLVertexShader(this, id);
      break;
    case kFragmentShaderObject:
      object = new CSESSLFragmentShader(this, id);
      break;
    default:
      return nullptr;
  }
  if (object != nullptr) {
    // The name moves from reserved to in use. The assignment would overwrite an existing entry
    // without releasing it, so callers make sure beforehand that the key is free.
    reservedNames_.erase(KeyOf(kind, id));
    objects_[KeyOf(kind, id)] = object;
  }
  return object;
}

// A candidate must be free in all name spaces, not just the one it is wanted for. With the counter
// at 1 and texture 1 bound by the client unasked, 1 is skipped, 2 is returned and the counter
// moves to 3, even if the request was for a buffer.
uint32_t Device::TakeFreeName() {
  // A name the client bound on its own may lie ahead of the counter.
  const auto inUse = [this](uint32_t name) {
    for (const ObjectKind space : kNameSpaces) {
      if (objects_.count(KeyOf(space, name)) != 0 ||
          reservedNames_.count(KeyOf(space, name)) != 0) {
        return true;
      }
    }
    return false;
  };
  while (nextObjectId_ != 0 && nextObjectId_ <= kLastCountedName && inUse(nextObjectId_)) {
    ++nextObjectId_;
  }
  // Once 0x7FFFFFFF is given out the counter rests at 0x80000000, so later calls also return 0
  // until DestroyAllObjects sets it back to 1.
  if (nextObjectId_ == 0 || nextObjectId_ > kLastCountedName) {
    return 0;
  }
  return nextObjectId_++;
}

bool Device::CheckNameArray(GLsizei count, const GLuint* names) {
  // A count of 0 is valid even with a null array.
  if (count < 0 || (count > 0 && names == nullptr)) {
    RecordGLError(GL_INVALID_VALUE, __LINE__);
    return false;
  }
  return true;
}

void Device::ReserveNames(ObjectKind kind, GLsizei count, GLuint* names) {
  if (!CheckNameArray(count, names)) {
    return;
  }
  for (GLsizei i = 0; i < count; ++i) {
    const uint32_t name = TakeFreeName();
    if (name == 0) {
      RecordGLError(GL_OUT_OF_MEMORY, __LINE__);
      // Names already written stay reserved and usable; the rest become 0. With a count of 4 and a
      // failure at i = 2, the client gets two names and two zeros.
      std::fill(names + i, names + count, 0u);
      return;
    }
    reservedNames_.insert(KeyOf(kind, name));
    names[i] = name;
  }
}

GLuint Device::CreateObject(ObjectKind kind) {
  const uint32_t name = TakeFreeName();
  if (name == 0 || NewObject(kind, name) == nullptr) {
    RecordGLError(GL_OUT_OF_MEMORY, __LINE__);
    return 0;
  }
  return name;
}

// Searches the table directly because an unknown name is normal on a first bind and should not be
// logged. Callers handle 0 themselves, since it would otherwise get an object here.
CSRefBase* Device::ObjectToBind(ObjectKind kind, GLuint name) {
  const auto found = objects_.find(KeyOf(kind, name));
  return found != objects_.end() ? found->second : NewObject(kind, name);
}

void Device::ClearBindingsOf(ObjectKind kind, GLuint name) {
  switch (kind) {
    case kBufferObject:
      if (elementArrayBuffer_ == name) {
        elementArrayBuffer_ = 0;
      }
      if (arrayBuffer_ == name) {
        arrayBuffer_ = 0;
      }
      // Set even if neither binding matched, because vertex attribute slots keep buffer names of
      // their own and a draw may still depend on this one.
      drawStateChanged_ = true;
      break;
    case kTextureObject:
      // Every unit is searched, not just the active one, and both of its bindings, since the name
      // alone does not tell the texture's target.
      for (TextureUnit& unit : textureUnits_) {
        for (GLuint* bound : {&unit.texture2D, &unit.cubeMap}) {
          if (*bound == name) {
            *bound = 0;
          }
        }
      }
      break;
    case kFramebufferObject:
      if (framebuffer_ == name) {
        // Needs the framebuffer to be still in the table, because BindFramebuffer looks it up
        // there to unbind it.
        BindFramebuffer(0);
      }
      break;
    case kRenderbufferObject:
      if (renderbuffer_ == name) {
        renderbuffer_ = 0;
      }
      break;
    default:
      break;
  }
}

void Device::DeleteObjects(ObjectKind kind, GLsizei count, const GLuint* names) {
  if (!CheckNameArray(count, names)) {
    return;
  }
  for (GLsizei i = 0; i < count; ++i) {
    const GLuint name = names[i];
    // Frees a name that was generated but never bound. Names without an object are then skipped
    // without an error, so a name listed twice is deleted once.
    reservedNames_.erase(KeyOf(kind, name));
    const auto found = objects_.find(KeyOf(kind, name));
    if (found == objects_.end()) {
      continue;
    }
    CSRefBase* object = found->second;
    // The iterator is used again for the erase below, so nothing called in between may remove this
    // entry.
    ClearBindingsOf(kind, name);
    // Only the bound framebuffer lets a deleted image go; others keep it
    // alive until they let it go themselves.
    if (CSFrameBuffer* bound = BoundFramebuffer(); bound != nullptr && bound != object) {
      bound->LetGo(object);
    }
    // Erased before the release, so the table never holds a pointer to an object that the release
    // destroys.
    objects_.erase(found);
    object->ReleaseName();
  }
}

// ---- bindings ----

void Device::BindBuffer(GLenum target, GLuint name) {
  // Any target other than GL_ELEMENT_ARRAY_BUFFER selects the array buffer, so the target must be
  // checked by the caller.
  GLuint& binding = target == GL_ELEMENT_ARRAY_BUFFER ? elementArrayBuffer_ : arrayBuffer_;
  binding = name != 0 && ObjectToBind(kBufferObject, name) != nullptr ? name : 0;
  drawStateChanged_ = true;
}

// With no framebuffer object bound there is nothing to validate and the result is true. The caller
// passes its own line so that the error is reported there.
bool Device::BindCurrentFramebuffer(int line) {
  CSFrameBuffer* framebuffer = BoundFramebuffer();
  if (framebuffer != nullptr && framebuffer->ValidateAndBind() != GL_FRAMEBUFFER_COMPLETE) {
    RecordGLError(GL_INVALID_FRAMEBUFFER_OPERATION, line);
    return false;
  }
  return true;
}

// The new program and executable gain their references before the old ones lose theirs, so making
// the current program current again cannot destroy it in between. The cast requires that a nonzero
// name belongs to a program, not to a shader in the same name space.
void Device::SetCurrentProgram(GLuint name) {
  const auto next = objects_.find(KeyOf(kProgramObject, name));
  CSESSLLinkedProgram* executable = nullptr;
  if (next != objects_.end()) {
    next->second->AddRef();
    executable = static_cast<CSESSLProgram*>(next->second)->Linked();
    if (executable != nullptr) {
      executable->AddRef();
    }
  }
  // Looked up before currentProgram_ is overwritten, while the old name is still known.
  const auto previous = objects_.find(KeyOf(kProgramObject, currentProgram_));
  currentProgram_ = name;
  // The executable goes first, while the program it reports to lives.
  ReleaseAndClear(executable_);
  executable_ = executable;
  // Last: releasing may destroy the program, which takes its name out of
  // the table.
  if (previous != objects_.end()) {
    previous->second->Release();
  }
}

void Device::NoteProgramLinked(GLuint name) {
  const auto program = objects_.find(KeyOf(kProgramObject, name));
  if (name == 0 || name != currentProgram_ || program == objects_.end()) {
    return;
  }
  CSESSLLinkedProgram* linked = static_cast<CSESSLProgram*>(program->second)->Linked();
  // Without a linked result the previous executable stays in use. The reference is added first in
  // case both pointers are the same object.
  if (linked != nullptr) {
    linked->AddRef();
    ReleaseAndClear(executable_);
    executable_ = linked;
  }
}

CSBuffer* Device::BoundBuffer(GLenum target) {
  const GLuint name = target == GL_ELEMENT_ARRAY_BUFFER ? elementArrayBuffer_ : arrayBuffer_;
  return static_cast<CSBuffer*>(LookupObject(kBufferObject, name));
}

uint32_t Device::ActiveUnit() const {
  // The subtraction is unsigned: a value below GL_TEXTURE0 wraps to a huge number, fails the range
  // test and falls back to unit 0.
  const uint32_t unit = renderState_.activeTexture - GL_TEXTURE0;
  return unit < kTextureUnits ? unit : 0;
}

// The default textures have name 0 and live outside objects_, so DestroyAllObjects does not reach
// them; they are replaced only here.
void Device::RenewDefaultTextures() {
  for (CSTexture** texture : {&defaultTexture2D_, &defaultCubeMap_}) {
    if (*texture != nullptr) {
      (*texture)->Release();
    }
  }
  defaultTexture2D_ = new CSTexture(this, 0);
  defaultTexture2D_->TakeTarget(GL_TEXTURE_2D);
  defaultCubeMap_ = new CSTexture(this, 0);
  defaultCubeMap_->TakeTarget(GL_TEXTURE_CUBE_MAP);
}

GLenum Device::BindTexture(GLenum target, GLuint name) {
  const uint32_t unit = ActiveUnit();
  GLuint& binding =
      target == GL_TEXTURE_2D ? textureUnits_[unit].texture2D : textureUnits_[unit].cubeMap;
  if (name == 0) {
    binding = 0;
    return GL_NO_ERROR;
  }
  auto* texture = static_cast<CSTexture*>(ObjectToBind(kTextureObject, name));
  // The binding is written only after the target is accepted, so a texture already tied to another
  // target leaves the old binding in place. The error is returned, not recorded.
  if (texture == nullptr || !texture->TakeTarget(target)) {
    return GL_INVALID_OPERATION;
  }
  binding = name;
  return GL_NO_ERROR;
}

GLuint Device::TextureBinding(uint32_t unit, GLenum target) const {
  if (unit >= kTextureUnits) {
    return 0;
  }
  return target == GL_TEXTURE_2D ? textureUnits_[unit].texture2D : textureUnits_[unit].cubeMap;
}

CSTexture* Device::BoundTexture(GLenum target) { return UnitTexture(ActiveUnit(), target); }

const CSTexture* Device::BoundTexture(GLenum target) const {
  return UnitTexture(ActiveUnit(), target);
}

CSTexture* Device::UnitTexture(uint32_t unit, GLenum target) {
  // std::as_const selects the const overload; without it this function would call itself without
  // end.
  return const_cast<CSTexture*>(std::as_const(*this).UnitTexture(unit, target));
}

// Name 0 yields the default texture of the target, whereas a bad unit, an unsupported target or a
// name no longer in the table yields null.
const CSTexture* Device::UnitTexture(uint32_t unit, GLenum target) const {
  const bool cube = IsCubeTarget(target);
  if (unit >= kTextureUnits || (!cube && target != GL_TEXTURE_2D)) {
    return nullptr;
  }
  const GLuint name = cube ? textureUnits_[unit].cubeMap : textureUnits_[unit].texture2D;
  if (name == 0) {
    return cube ? defaultCubeMap_ : defaultTexture2D_;
  }
  const auto found = objects_.find(KeyOf(kTextureObject, name));
  return found != objects_.end() ? static_cast<const CSTexture*>(found->second) : nullptr;
}

void Device::BindFramebuffer(GLuint name) {
  // The old framebuffer must be unbound while framebuffer_ still names it. The new one is only
  // noted here; BindCurrentFramebuffer validates and applies it.
  if (CSFrameBuffer* previous = BoundFramebuffer()) {
    previous->Unbind();
  }
  framebuffer_ = name != 0 && ObjectToBind(kFramebufferObject, name) != nullptr ? name : 0;
}

void Device::BindRenderbuffer(GLuint name) {
  renderbuffer_ = name != 0 && ObjectToBind(kRenderbufferObject, name) != nullptr ? name : 0;
}

CSFrameBuffer* Device::BoundFramebuffer() const {
  const auto found = objects_.find(KeyOf(kFramebufferObject, framebuffer_));
  return framebuffer_ != 0 && found != objects_.end() ? static_cast<CSFrameBuffer*>(found->second)
                                                      : nullptr;
}

CSRenderBuffer* Device::BoundRenderbuffer() const {
  const auto found = objects_.find(KeyOf(kRenderbufferObject, renderbuffer_));
  return renderbuffer_ != 0 && found != objects_.end() ? static_cast<CSRenderBuffer*>(found->second)
                                                       : nullptr;
}

// ---- object queries and teardown ----

GLboolean Device::IsObject(GLuint name, ObjectKind kind, ObjectKind otherKind) {
  // Only the name space of the first kind is searched, so otherKind can match only if it shares
  // that space, as the two shader kinds do.
  const CSRefBase* object = LookupObject(kind, name);
  return object != nullptr && (object->Kind() == kind || object->Kind() == otherKind) ? GL_TRUE
                                                                                      : GL_FALSE;
}

void Device::DestroyAllObjects() {
  // The executable holds shaders the passes below destroy.
  ReleaseAndClear(executable_);
  nextObjectId_ = 1;
  reservedNames_.clear();
  // Holders (programs on shaders, framebuffers on attachments) go before
  // what they hold, so that no destructor releases an object already gone.
  auto destroyFirst = [this](auto matches) {
    // The search restarts from the beginning after each deletion because a destructor may itself
    // change the table and invalidate the iterator. Objects are deleted outright, whatever their
    // reference counts.
    for (;;) {
      auto it = objects_.begin();
      while (it != objects_.end() && !matches(*it->second)) {
        ++it;
      }
      if (it == objects_.end()) {
        return;
      }
      CSRefBase* object = it->second;
      objects_.erase(it);
      delete object;
    }
  };
  destroyFirst([](const CSRefBase& object) {
    return (object.Kind() == kProgramObject && object.Id() != 0) ||
           object.Kind() == kFramebufferObject;
  });
  destroyFirst([](const CSRefBase& object) {
    return object.Kind() == kBufferObject || object.Kind() == kTextureObject;
  });
  // Takes what is left: shaders, renderbuffers and programs whose Id() is 0.
  destroyFirst([](const CSRefBase&) { return true; });
  objects_.clear();
}

}  // namespace vitrel
