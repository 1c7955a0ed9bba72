// The EGL 1.4 entry points: displays, the six configurations, window
// surfaces and contexts. Every handle from the caller is checked against
// the live objects before use.
#include "Context.h"
#include "Device.h"
#include "EglDisplay.h"
#include "GlHeaders.h"
#include "ProcessState.h"
#include "platform/NativeWindowWatch.h"

#include <cstring>
#include <unistd.h>

using namespace vitrel;

namespace {

// Every configuration names the three surface kinds, as the chooser takes
// it for any of them; pixmap and pbuffer surfaces are refused when made.
constexpr EGLint kSurfaceTypes = EGL_WINDOW_BIT | EGL_PIXMAP_BIT | EGL_PBUFFER_BIT;
constexpr EGLint kMaxPbufferSide = 2048;
// Equals 2048 * 2048, a square with the longest side, so the two limits change together.
constexpr EGLint kMaxPbufferPixels = 4194304;

// Null display and unknown handle: EGL_BAD_DISPLAY.
EglDisplay* FindDisplay(EGLDisplay handle, int line) {
  EglDisplay* display = handle != EGL_NO_DISPLAY ? LiveDisplays().Find(handle) : nullptr;
  if (display == nullptr) {
    RecordEGLError(EGL_BAD_DISPLAY, line);
  }
  return display;
}

// Tells two failures apart: for an unknown handle FindDisplay has already recorded
// EGL_BAD_DISPLAY, so EGL_NOT_INITIALIZED is recorded only for a live display that eglInitialize
// has not yet set up. The line is the caller's, so the error is recorded against the entry point
// and not this helper.
EglDisplay* FindInitialisedDisplay(EGLDisplay handle, int line) {
  EglDisplay* display = FindDisplay(handle, line);
  if (display != nullptr && !display->Initialised()) {
    RecordEGLError(EGL_NOT_INITIALIZED, line);
    return nullptr;
  }
  return display;
}

// A configuration handle is the address of a record inside display, so one taken from another
// display is refused even when its formats are the same. The cast below relies on Owns having
// matched the address.
const EglConfig* FindConfig(const EglDisplay& display, EGLConfig handle, int line) {
  if (handle == nullptr || !display.Owns(handle)) {
    RecordEGLError(EGL_BAD_CONFIG, line);
    return nullptr;
  }
  return static_cast<const EglConfig*>(handle);
}

Device* FindSurface(EGLSurface handle, int line) {
  Device* surface = handle != EGL_NO_SURFACE ? LiveSurfaces().Find(handle) : nullptr;
  if (surface == nullptr) {
    RecordEGLError(EGL_BAD_SURFACE, line);
  }
  return surface;
}

// EGL_NO_CONTEXT counts as an error here. Entry points that give it a meaning of its own, such as
// eglMakeCurrent, must deal with it before they call.
Context* FindContext(EGLContext handle, int line) {
  Context* context = handle != EGL_NO_CONTEXT ? LiveContexts().Find(handle) : nullptr;
  if (context == nullptr) {
    RecordEGLError(EGL_BAD_CONTEXT, line);
  }
  return context;
}

// Writes *value only when it returns true and records no error; eglGetConfigAttrib turns false
// into EGL_BAD_ATTRIBUTE. The pointer must not be null. The display is not const because
// NativeVisual fills its cache of visuals.
bool ConfigAttribute(EglDisplay& display, const EglConfig& config, EGLint attribute,
                     EGLint* value) {
  switch (attribute) {
    case EGL_BUFFER_SIZE:
      *value = 32;
      return true;
    case EGL_ALPHA_SIZE:
      *value = config.colourFormat == d3d9::D3DFMT_A8R8G8B8 ? 8 : 0;
      return true;
    case EGL_BLUE_SIZE:
    case EGL_GREEN_SIZE:
    case EGL_RED_SIZE:
      *value = 8;
      return true;
    // D24X8 and D24S8 both hold 24 depth bits. Configuration 5 gives 24 here and 8 for
    // EGL_STENCIL_SIZE, configuration 3 gives 24 and 0.
    case EGL_DEPTH_SIZE:
      *value = config.depthFormat == d3d9::D3DFMT_D16 ? 16 : 24;
      return true;
    case EGL_STENCIL_SIZE:
      *value = config.depthFormat == d3d9::D3DFMT_D24S8 ? 8 : 0;
      return true;
    case EGL_CONFIG_CAVEAT:
    case EGL_TRANSPARENT_TYPE:
      *value = EGL_NONE;
      return true;
    case EGL_CONFIG_ID:
      *value = config.id;
      return true;
    case EGL_MAX_PBUFFER_HEIGHT:
    case EGL_MAX_PBUFFER_WIDTH:
      *value = kMaxPbufferSide;
      return true;
    case EGL_MAX_PBUFFER_PIXELS:
      *value = kMaxPbufferPixels;
      return true;
    case EGL_NATIVE_RENDERABLE:
      *value = EGL_TRUE;
      return true;
    case EGL_SURFACE_TYPE:
      *value = kSurfaceTypes;
      return true;
    // A client makes its window with this visual.
    case EGL_NATIVE_VISUAL_ID:
      *value = EGLint(display.NativeVisual(config).id);
      return true;
    // Read from the same cached lookup as the id, so the two describe one visual.
    case EGL_NATIVE_VISUAL_TYPE:
      *value = display.NativeVisual(config).visualClass;
      return true;
    // Values shared by the six configurations, among them the main plane and no multisampling. The
    // transparent colours carry no meaning while EGL_TRANSPARENT_TYPE is EGL_NONE.
    case EGL_LEVEL:
    case 0x3030:
    case EGL_SAMPLES:
    case EGL_SAMPLE_BUFFERS:
    case EGL_TRANSPARENT_BLUE_VALUE:
    case EGL_TRANSPARENT_GREEN_VALUE:
    case EGL_TRANSPARENT_RED_VALUE:
    case EGL_LUMINANCE_SIZE:
    case EGL_ALPHA_MASK_SIZE:
      *value = 0;
      return true;
    // The rest of EGL 1.4's attributes, which clients read of every
    // configuration: no binding to textures, and every present waits for
    // one retrace.
    case EGL_BIND_TO_TEXTURE_RGB:
    case EGL_BIND_TO_TEXTURE_RGBA:
      *value = EGL_FALSE;
      return true;
    case EGL_MIN_SWAP_INTERVAL:
    case EGL_MAX_SWAP_INTERVAL:
      *value = 1;
      return true;
    case EGL_COLOR_BUFFER_TYPE:
      *value = EGL_RGB_BUFFER;
      return true;
    case EGL_RENDERABLE_TYPE:
    case EGL_CONFORMANT:
      *value = EGL_OPENGL_ES2_BIT;
      return true;
    default:
      return false;
  }
}

// The display must be initialised and the surface alive.
Device* FindSurfaceOf(EGLDisplay display, EGLSurface handle, int line) {
  // The display is checked first, so a bad display hides a bad surface and one failed call records
  // one error.
  return FindInitialisedDisplay(display, line) != nullptr ? FindSurface(handle, line) : nullptr;
}

// Keeps the same order as FindSurfaceOf: display first, then context.
Context* FindContextOf(EGLDisplay display, EGLContext handle, int line) {
  return FindInitialisedDisplay(display, line) != nullptr ? FindContext(handle, line) : nullptr;
}

// A new object joins the live set; a failed allocation gives null.
template <class T>
T* Registered(LiveSet<T>& live, T* object) {
  if (object != nullptr) {
    // The handle given to the client is the object's address. Unless it is in the live set, the
    // Find helpers above refuse it.
    live.Add(object);
  }
  return object;
}

// What the library does not offer fails with the error a client expects
// from a configuration or surface without it.
template <class Result>
Result Unsupported(Result failure, EGLint error, int line) {
  // No handle is looked up on this path, so the error is the same whatever display or surface the
  // client passed.
  RecordEGLError(error, line);
  return failure;
}

}  // namespace

