#pragma once

#include "CSRefBase.h"
#include "CountedAlloc.h"
#include "EglConfig.h"
#include "GlHeaders.h"
#include "RenderState.h"
#include "VertexAttributeSlot.h"
#include "VertexDeclarationCache.h"
#include "platform/D3D9Types.h"
#include "platform/NativeWindowWatch.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace d3d9 {
class Direct3D9;
class Direct3DDevice9;
class Direct3DSurface9;
class Direct3DSwapChain9;
class XDisplayConnection;
class Direct3DVertexBuffer9;
class Direct3DIndexBuffer9;
}  // namespace d3d9

namespace vitrel {

class CSBuffer;
class CSESSLLinkedProgram;
class CSFrameBuffer;
class CSRenderBuffer;
class CSTexture;
class Context;
class EglDisplay;

// The text answered for GL_VENDOR and EGL_VENDOR.
extern const char kVendorText[];

constexpr int kTextureUnits = 8;

// One EGL window surface and the whole GL ES state drawing into it through
// one Direct3D 9 device, which exists from the first eglMakeCurrent until
// the bound context is destroyed. The back buffer follows the window's
// size from one present to the next.
class Device : public CountedObject {
 public:
  // windowSystem is the X display the window belongs to, or null on a
  // display without a window system.
  Device(const EglConfig& config, EglDisplay* display, d3d9::NativeWindow window,
         std::shared_ptr<d3d9::XDisplayConnection> windowSystem);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const EglConfig& Config() const { return config_; }
  EglDisplay* Display() const { return display_; }
  Context* BoundContext() const { return context_; }
  void SetBoundContext(Context* context) { context_ = context; }
  // The window's size when the surface was made, when the device was
  // created or when it last followed the window.
  uint32_t ClientWidth() const { return clientWidth_; }
  uint32_t ClientHeight() const { return clientHeight_; }

  // Creates the Direct3D 9 side; true at once when it exists.
  bool Create();
  bool IsCreated() const { return created_; }
  // Ends the frame and presents; false for any failure. A window that
  // changed size gets a back buffer and depth surface of its new size.
  bool Present();
  GLenum TestCooperativeLevel() const;
  GLenum Reset();
  // Every GL state member back to its start value and every GL object gone.
  void ResetState();
  // Releases the Direct3D 9 side; the surface stays.
  void Destroy();

  const GLubyte* GetString(GLenum name);
  // The offered extensions, one blank apart (empty before creation).
  const std::string& Extensions() const { return extensions_; }
  // A device-owned buffer of at least size bytes; null when it cannot grow.
  void* GetScratch(size_t size);

  void RecordGLError(GLenum code, int line);
  // Records code unless it is GL_NO_ERROR.
  void RecordIfError(GLenum code, int line);
  GLenum TakeGLError();

  RenderState& State() { return renderState_; }
  const RenderState& State() const { return renderState_; }
  // The two states that go to Direct3D at once.
  void SetDepthMask(bool enabled);
  void SetColourMask(bool red, bool green, bool blue, bool alpha);
  // Sends the viewport and depth range; a refusal is logged and the GL
  // values stay. While the bound framebuffer waits for its next
  // validation the viewport waits with it: it is checked against the
  // target it will draw into, not the one the device still has.
  void ApplyViewport();
  // The device's target changed to one the next clear, draw, read-back or
  // copy may leave again: the viewport goes with that operation.
  void DeferViewport() { viewportPending_ = true; }
  // Sends the render state that changed since the last application, and
  // a deferred viewport; run before every clear, draw, read-back and copy
  // from the framebuffer.
  void ApplyRenderState();

