#pragma once

#include "platform/D3D9Types.h"
#include "platform/D3D9VertexTypes.h"
#include "platform/SamplerStages.h"
#include "platform/Unknown.h"

#include <cstdint>
#include <map>
#include <vector>

namespace d3d9 {

class Direct3D9;
class Direct3DSurface9;
class Direct3DBaseTexture9;
class Direct3DTexture9;
class Direct3DCubeTexture9;
class Direct3DVertexBuffer9;
class Direct3DIndexBuffer9;
class Direct3DVertexShader9;
class Direct3DPixelShader9;
class Direct3DShader9;
class Direct3DBuffer9;
class Direct3DVertexDeclaration9;
class Direct3DSwapChain9;
struct DrawRecord;

// One accepted render-state or scissor call, kept in call order so that
// tests see exactly what reached the device.
struct StateCall {
  enum class Kind { RenderState, ScissorRect };
  Kind kind = Kind::RenderState;
  D3DRENDERSTATETYPE state = D3DRS_ZENABLE;
  uint32_t value = 0;
  RECT rect;
};

// One rendering device on a window: an implicit lockable back buffer and
// depth surface, the scene bracket, presenting, the lost-device states of
// StandInControl and the reset rule that every default-pool resource and
// every extra reference to the implicit surfaces be released first.
class Direct3DDevice9 : public Unknown {
 public:
  Direct3DDevice9(Direct3D9* direct3D, const D3DPRESENT_PARAMETERS& parameters,
                  uint32_t behaviorFlags, const D3DCAPS9& caps);

  // False when the implicit surfaces could not be made.
  bool HasSurfaces() const { return backBuffer_ != nullptr; }

  HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
  uint32_t BehaviorFlags() const { return behaviorFlags_; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return parameters_; }

  HRESULT TestCooperativeLevel() const;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Present(const RECT* source, const RECT* dest, NativeWindow overrideWindow,
                  const void* dirtyRegion);
  bool InScene() const { return inScene_; }
  // Presents of the device and of its additional swap chains.
  uint32_t PresentCount() const { return presents_; }
  // A windowed swap chain with a back buffer of its own size; sizes of 0
  // and formats that are no render-target format are refused.
  HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters,
                                    Direct3DSwapChain9** swapChain);
  // The present of the device or of one of its swap chains, which waits
  // for the retraces its presentation interval asks for.
  HRESULT PresentFrame(uint32_t presentationInterval);

  // The current render target 0 and depth-stencil surface, with a
  // reference for the caller.
  HRESULT GetRenderTarget(uint32_t index, Direct3DSurface9** surface);
  HRESULT GetDepthStencilSurface(Direct3DSurface9** surface);
  // Only render target 0 exists and it cannot be null. Like Direct3D 9,
  // setting it resets the viewport and scissor rectangle to its size.
  HRESULT SetRenderTarget(uint32_t index, Direct3DSurface9* surface);
  // Null leaves the device without depth and stencil.
  HRESULT SetDepthStencilSurface(Direct3DSurface9* surface);