extern "C" {

EGLint EGLAPIENTRY eglGetError(void) { return TakeEGLError(); }

// Makes a new display on each call, so asking twice for one native display gives two handles, each
// with its own configurations and its own need for eglInitialize. An X display that cannot be
// reached goes unnoticed until then.
EGLDisplay EGLAPIENTRY eglGetDisplay(EGLNativeDisplayType native) {
  EglDisplay* display =
      Registered(LiveDisplays(), new EglDisplay(reinterpret_cast<uintptr_t>(native)));
  return display != nullptr ? display : EGL_NO_DISPLAY;
}

// Calling this again on an initialised display succeeds and writes the version once more, since
// Initialise returns at once. Both version pointers are optional and are left alone on failure.
EGLBoolean EGLAPIENTRY eglInitialize(EGLDisplay handle, EGLint* major, EGLint* minor) {
  EglDisplay* display = FindDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_FALSE;
  }
  if (!display->Initialise()) {
    RecordEGLError(EGL_NOT_INITIALIZED, __LINE__);
    return EGL_FALSE;
  }
  if (major != nullptr) {
    *major = 1;
  }
  if (minor != nullptr) {
    *minor = 4;
  }
  return EGL_TRUE;
}

// Frees the configuration records along with the display, so configuration handles taken from it
// end here too. Contexts made on it are not destroyed, which is why eglGetCurrentDisplay looks the
// display up again.
EGLBoolean EGLAPIENTRY eglTerminate(EGLDisplay handle) {
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_FALSE;
  }
  // Removal comes before the delete, so the live set does not hold the address of a freed display.
  LiveDisplays().Remove(display);
  delete display;
  return EGL_TRUE;
}