  // The object of a name in the name space of kind: buffers, textures,
  // framebuffers and renderbuffers each have their own, shaders and
  // programs share one (so the object found there may be of the other
  // kind). Name 0 gives null silently; an unknown name logs and gives null.
  CSRefBase* LookupObject(ObjectKind kind, GLuint name);
  // A destroyed object's name leaves the table, unless the name already
  // stands for another object.
  void FreeObjectId(uint32_t id, const CSRefBase* object);
  // Lets the name counter start elsewhere, to reach its end in tests.
  void SetNextObjectId(uint32_t id) { nextObjectId_ = id; }
  // glGen* of buffers, textures, framebuffers and renderbuffers: names
  // are reserved, and the object is made by the first bind of the name
  // (ObjectToBind), as it is for a name the client chose itself.
  void ReserveNames(ObjectKind kind, GLsizei count, GLuint* names);
  // A program or shader exists from its creation; 0 when no name is left.
  GLuint CreateObject(ObjectKind kind);
  // What binding name to a target of the kind gives: its object, made
  // now when the name is not in use in the kind's name space.
  CSRefBase* ObjectToBind(ObjectKind kind, GLuint name);
  // Buffers, textures, framebuffers and renderbuffers: each name of the
  // kind leaves the table at once, bindings to it revert to 0 and the
  // bound framebuffer lets it go; the object lives on while a holder
  // keeps it. Names of other kinds, unknown ones and 0 are ignored.
  void DeleteObjects(ObjectKind kind, GLsizei count, const GLuint* names);
  GLboolean IsObject(GLuint name, ObjectKind kind, ObjectKind otherKind);
  size_t ObjectCount() const { return objects_.size(); }

  // Read by the topical operations.
  d3d9::Direct3DDevice9* D3DDevice() const { return d3dDevice_; }
  d3d9::Direct3D9* Direct3D() const { return direct3D_; }
  // The back buffer and the automatic depth surface, used while no
  // framebuffer is bound.
  d3d9::Direct3DSurface9* DefaultColourSurface() const { return defaultColour_; }
  d3d9::Direct3DSurface9* DefaultDepthSurface() const { return defaultDepth_; }
  const d3d9::D3DCAPS9& Caps() const { return caps_; }
  bool SoftwareVertexProcessing() const { return softwareVertexProcessing_; }
  bool ConditionalNonPow2() const { return conditionalNonPow2_; }
  bool HasDxt1() const { return dxt1_; }
  bool HasHalfFloat() const { return halfFloat_; }
  bool HasFloat() const { return float_; }
  bool HasDepthTexture() const { return depthTexture_; }
  uint32_t MaxTextureSize() const { return maxTextureSize_; }
  uint32_t Max3DTextureSize() const { return max3DTextureSize_; }
  uint32_t MaxCubeMapSize() const { return maxCubeMapSize_; }
  const GlRect& Viewport() const { return renderState_.viewport; }
  const GlRect& ScissorBox() const { return renderState_.scissor; }
  bool DrawStateChanged() const { return drawStateChanged_; }
  GLuint ArrayBufferBinding() const { return arrayBuffer_; }
  GLuint ElementArrayBufferBinding() const { return elementArrayBuffer_; }
  GLuint FramebufferBinding() const { return framebuffer_; }
  GLuint RenderbufferBinding() const { return renderbuffer_; }
  GLuint CurrentProgram() const { return currentProgram_; }
  void SetDrawStateChanged() { drawStateChanged_ = true; }
  // 0 or a linked program's name; the caller has checked the name. The
  // current program and its link result (the executable) are held: one
  // deleted while current stays in use, and is destroyed once another (or
  // none) takes its place.
  void SetCurrentProgram(GLuint name);
  // A link of the current program that succeeded installs its result; one
  // that failed leaves the executable in use, as OpenGL ES has it.
  void NoteProgramLinked(GLuint name);

  // The bound framebuffer validated and bound on the device: false, with
  // GL_INVALID_FRAMEBUFFER_OPERATION recorded, when it is incomplete. True
  // with no framebuffer bound.
  bool BindCurrentFramebuffer(int line);