  // Formats outside CheckDeviceFormat's surface table and multisampling
  // are refused.
  HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                             D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, bool lockable,
                             Direct3DSurface9** surface, void* sharedHandle);
  HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                    bool discard, Direct3DSurface9** surface,
                                    void* sharedHandle);
  // A lockable surface of plain pixels in any pool but the managed one.
  HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                      D3DPOOL pool, Direct3DSurface9** surface,
                                      void* sharedHandle);
  // Copies a render target into a system-memory surface of the same
  // format and size.
  HRESULT GetRenderTargetData(Direct3DSurface9* renderTarget, Direct3DSurface9* destination);
  // Copies a rectangle (null: the whole surface) between two default-pool
  // colour surfaces of one format into a render target. Sizes that differ
  // are stretched by nearest pixels, which only D3DTEXF_NONE and
  // D3DTEXF_POINT ask for; bilinear stretching is not modelled and refused.
  HRESULT StretchRect(Direct3DSurface9* source, const RECT* sourceRect,
                      Direct3DSurface9* destination, const RECT* destinationRect,
                      D3DTEXTUREFILTERTYPE filter);
  // Writes the colour, depth and stencil values into the current surfaces,
  // inside the viewport, inside the scissor rectangle while the scissor
  // test is on, and inside the union of rects when count is not 0.
  HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                uint32_t stencil);

  // levels 0 makes the full chain. Sizes above the caps, unsupported
  // formats, locking usages in the managed pool and mipmapped
  // non-power-of-two sizes on conditional hardware are refused.
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                        D3DFORMAT format, D3DPOOL pool, Direct3DTexture9** texture,
                        void* sharedHandle);
  HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
                            D3DPOOL pool, Direct3DCubeTexture9** texture, void* sharedHandle);
  // From a system-memory texture into a default-pool one of the same kind,
  // format and size.
  HRESULT UpdateTexture(Direct3DBaseTexture9* source, Direct3DBaseTexture9* destination);
  HRESULT SetTexture(uint32_t stage, Direct3DBaseTexture9* texture);
  HRESULT GetTexture(uint32_t stage, Direct3DBaseTexture9** texture) const;
  HRESULT SetSamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t value);
  HRESULT GetSamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t* value) const;
  // A texture going away leaves every stage.
  void ForgetTexture(const Direct3DBaseTexture9* texture) { samplers_.Forget(texture); }

  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                             Direct3DVertexBuffer9** buffer, void* sharedHandle);
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                            Direct3DIndexBuffer9** buffer, void* sharedHandle);

  // The element array ends with D3DDECL_END; elements must be sorted by
  // stream and offset without overlapping, of known types the caps offer,
  // with the default method and each usage and index at most once.
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  Direct3DVertexDeclaration9** declaration);
  // Like the shaders, the declaration, streams and index buffer set are
  // kept as pointers that their objects take back when they go.
  HRESULT SetVertexDeclaration(Direct3DVertexDeclaration9* declaration);
  Direct3DVertexDeclaration9* VertexDeclaration() const { return declaration_; }
  HRESULT SetStreamSource(uint32_t stream, Direct3DVertexBuffer9* buffer, uint32_t offset,
                          uint32_t stride);
  HRESULT SetIndices(Direct3DIndexBuffer9* buffer);
  Direct3DIndexBuffer9* Indices() const { return indices_; }
  void ForgetDeclaration(const Direct3DVertexDeclaration9* declaration);
  void ForgetBuffer(const Direct3DBuffer9* buffer);

  // Accepted draws go to StandInControl's record. A draw is refused when
  // no declaration is set, outside the scene, when an element reaches
  // past its stream's stride or a stream it reads has no buffer, or when
  // a fetched vertex or index lies outside its buffer.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                               uint32_t numVertices, uint32_t startIndex,
                               uint32_t primitiveCount);

  // function is code from D3DXCompileShader for a profile the caps offer.
  HRESULT CreateVertexShader(const uint32_t* function, Direct3DVertexShader9** shader);
  HRESULT CreatePixelShader(const uint32_t* function, Direct3DPixelShader9** shader);
  // A shader holds a reference on its device, so the device keeps only a
  // pointer to the shader set and forgets it when the shader goes.
  HRESULT SetVertexShader(Direct3DVertexShader9* shader);
  HRESULT SetPixelShader(Direct3DPixelShader9* shader);
  Direct3DVertexShader9* VertexShader() const { return vertexShader_; }
  Direct3DPixelShader9* PixelShader() const { return pixelShader_; }
  // count float4 registers from start; registers past the profile's
  // limit are refused.
  HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count);
  HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count);
  const std::vector<float>& VertexConstants() const { return vertexConstants_; }
  const std::vector<float>& PixelConstants() const { return pixelConstants_; }
  void ForgetShader(const Direct3DShader9* shader);

  // A viewport reaching outside the render target, or a depth range
  // outside 0..1, is refused.
  HRESULT SetViewport(const D3DVIEWPORT9* viewport);
  HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
  // An inverted rectangle or one starting left of or above the target is
  // refused; one reaching past the target is clipped by the device later.
  HRESULT SetScissorRect(const RECT* rect);
  HRESULT GetScissorRect(RECT* rect) const;

  // Unknown states and values outside a state's enumeration are refused.
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) const;
  const std::vector<StateCall>& StateCalls() const { return stateCalls_; }
  void ClearStateCalls() { stateCalls_.clear(); }

  // Kept by the resources of this device.
  void NoteDefaultPoolResource(int change) { defaultPoolResources_ += change; }
  int DefaultPoolResources() const { return defaultPoolResources_; }

 private:
  ~Direct3DDevice9() override;

  void MakeImplicitSurfaces();
  // The current surfaces hold a reference each.
  void ReplaceCurrent(Direct3DSurface9** slot, Direct3DSurface9* surface);
  RECT ClearArea() const;
  void ReleaseImplicitSurfaces();
  void SetDefaultStates();
  struct StreamSource {
    Direct3DVertexBuffer9* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
  };
  // Checks the streams for vertices first to first + count - 1 and adds
  // their bytes and the device state to the record.
  HRESULT CaptureVertices(uint64_t first, uint64_t count, DrawRecord* record) const;
  void CaptureState(DrawRecord* record) const;
  HRESULT CheckTextureRequest(D3DRESOURCETYPE type, uint32_t width, uint32_t height,
                              uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              uint32_t* levels) const;

  Direct3D9* direct3D_;
  Direct3DVertexShader9* vertexShader_ = nullptr;
  Direct3DPixelShader9* pixelShader_ = nullptr;
  std::vector<float> vertexConstants_;
  std::vector<float> pixelConstants_;
  D3DPRESENT_PARAMETERS parameters_;
  uint32_t behaviorFlags_;
  D3DCAPS9 caps_;
  Direct3DSurface9* backBuffer_ = nullptr;
  Direct3DSurface9* depthStencil_ = nullptr;
  Direct3DSurface9* renderTarget_ = nullptr;
  Direct3DSurface9* depthTarget_ = nullptr;
  bool inScene_ = false;
  uint32_t presents_ = 0;
  int defaultPoolResources_ = 0;
  SamplerStages samplers_;
  D3DVIEWPORT9 viewport_;
  RECT scissor_;
  std::map<uint32_t, uint32_t> renderStates_;
  std::vector<StateCall> stateCalls_;
  Direct3DVertexDeclaration9* declaration_ = nullptr;
  StreamSource streams_[16];
  Direct3DIndexBuffer9* indices_ = nullptr;
};

}  // namespace d3d9