const char* EGLAPIENTRY eglQueryString(EGLDisplay handle, EGLint name) {
  if (FindInitialisedDisplay(handle, __LINE__) == nullptr) {
    return nullptr;
  }
  switch (name) {
    case EGL_VENDOR:
      return kVendorText;
    // Loaders read the version the library implements from the front.
    case EGL_VERSION:
      return "1.4 0.666";
    case EGL_EXTENSIONS:
      return "";
    case EGL_CLIENT_APIS:
      return "OpenGL_ES";
    default:
      RecordEGLError(EGL_BAD_PARAMETER, __LINE__);
      return nullptr;
  }
}

EGLBoolean EGLAPIENTRY eglGetConfigs(EGLDisplay handle, EGLConfig* configs, EGLint size,
                                     EGLint* count) {
  // The display is looked up twice to fix the order of errors: unknown display, then null count,
  // then display not initialised. A null count on an uninitialised display therefore gives
  // EGL_BAD_PARAMETER.
  if (FindDisplay(handle, __LINE__) == nullptr) {
    return EGL_FALSE;
  }
  if (count == nullptr) {
    RecordEGLError(EGL_BAD_PARAMETER, __LINE__);
    return EGL_FALSE;
  }
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_FALSE;
  }
  if (configs == nullptr) {
    *count = kConfigCount;
    return EGL_TRUE;
  }
  // Clamped to the range 0 to 6: a size of 4 writes four handles, 10 writes six, and -1 writes
  // none and reports 0.
  const EGLint written = size < 0 ? 0 : size < kConfigCount ? size : kConfigCount;
  for (EGLint i = 0; i < written; ++i) {
    // Hands out the address of the display's own record, which Owns later compares. The const is
    // cast away only because EGLConfig is a plain void pointer; these functions read through it
    // and do not write.
    configs[i] = const_cast<EglConfig*>(display->Config(i));
  }
  *count = written;
  return EGL_TRUE;
}