  // The executable in use, or null.
  CSESSLLinkedProgram* CurrentLinkedProgram() { return executable_; }
  // The per-draw program step: both shaders, every sampler (its unit's
  // texture or a default sampler state) and every uniform's registers.
  // False without a linked program or for a sampler unit outside 0-7.
  bool ApplyProgram();
  // Sets the vertex streams and declaration of the current program and
  // attribute state, for vertices from first on. vertexCount is -1 when
  // unknown; unless client arrays are read, arrays read from buffers
  // replace it with the vertices all their buffers hold from the streams'
  // offsets.
  bool PrepareDraw(GLint first, int64_t* vertexCount);
  // Whether the current program's inputs are copied for each draw's
  // vertices, which the draw must then know: an enabled array reads client
  // memory, or none reads a buffer (the current values alone).
  bool StreamsEachDraw();
  // A successful preparation from a draw keeps the streams for later
  // draws with the same first vertex.
  void NotePrepared(GLint first) {
    drawStateChanged_ = false;
    lastFirstVertex_ = first;
  }
  GLint LastFirstVertex() const { return lastFirstVertex_; }
  const VertexDeclarationCache& DeclarationCache() const { return declarations_; }
  // The streaming buffer that holds bytes or count indices; null when
  // none is large enough.
  d3d9::Direct3DVertexBuffer9* StreamingVertices(uint64_t bytes) const;
  d3d9::Direct3DIndexBuffer9* StreamingIndices(uint64_t count) const;

  // Null for an index of 9 or more.
  VertexAttributeSlot* AttributeSlot(GLuint index) {
    return index < kVertexAttributeSlots ? &attributeSlots_[index] : nullptr;
  }

  // target is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER. A buffer's name
  // binds it, 0 unbinds, and any other name makes a buffer of that name.
  void BindBuffer(GLenum target, GLuint name);
  // The buffer bound to target, or null.
  CSBuffer* BoundBuffer(GLenum target);

  // target is GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP. Each unit holds one
  // name per target, 0 standing for the target's default texture. A
  // texture takes the target of its first bind for good: a bind to the
  // other answers GL_INVALID_OPERATION.
  GLenum BindTexture(GLenum target, GLuint name);
  // The texture an image target (GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or a
  // cube face) reaches on the active unit, the default one for name 0;
  // null for any other target.
  CSTexture* BoundTexture(GLenum target);
  const CSTexture* BoundTexture(GLenum target) const;
  GLuint TextureBinding(uint32_t unit, GLenum target) const;
  // The texture a unit gives a sampler of the target, the default one
  // for name 0; null outside the units.
  CSTexture* UnitTexture(uint32_t unit, GLenum target);
  const CSTexture* UnitTexture(uint32_t unit, GLenum target) const;

  // The previous framebuffer is unbound first; a name not in use makes a
  // framebuffer, as in BindRenderbuffer.
  void BindFramebuffer(GLuint name);
  void BindRenderbuffer(GLuint name);
  // The bound objects, or null; silent for stale names.
  CSFrameBuffer* BoundFramebuffer() const;
  CSRenderBuffer* BoundRenderbuffer() const;

 private:
  bool CheckRequiredCaps();
  // The two paths of PrepareDraw; each adds the elements in list order.
  struct DrawInputs;
  // One stream of arrays in a buffer, as stream number stream.
  bool PrepareBufferStream(const DrawInputs& inputs, int stream, GLint first, int64_t* vertexCount,
                           std::vector<d3d9::D3DVERTEXELEMENT9>* elements);
  // The current values and client arrays, copied into a streaming buffer.
  bool PrepareStreamedStream(const DrawInputs& inputs, uint32_t stream, GLint first,
                             int64_t vertexCount, std::vector<d3d9::D3DVERTEXELEMENT9>* elements);
  bool SetDeclaration(std::vector<d3d9::D3DVERTEXELEMENT9> elements);
  void BuildExtensionText();
  void AcquireDefaultSurfaces();
  // Moves the default surfaces to a swap chain of the window's new size.
  void FollowWindowSize();
  void CreateStreamingBuffers();
  void ReleaseFrameResources();
  void ClearDirect3DSide();
  CSRefBase* NewObject(ObjectKind kind, uint32_t id);
  // The next name neither in use nor reserved; 0 when none is left.
  uint32_t TakeFreeName();
  // A negative count or a missing array records GL_INVALID_VALUE.
  bool CheckNameArray(GLsizei count, const GLuint* names);
  void ClearBindingsOf(ObjectKind kind, GLuint name);
  void DestroyAllObjects();
  // Fresh default textures, the old ones released.
  void RenewDefaultTextures();
  uint32_t ActiveUnit() const;