EGLBoolean EGLAPIENTRY eglChooseConfig(EGLDisplay handle, const EGLint* attributes,
                                       EGLConfig* configs, EGLint size, EGLint* count) {
  // Same order of errors as in eglGetConfigs.
  if (FindDisplay(handle, __LINE__) == nullptr) {
    return EGL_FALSE;
  }
  if (count == nullptr) {
    RecordEGLError(EGL_BAD_PARAMETER, __LINE__);
    return EGL_FALSE;
  }
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_FALSE;
  }
  // Apart from an id, only alpha, stencil and depth requests steer the choice. Other attributes
  // are skipped without an error.
  bool alpha = false;
  bool stencil = false;
  bool deepDepth = false;
  // EGL_CONFIG_ID, where given, is the only attribute that counts.
  EGLint id = EGL_DONT_CARE;
  // Walks attribute and value pairs up to EGL_NONE. When an attribute is repeated the last value
  // counts, as each pair overwrites the one before. A null or empty list keeps the defaults,
  // X8R8G8B8 with D16, which is configuration 1.
  for (const EGLint* pair = attributes; pair != nullptr && pair[0] != EGL_NONE; pair += 2) {
    const EGLint value = pair[1];
    const bool wanted = value != EGL_DONT_CARE;
    if (pair[0] == EGL_ALPHA_SIZE) {
      alpha = wanted && value > 0;
    } else if (pair[0] == EGL_STENCIL_SIZE) {
      stencil = wanted && value > 0;
    } else if (pair[0] == EGL_DEPTH_SIZE) {
      // A request for 16 bits is met by D16; only a larger one, such as 24, moves on to a 24-bit
      // format.
      deepDepth = wanted && value > 16;
    } else if (pair[0] == EGL_CONFIG_ID) {
      id = value;
    }
  }
  // The requests are reduced to one exact pair of formats. Alpha 8, depth 24 and stencil 8 give
  // A8R8G8B8 with D24S8, configuration 5. Stencil is tested before depth because D24S8 is the only
  // listed format with stencil bits, and it has 24 depth bits as well.
  const d3d9::D3DFORMAT colour = alpha ? d3d9::D3DFMT_A8R8G8B8 : d3d9::D3DFMT_X8R8G8B8;
  const d3d9::D3DFORMAT depth = stencil     ? d3d9::D3DFMT_D24S8
                                : deepDepth ? d3d9::D3DFMT_D24X8
                                            : d3d9::D3DFMT_D16;
  const EglConfig* match = nullptr;
  // Two colour formats by three depth formats make up the whole list, so a choice by formats finds
  // exactly one entry. Only an id that is not listed, such as 7, leaves match null, and the call
  // then succeeds with a count of 0.
  for (int i = 0; i < kConfigCount && match == nullptr; ++i) {
    const EglConfig* config = display->Config(i);
    const bool chosen = id != EGL_DONT_CARE
                            ? config->id == id
                            : config->colourFormat == colour && config->depthFormat == depth;
    if (chosen) {
      match = config;
    }
  }
  // Without an array the caller learns how many match; with one, how many
  // were written into it.
  if (configs == nullptr) {
    *count = match != nullptr ? 1 : 0;
    return EGL_TRUE;
  }
  *count = match != nullptr && size > 0 ? 1 : 0;
  // With an array of size 0 or less the count is 0 even when a configuration matched, and the
  // array is not touched.
  if (*count == 1) {
    configs[0] = const_cast<EglConfig*>(match);
  }
  return EGL_TRUE;
}

EGLBoolean EGLAPIENTRY eglGetConfigAttrib(EGLDisplay handle, EGLConfig configHandle,
                                          EGLint attribute, EGLint* value) {
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_FALSE;
  }
  const EglConfig* config = FindConfig(*display, configHandle, __LINE__);
  if (config == nullptr) {
    return EGL_FALSE;
  }
  // The null test has to come first, as ConfigAttribute writes through the pointer. Both failures
  // give the same error.
  if (value == nullptr || !ConfigAttribute(*display, *config, attribute, value)) {
    RecordEGLError(EGL_BAD_ATTRIBUTE, __LINE__);
    return EGL_FALSE;
  }
  return EGL_TRUE;
}

// The attribute list is not read. The new Device receives the configuration, the window and the
// display's X connection; eglMakeCurrent is where its Create is called.
EGLSurface EGLAPIENTRY eglCreateWindowSurface(EGLDisplay handle, EGLConfig configHandle,
                                              EGLNativeWindowType window, const EGLint*) {
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_NO_SURFACE;
  }
  const EglConfig* config = FindConfig(*display, configHandle, __LINE__);
  if (config == nullptr) {
    return EGL_NO_SURFACE;
  }
  // The watch is a temporary that serves this one test. It runs before the Device is made, so a
  // refused window leaves nothing to undo.
  if (!d3d9::NativeWindowWatch(display->WindowSystem(), window).IsWindow()) {
    RecordEGLError(EGL_BAD_NATIVE_WINDOW, __LINE__);
    return EGL_NO_SURFACE;
  }
  Device* surface =
      Registered(LiveSurfaces(), new Device(*config, display, window, display->WindowSystem()));
  return surface != nullptr ? surface : EGL_NO_SURFACE;
}

EGLBoolean EGLAPIENTRY eglDestroySurface(EGLDisplay handle, EGLSurface surfaceHandle) {
  if (FindInitialisedDisplay(handle, __LINE__) == nullptr) {
    return EGL_FALSE;
  }
  // Destroying no surface is a success. FindSurface would record EGL_BAD_SURFACE for it, so the
  // case is taken out first.
  if (surfaceHandle == EGL_NO_SURFACE) {
    return EGL_TRUE;
  }
  Device* surface = FindSurface(surfaceHandle, __LINE__);
  if (surface == nullptr) {
    return EGL_FALSE;
  }
  // Taken out of the live set before it is freed, so that no lookup returns a dead surface.
  LiveSurfaces().Remove(surface);
  delete surface;
  return EGL_TRUE;
}

EGLBoolean EGLAPIENTRY eglQuerySurface(EGLDisplay handle, EGLSurface surfaceHandle,
                                       EGLint attribute, EGLint* value) {
  Device* surface = FindSurfaceOf(handle, surfaceHandle, __LINE__);
  if (surface == nullptr || value == nullptr) {
    return EGL_FALSE;
  }
  switch (attribute) {
    // The id is found from the surface's two formats: A8R8G8B8 with D24X8 gives 3.
    case EGL_CONFIG_ID:
      *value = ListedConfigId(surface->Config());
      return EGL_TRUE;
    case EGL_WIDTH:
      *value = EGLint(surface->ClientWidth());
      return EGL_TRUE;
    case EGL_HEIGHT:
      *value = EGLint(surface->ClientHeight());
      return EGL_TRUE;
    // Has a meaning for pbuffers only. For a window surface the call succeeds and *value keeps
    // what the client put there.
    case EGL_LARGEST_PBUFFER:
      return EGL_TRUE;
    default:
      RecordEGLError(EGL_BAD_ATTRIBUTE, __LINE__);
      return EGL_FALSE;
  }
}

EGLBoolean EGLAPIENTRY eglSwapBuffers(EGLDisplay handle, EGLSurface surfaceHandle) {
  Device* surface = FindSurfaceOf(handle, surfaceHandle, __LINE__);
  // Only the lookups record an error here, so a code for a failed Present has to come from Present
  // itself.
  return surface != nullptr && surface->Present() ? EGL_TRUE : EGL_FALSE;
}

EGLBoolean EGLAPIENTRY eglSwapInterval(EGLDisplay handle, EGLint interval) {
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_FALSE;
  }
  // Kept on the display and not on a surface, so the call needs no current context.
  display->SetSwapInterval(interval);
  return EGL_TRUE;
}