  // Surface.
  EglConfig config_;
  EglDisplay* display_;
  d3d9::NativeWindowWatch windowWatch_;
  Context* context_ = nullptr;
  uint32_t clientWidth_ = 0;
  uint32_t clientHeight_ = 0;

  // Direct3D 9.
  d3d9::Direct3D9* direct3D_ = nullptr;
  d3d9::Direct3DDevice9* d3dDevice_ = nullptr;
  d3d9::D3DPRESENT_PARAMETERS presentParameters_;
  d3d9::D3DCAPS9 caps_;
  d3d9::Direct3DSurface9* defaultColour_ = nullptr;
  d3d9::Direct3DSurface9* defaultDepth_ = nullptr;
  // The swap chain of a window that changed size since creation or reset.
  d3d9::Direct3DSwapChain9* resizedChain_ = nullptr;
  d3d9::Direct3DVertexBuffer9* streamVertices_ = nullptr;
  d3d9::Direct3DVertexBuffer9* streamVerticesSmall_ = nullptr;
  d3d9::Direct3DIndexBuffer9* streamIndices_ = nullptr;
  d3d9::Direct3DIndexBuffer9* streamIndicesSmall_ = nullptr;

  // Flags and limits.
  bool created_ = false;
  bool softwareVertexProcessing_ = false;
  bool conditionalNonPow2_ = false;
  bool dxt1_ = false;
  bool halfFloat_ = false;
  bool float_ = false;
  bool depthTexture_ = false;
  uint32_t maxTextureSize_ = 0;
  uint32_t max3DTextureSize_ = 0;
  uint32_t maxCubeMapSize_ = 0;
  std::string extensions_;

  // Objects.
  // A name in its name space.
  struct ObjectKey {
    int32_t space;
    uint32_t name;
    bool operator<(const ObjectKey& other) const {
      return space != other.space ? space < other.space : name < other.name;
    }
  };
  static ObjectKey KeyOf(ObjectKind kind, uint32_t name);
  // One counter gives the names of every kind, each unused in all spaces.
  uint32_t nextObjectId_ = 1;
  std::map<ObjectKey, CSRefBase*> objects_;
  // Names glGen* gave out whose object no bind has made yet.
  std::set<ObjectKey> reservedNames_;
  // What name 0 stands for on GL_TEXTURE_2D and GL_TEXTURE_CUBE_MAP.
  CSTexture* defaultTexture2D_ = nullptr;
  CSTexture* defaultCubeMap_ = nullptr;

  void* scratch_ = nullptr;
  size_t scratchSize_ = 0;

  GLenum glError_ = GL_NO_ERROR;

  // Bindings (by name: binding holds no reference).
  GLuint elementArrayBuffer_ = 0;
  GLuint arrayBuffer_ = 0;
  GLuint framebuffer_ = 0;
  GLuint renderbuffer_ = 0;
  struct TextureUnit {
    GLuint texture2D = 0;
    GLuint cubeMap = 0;
  };
  TextureUnit textureUnits_[kTextureUnits];
  GLuint currentProgram_ = 0;
  CSESSLLinkedProgram* executable_ = nullptr;
  bool drawStateChanged_ = true;
  GLint lastFirstVertex_ = 0;
  bool viewportPending_ = false;
  // Streams the last preparation set; the ones it no longer uses are
  // emptied.
  uint32_t streamsInUse_ = 0;
  VertexAttributeSlot attributeSlots_[kVertexAttributeSlots];
  VertexDeclarationCache declarations_;

  RenderState renderState_;
};

}  // namespace vitrel