// The attribute list is not read, so a client version named there does not affect the result.
EGLContext EGLAPIENTRY eglCreateContext(EGLDisplay handle, EGLConfig configHandle,
                                        EGLContext share, const EGLint*) {
  EglDisplay* display = FindInitialisedDisplay(handle, __LINE__);
  if (display == nullptr) {
    return EGL_NO_CONTEXT;
  }
  const EglConfig* config = FindConfig(*display, configHandle, __LINE__);
  if (config == nullptr) {
    return EGL_NO_CONTEXT;
  }
  // Contexts share no objects.
  if (share != EGL_NO_CONTEXT) {
    RecordEGLError(EGL_BAD_MATCH, __LINE__);
    return EGL_NO_CONTEXT;
  }
  Context* context = Registered(LiveContexts(), new Context(*config, display));
  return context != nullptr ? context : EGL_NO_CONTEXT;
}

// The current-context slot, the surface's bound context and the live set can all refer to the
// context. Each is cleared before the delete, and a new place that stores a context pointer needs
// the same treatment here.
EGLBoolean EGLAPIENTRY eglDestroyContext(EGLDisplay handle, EGLContext contextHandle) {
  if (FindInitialisedDisplay(handle, __LINE__) == nullptr) {
    return EGL_FALSE;
  }
  if (contextHandle == EGL_NO_CONTEXT) {
    return EGL_TRUE;
  }
  Context* context = FindContext(contextHandle, __LINE__);
  if (context == nullptr) {
    return EGL_FALSE;
  }
  // CurrentContext may name a context that another thread owns. ReleaseCurrent runs only when this
  // context is the current one, and its false result leads to the forced reset.
  if (CurrentContext() == context && !context->ReleaseCurrent()) {
    // Another thread owns it, but it is freed below: nothing may point at it.
    SetCurrentContext(nullptr);
  }
  // The surface outlives the context. Its Destroy is called, but the Device object stays in the
  // live set, and a later eglMakeCurrent may call Create on it again.
  if (Device* surface = context->Surface()) {
    surface->Destroy();
    // The surface may be bound to a different context by now, and that binding must stay.
    if (surface->BoundContext() == context) {
      surface->SetBoundContext(nullptr);
    }
  }
  // Last step before the memory goes: from here FindContext no longer finds the handle.
  LiveContexts().Remove(context);
  delete context;
  return EGL_TRUE;
}

// Works in the order lookups, thread check, binding, device creation, make current, and stops at
// the first failure. The second surface, meant for reading, is ignored.
EGLBoolean EGLAPIENTRY eglMakeCurrent(EGLDisplay handle, EGLSurface drawHandle, EGLSurface,
                                      EGLContext contextHandle) {
  if (FindInitialisedDisplay(handle, __LINE__) == nullptr) {
    return EGL_FALSE;
  }
  // Without a context the call is a release. The draw surface is not looked up, so EGL_NO_SURFACE
  // is accepted here, and having nothing current is also a success.
  if (contextHandle == EGL_NO_CONTEXT) {
    Context* current = CurrentContext();
    // ReleaseCurrent refuses a context owned by another thread, which the client sees as
    // EGL_BAD_ACCESS.
    if (current != nullptr && !current->ReleaseCurrent()) {
      RecordEGLError(EGL_BAD_ACCESS, __LINE__);
      return EGL_FALSE;
    }
    return EGL_TRUE;
  }
  Context* context = FindContext(contextHandle, __LINE__);
  if (context == nullptr) {
    return EGL_FALSE;
  }
  // A context needs a surface to become current: EGL_NO_SURFACE beside a real context ends here
  // with EGL_BAD_SURFACE.
  Device* draw = FindSurface(drawHandle, __LINE__);
  if (draw == nullptr) {
    return EGL_FALSE;
  }
  // A refused thread leaves the context unbound and the surface without
  // a device.
  if (!context->MayBecomeCurrent()) {
    RecordEGLError(EGL_BAD_ACCESS, __LINE__);
    return EGL_FALSE;
  }
  // The surface is bound before its Create runs, and Create is skipped if binding fails. The
  // client cannot tell the two apart, as both give EGL_BAD_ALLOC.
  if (!context->BindSurface(draw) || !draw->Create()) {
    RecordEGLError(EGL_BAD_ALLOC, __LINE__);
    return EGL_FALSE;
  }
  // MakeCurrent reports its own refusal, so its result is checked although MayBecomeCurrent agreed
  // earlier.
  if (!context->MakeCurrent()) {
    RecordEGLError(EGL_BAD_ACCESS, __LINE__);
    return EGL_FALSE;
  }
  return EGL_TRUE;
}

EGLContext EGLAPIENTRY eglGetCurrentContext(void) {
  Context* context = CurrentContext();
  return context != nullptr ? context : EGL_NO_CONTEXT;
}

// The context's pointer to its display can outlast the display. It is therefore used only as a key
// for the lookup and as the returned handle, and is not followed here.
EGLDisplay EGLAPIENTRY eglGetCurrentDisplay(void) {
  Context* context = CurrentContext();
  // A terminated display is gone even while its context is current.
  if (context == nullptr || LiveDisplays().Find(context->Display()) == nullptr) {
    return EGL_NO_DISPLAY;
  }
  return context->Display();
}

// The argument that selects the draw or the read surface is ignored, since eglMakeCurrent binds a
// single surface for both.
EGLSurface EGLAPIENTRY eglGetCurrentSurface(EGLint) {
  Device* surface = CurrentDevice();
  return surface != nullptr ? surface : EGL_NO_SURFACE;
}

EGLBoolean EGLAPIENTRY eglQueryContext(EGLDisplay handle, EGLContext contextHandle,
                                       EGLint attribute, EGLint* value) {
  Context* context = FindContextOf(handle, contextHandle, __LINE__);
  if (context == nullptr) {
    return EGL_FALSE;
  }
  // Checked after the handles, so a bad display or context is reported ahead of a null pointer.
  if (value == nullptr) {
    RecordEGLError(EGL_BAD_PARAMETER, __LINE__);
    return EGL_FALSE;
  }
  // The configuration id is the one attribute answered; for others *value is left alone.
  if (attribute != EGL_CONFIG_ID) {
    RecordEGLError(EGL_BAD_ATTRIBUTE, __LINE__);
    return EGL_FALSE;
  }
  *value = ListedConfigId(context->Config());
  return EGL_TRUE;
}

// A constant is enough, because eglBindAPI accepts no other API.
EGLenum EGLAPIENTRY eglQueryAPI(void) { return EGL_OPENGL_ES_API; }

// This and the two waits below succeed at once. They do not wait, do not look for a current
// context and record no error.
EGLBoolean EGLAPIENTRY eglWaitClient(void) { return EGL_TRUE; }

EGLBoolean EGLAPIENTRY eglWaitGL(void) { return EGL_TRUE; }

EGLBoolean EGLAPIENTRY eglWaitNative(EGLint) { return EGL_TRUE; }

// Resolves only the names in the table. A core function such as glClear is not listed and gives
// null. Neither a display nor a current context is needed.
__eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* name) {
  using Entry = __eglMustCastToProperFunctionPointerType;
  // A function added to the library for lookup by name needs a row here, or clients get null for
  // it. The name must be spelt exactly as clients ask for it, as strcmp tells upper from lower
  // case.
  static const struct {
    const char* name;
    Entry entry;
  } kOffered[] = {
      {"glMapBufferOES", reinterpret_cast<Entry>(&glMapBufferOES)},
      {"glUnmapBufferOES", reinterpret_cast<Entry>(&glUnmapBufferOES)},
      {"glGetBufferPointervOES", reinterpret_cast<Entry>(&glGetBufferPointervOES)},
      {"glTexImage3DOES", reinterpret_cast<Entry>(&glTexImage3DOES)},
      {"glTexSubImage3DOES", reinterpret_cast<Entry>(&glTexSubImage3DOES)},
      {"glCopyTexSubImage3DOES", reinterpret_cast<Entry>(&glCopyTexSubImage3DOES)},
      {"glCompressedTexImage3DOES", reinterpret_cast<Entry>(&glCompressedTexImage3DOES)},
      {"glCompressedTexSubImage3DOES", reinterpret_cast<Entry>(&glCompressedTexSubImage3DOES)},
      {"glFramebufferTexture3DOES", reinterpret_cast<Entry>(&glFramebufferTexture3DOES)},
      {"glSetBinaryShaderCallbackQZ", reinterpret_cast<Entry>(&glSetBinaryShaderCallbackQZ)},
      {"glTestCooperativeLevel", reinterpret_cast<Entry>(&glTestCooperativeLevel)},
      {"glDeviceReset", reinterpret_cast<Entry>(&glDeviceReset)},
  };
  if (name == nullptr) {
    return nullptr;
  }
  for (const auto& offered : kOffered) {
    if (std::strcmp(name, offered.name) == 0) {
      return offered.entry;
    }
  }
  // Null alone reports an unknown name; no EGL error is recorded.
  return nullptr;
}

// OpenGL ES is the one client API, bound from the start.
EGLBoolean EGLAPIENTRY eglBindAPI(EGLenum api) {
  if (api != EGL_OPENGL_ES_API) {
    RecordEGLError(EGL_BAD_PARAMETER, __LINE__);
    return EGL_FALSE;
  }
  return EGL_TRUE;
}

// Window surfaces are never bound as textures.
EGLBoolean EGLAPIENTRY eglBindTexImage(EGLDisplay, EGLSurface, EGLint) {
  return Unsupported(EGLBoolean{EGL_FALSE}, EGL_BAD_SURFACE, __LINE__);
}

// eglBindTexImage refuses every surface, so there is no binding to release.
EGLBoolean EGLAPIENTRY eglReleaseTexImage(EGLDisplay, EGLSurface, EGLint) {
  return Unsupported(EGLBoolean{EGL_FALSE}, EGL_BAD_SURFACE, __LINE__);
}

// Fails before the surface is presented or read, so its contents are not affected.
EGLBoolean EGLAPIENTRY eglCopyBuffers(EGLDisplay, EGLSurface, EGLNativePixmapType) {
  return Unsupported(EGLBoolean{EGL_FALSE}, EGL_BAD_NATIVE_PIXMAP, __LINE__);
}

// No configuration offers pbuffer or pixmap surfaces.
EGLSurface EGLAPIENTRY eglCreatePbufferSurface(EGLDisplay, EGLConfig, const EGLint*) {
  return Unsupported(EGLSurface{EGL_NO_SURFACE}, EGL_BAD_MATCH, __LINE__);
}

// Gives EGL_BAD_PARAMETER, unlike the two neighbouring creators, because no client buffer type is
// accepted here.
EGLSurface EGLAPIENTRY eglCreatePbufferFromClientBuffer(EGLDisplay, EGLenum, EGLClientBuffer,
                                                        EGLConfig, const EGLint*) {
  return Unsupported(EGLSurface{EGL_NO_SURFACE}, EGL_BAD_PARAMETER, __LINE__);
}

// Same answer as for a pbuffer, given without a look at the pixmap or the configuration.
EGLSurface EGLAPIENTRY eglCreatePixmapSurface(EGLDisplay, EGLConfig, EGLNativePixmapType,
                                              const EGLint*) {
  return Unsupported(EGLSurface{EGL_NO_SURFACE}, EGL_BAD_MATCH, __LINE__);
}

// Lets go of the calling thread's current context, if it has one.
EGLBoolean EGLAPIENTRY eglReleaseThread(void) {
  Context* current = CurrentContext();
  // The current context may belong to another thread, and the owner test keeps this call from
  // releasing it. The thread then has nothing to let go of, which is a success. Owner has to hold
  // a kernel thread id, as it is compared with gettid.
  if (current != nullptr && current->Owner() == gettid()) {
    current->ReleaseCurrent();
  }
  return EGL_TRUE;
}

// Surface attributes keep their values.
EGLBoolean EGLAPIENTRY eglSurfaceAttrib(EGLDisplay, EGLSurface, EGLint, EGLint) {
  // The attribute is not examined, so even setting one to the value it already has fails.
  return Unsupported(EGLBoolean{EGL_FALSE}, EGL_BAD_MATCH, __LINE__);
}

}  // extern "C"
