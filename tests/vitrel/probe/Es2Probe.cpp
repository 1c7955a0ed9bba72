// A small OpenGL ES 2.0 client for the tests: it loads the system's EGL and
// GLES libraries by their sonames at run time, as programs that try
// renderers do, draws one scene on an X11 window of the display DISPLAY
// names, and prints what the client learns ("probe: ..." lines). The test
// that starts it points LD_LIBRARY_PATH at a build of the library.
//
//   vitrel_es2_probe split-arrays          positions and colours one after
//                                          the other in one buffer
//   vitrel_es2_probe framebuffer-viewport  a pass into a framebuffer object
//                                          larger than the window, then the
//                                          window, each with its viewport
//   vitrel_es2_probe reload                loads and unloads the libraries
//                                          four times, then ends by SIGTERM
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Window size in pixels. FramebufferViewport also goes back to it for the viewport after its pass
// of 1024 x 1024.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Frames for each run of a drawing loop: SplitArrays runs its loop twice and so swaps 60 times,
// FramebufferViewport 30 times.
constexpr int kFrames = 30;

// The entry points the scenes call, from the two libraries.
struct Api {
  // Handles from dlopen, null until Load sets them. The function pointers below have no initial
  // value: they may be called only after Load returned true, and no longer once Unload has closed
  // the handles.
  void* egl = nullptr;
  void* gles = nullptr;
  PFNEGLGETDISPLAYPROC eglGetDisplay;
  PFNEGLINITIALIZEPROC eglInitialize;
  PFNEGLCHOOSECONFIGPROC eglChooseConfig;
  PFNEGLCREATEWINDOWSURFACEPROC eglCreateWindowSurface;
  PFNEGLCREATECONTEXTPROC eglCreateContext;
  PFNEGLMAKECURRENTPROC eglMakeCurrent;
  PFNEGLSWAPBUFFERSPROC eglSwapBuffers;
  PFNEGLDESTROYCONTEXTPROC eglDestroyContext;
  PFNEGLDESTROYSURFACEPROC eglDestroySurface;
  PFNEGLTERMINATEPROC eglTerminate;
  PFNGLGETERRORPROC glGetError;
  PFNGLCREATESHADERPROC glCreateShader;
  PFNGLSHADERSOURCEPROC glShaderSource;
  PFNGLCOMPILESHADERPROC glCompileShader;
  PFNGLCREATEPROGRAMPROC glCreateProgram;
  PFNGLATTACHSHADERPROC glAttachShader;
  PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation;
  PFNGLLINKPROGRAMPROC glLinkProgram;
  PFNGLGETPROGRAMIVPROC glGetProgramiv;
  PFNGLUSEPROGRAMPROC glUseProgram;
  PFNGLGENBUFFERSPROC glGenBuffers;
  PFNGLBINDBUFFERPROC glBindBuffer;
  PFNGLBUFFERDATAPROC glBufferData;
  PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer;
  PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray;
  PFNGLVIEWPORTPROC glViewport;
  PFNGLCLEARPROC glClear;
  PFNGLDRAWARRAYSPROC glDrawArrays;
  PFNGLGENTEXTURESPROC glGenTextures;
  PFNGLBINDTEXTUREPROC glBindTexture;
  PFNGLTEXIMAGE2DPROC glTexImage2D;
  PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D;
  PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus;
};

// Function is deduced from the member passed in, so the untyped address from dlsym is cast to
// exactly that member's type. A name not found is added to missing with a space before it. Load
// ignores the returned bool and looks at missing instead.
template <class Function>
bool Resolve(void* library, const char* name, Function* function, std::string* missing) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  if (*function == nullptr) {
    *missing += std::string(" ") + name;
  }
  return *function != nullptr;
}

// True only when both libraries opened and every pointer in Api was found. An entry point added to
// Api needs its own Resolve line here, or it stays uninitialised.
bool Load(Api* api) {
  // A name without a slash makes the loader search its library path, LD_LIBRARY_PATH included.
  // RTLD_NOW resolves undefined functions at once, so a broken build fails here and not in the
  // middle of a scene. RTLD_LOCAL keeps the symbols out of the global scope, so they are reached
  // through the handle.
  api->egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  api->gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
  if (api->egl == nullptr || api->gles == nullptr) {
    std::fprintf(stderr, "probe: cannot load the libraries: %s\n", dlerror());
    return false;
  }
  std::string missing;
  void* e = api->egl;
  void* g = api->gles;
  Resolve(e, "eglGetDisplay", &api->eglGetDisplay, &missing);
  Resolve(e, "eglInitialize", &api->eglInitialize, &missing);
  Resolve(e, "eglChooseConfig", &api->eglChooseConfig, &missing);
  Resolve(e, "eglCreateWindowSurface", &api->eglCreateWindowSurface, &missing);
  Resolve(e, "eglCreateContext", &api->eglCreateContext, &missing);
  Resolve(e, "eglMakeCurrent", &api->eglMakeCurrent, &missing);
  Resolve(e, "eglSwapBuffers", &api->eglSwapBuffers, &missing);
  Resolve(e, "eglDestroyContext", &api->eglDestroyContext, &missing);
  Resolve(e, "eglDestroySurface", &api->eglDestroySurface, &missing);
  Resolve(e, "eglTerminate", &api->eglTerminate, &missing);
  Resolve(g, "glGetError", &api->glGetError, &missing);
  Resolve(g, "glCreateShader", &api->glCreateShader, &missing);
  Resolve(g, "glShaderSource", &api->glShaderSource, &missing);
  Resolve(g, "glCompileShader", &api->glCompileShader, &missing);
  Resolve(g, "glCreateProgram", &api->glCreateProgram, &missing);
  Resolve(g, "glAttachShader", &api->glAttachShader, &missing);
  Resolve(g, "glBindAttribLocation", &api->glBindAttribLocation, &missing);
  Resolve(g, "glLinkProgram", &api->glLinkProgram, &missing);
  Resolve(g, "glGetProgramiv", &api->glGetProgramiv, &missing);
  Resolve(g, "glUseProgram", &api->glUseProgram, &missing);
  Resolve(g, "glGenBuffers", &api->glGenBuffers, &missing);
  Resolve(g, "glBindBuffer", &api->glBindBuffer, &missing);
  Resolve(g, "glBufferData", &api->glBufferData, &missing);
  Resolve(g, "glVertexAttribPointer", &api->glVertexAttribPointer, &missing);
  Resolve(g, "glEnableVertexAttribArray", &api->glEnableVertexAttribArray, &missing);
  Resolve(g, "glViewport", &api->glViewport, &missing);
  Resolve(g, "glClear", &api->glClear, &missing);
  Resolve(g, "glDrawArrays", &api->glDrawArrays, &missing);
  Resolve(g, "glGenTextures", &api->glGenTextures, &missing);
  Resolve(g, "glBindTexture", &api->glBindTexture, &missing);
  Resolve(g, "glTexImage2D", &api->glTexImage2D, &missing);
  Resolve(g, "glGenFramebuffers", &api->glGenFramebuffers, &missing);
  Resolve(g, "glBindFramebuffer", &api->glBindFramebuffer, &missing);
  Resolve(g, "glFramebufferTexture2D", &api->glFramebufferTexture2D, &missing);
  Resolve(g, "glGenRenderbuffers", &api->glGenRenderbuffers, &missing);
  Resolve(g, "glBindRenderbuffer", &api->glBindRenderbuffer, &missing);
  Resolve(g, "glRenderbufferStorage", &api->glRenderbufferStorage, &missing);
  Resolve(g, "glFramebufferRenderbuffer", &api->glFramebufferRenderbuffer, &missing);
  Resolve(g, "glCheckFramebufferStatus", &api->glCheckFramebufferStatus, &missing);
  // Checked once after all lookups, so a single run names every missing entry point and not just
  // the first.
  if (!missing.empty()) {
    std::fprintf(stderr, "probe: entry points missing:%s\n", missing.c_str());
    return false;
  }
  return true;
}

// Call this after End, which still calls through the pointers. Both handles must be open.
void Unload(Api* api) {
  dlclose(api->gles);
  dlclose(api->egl);
}

// An X11 window with a current ES 2.0 context on it.
struct Session {
  // Begin fills these from top to bottom, and End gives them back from the context up to the
  // connection.
  Display* x = nullptr;
  Window window = 0;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

// Each step needs the one before it: connection, window, EGL display, configuration, surface,
// context. A step that fails prints its reason to stderr and returns false.
bool Begin(const Api& api, Session* session) {
  // With a null name Xlib takes the display from the DISPLAY variable.
  session->x = XOpenDisplay(nullptr);
  if (session->x == nullptr) {
    std::fprintf(stderr, "probe: no X display\n");
    return false;
  }
  session->window = XCreateSimpleWindow(session->x, DefaultRootWindow(session->x), 0, 0, kWidth,
                                        kHeight, 0, 0, 0);
  XMapWindow(session->x, session->window);
  // Xlib buffers its requests. XSync sends them and waits until the server has handled them, so
  // the window exists there before EGL is given its id. False keeps events in the queue.
  XSync(session->x, False);
  // EGL works on this same X connection, so it has to stay open until End has called eglTerminate.
  session->display = api.eglGetDisplay(session->x);
  // A depth of 16 asks for at least 16 bits. The surface type is not named because EGL's default
  // already asks for window support.
  const EGLint attributes[] = {EGL_DEPTH_SIZE, 16, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                               EGL_NONE};
  // Without this attribute EGL would create an ES 1.x context.
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The order matters, as a configuration can be chosen only on an initialised display.
  // eglChooseConfig also returns EGL_TRUE when nothing matches, hence the test of count, which the
  // array size of 1 limits to 0 or 1.
  if (api.eglInitialize(session->display, nullptr, nullptr) != EGL_TRUE ||
      api.eglChooseConfig(session->display, attributes, &config, 1, &count) != EGL_TRUE ||
      count != 1) {
    std::fprintf(stderr, "probe: no EGL configuration\n");
    return false;
  }
  session->surface = api.eglCreateWindowSurface(session->display, config,
                                                EGLNativeWindowType(session->window), nullptr);
  session->context =
      api.eglCreateContext(session->display, config, EGL_NO_CONTEXT, contextAttributes);
  // One surface serves for drawing and reading. The context becomes current on the calling thread,
  // so the scene has to make its GL calls there too.
  if (api.eglMakeCurrent(session->display, session->surface, session->surface, session->context) !=
      EGL_TRUE) {
    std::fprintf(stderr, "probe: no current context\n");
    return false;
  }
  return true;
}

// The context is released first, since EGL puts off destroying a context or surface that is still
// current. The window outlives its surface, and the connection closes last because the EGL display
// was made from it.
void End(const Api& api, const Session& session) {
  api.eglMakeCurrent(session.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  api.eglDestroyContext(session.display, session.context);
  api.eglDestroySurface(session.display, session.surface);
  api.eglTerminate(session.display);
  XDestroyWindow(session.x, session.window);
  XCloseDisplay(session.x);
}

// Colours the triangle's vertices: position at location 0, colour at 1.
GLuint ColourProgram(const Api& api) {
  // Positions pass through unchanged, so the buffer holds clip space coordinates and the scenes
  // set no uniforms.
  const char* vertex =
      "attribute vec4 position;\n"
      "attribute vec4 colour;\n"
      "varying vec4 tint;\n"
      "void main() {\n"
      "  tint = colour;\n"
      "  gl_Position = position;\n"
      "}\n";
  const char* fragment =
      "precision mediump float;\n"
      "varying vec4 tint;\n"
      "void main() {\n"
      "  gl_FragColor = tint;\n"
      "}\n";
  const GLuint program = api.glCreateProgram();
  const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  const char* sources[] = {vertex, fragment};
  for (int i = 0; i < 2; ++i) {
    const GLuint shader = api.glCreateShader(types[i]);
    api.glShaderSource(shader, 1, &sources[i], nullptr);
    api.glCompileShader(shader);
    api.glAttachShader(program, shader);
  }
  // Bindings take effect at the next link, so they must come before glLinkProgram. The numbers 0
  // and 1 have to match the attribute indices in BufferTriangle.
  api.glBindAttribLocation(program, 0, "position");
  api.glBindAttribLocation(program, 1, "colour");
  api.glLinkProgram(program);
  GLint linked = 0;
  // A shader that did not compile makes the link fail as well, so this one value reports on both
  // shaders and the link.
  api.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  std::printf("probe: program linked %d\n", linked);
  api.glUseProgram(program);
  return program;
}

// Three positions (36 bytes) and, padding bytes after them, three colours,
// all in one buffer read with stride 0.
void BufferTriangle(const Api& api, size_t padding) {
  const float positions[9] = {-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  const float colours[12] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                             0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
  // 36 bytes of positions, the padding and 48 bytes of colours: 84 bytes with no padding, 4180
  // with 4096.
  std::vector<unsigned char> bytes(sizeof positions + padding + sizeof colours, 0);
  std::memcpy(bytes.data(), positions, sizeof positions);
  std::memcpy(bytes.data() + sizeof positions + padding, colours, sizeof colours);
  GLuint buffer = 0;
  api.glGenBuffers(1, &buffer);
  api.glBindBuffer(GL_ARRAY_BUFFER, buffer);
  api.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
  // Each attribute remembers the buffer bound at this call, so the buffer is bound first, and the
  // last argument is an offset into it. Stride 0 means tightly packed: 12 bytes for a position, 16
  // for a colour. With a padding of 4096 the colours start at byte 4132.
  api.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  api.glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0,
                            reinterpret_cast<const void*>(sizeof positions + padding));
  api.glEnableVertexAttribArray(0);
  api.glEnableVertexAttribArray(1);
}

// Frames drawn; the first GL error the client met, or 0.
GLenum SplitArrays(const Api& api, const Session& session) {
  ColourProgram(api);
  GLenum first = GL_NO_ERROR;
  // The second round makes a new buffer and points both attributes at it, while the program stays
  // in use.
  for (const size_t padding : {size_t(0), size_t(4096)}) {
    BufferTriangle(api, padding);
    for (int frame = 0; frame < kFrames; ++frame) {
      api.glClear(GL_COLOR_BUFFER_BIT);
      api.glDrawArrays(GL_TRIANGLES, 0, 3);
      // glGetError also clears the error it returns. The first value other than GL_NO_ERROR is
      // kept, and the first frame's call can report an error left by the setup above.
      const GLenum error = api.glGetError();
      first = first != GL_NO_ERROR ? first : error;
      api.eglSwapBuffers(session.display, session.surface);
    }
  }
  return first;
}

// A shadow pass: a colour texture and a depth renderbuffer of 1024 x 1024,
// larger than the window, then the window.
GLenum FramebufferViewport(const Api& api, const Session& session) {
  ColourProgram(api);
  // The same triangle serves both passes, because the viewport scales its clip space coordinates
  // to each target.
  BufferTriangle(api, 0);
  GLuint texture = 0;
  GLuint depth = 0;
  GLuint framebuffer = 0;
  api.glGenTextures(1, &texture);
  api.glBindTexture(GL_TEXTURE_2D, texture);
  // Null pixels reserve storage without filling it; the pass clears it before drawing.
  api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  api.glGenRenderbuffers(1, &depth);
  api.glBindRenderbuffer(GL_RENDERBUFFER, depth);
  api.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 1024, 1024);
  api.glGenFramebuffers(1, &framebuffer);
  api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // A complete framebuffer prints 0x8CD5. Any other status is only printed, and the frames are
  // still drawn.
  std::printf("probe: framebuffer status 0x%04X\n", api.glCheckFramebufferStatus(GL_FRAMEBUFFER));
  GLenum first = GL_NO_ERROR;
  for (int frame = 0; frame < kFrames; ++frame) {
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport belongs to the context and not to the framebuffer, so binding another target
    // leaves it as it was. Each pass therefore sets its own, in every frame.
    api.glViewport(0, 0, 1024, 1024);
    api.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    api.glDrawArrays(GL_TRIANGLES, 0, 3);
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.glViewport(0, 0, kWidth, kHeight);
    api.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    api.glDrawArrays(GL_TRIANGLES, 0, 3);
    const GLenum error = api.glGetError();
    first = first != GL_NO_ERROR ? first : error;
    api.eglSwapBuffers(session.display, session.surface);
  }
  return first;
}

// One scene on a window, between loading and unloading the libraries.
int RunScene(GLenum (*scene)(const Api&, const Session&)) {
  Api api;
  Session session;
  // Begin calls through the loaded pointers, so it runs only if Load succeeded.
  if (!Load(&api) || !Begin(api, &session)) {
    return 1;
  }
  const GLenum error = scene(api, session);
  // A GL error does not change the exit status, which is 0 once the scene has run. This line
  // carries it: 0x0000 for none, 0x0502 for GL_INVALID_OPERATION.
  std::printf("probe: first GL error 0x%04X\n", error);
  End(api, session);
  Unload(&api);
  return 0;
}

// Loads and unloads the libraries as a program that tries renderers does,
// then ends as a terminal's window closing ends it.
int Reload() {
  // Every round starts with a fresh Api and Session, so the pointers are looked up again and a new
  // X connection is opened.
  for (int load = 0; load < 4; ++load) {
    Api api;
    Session session;
    if (!Load(&api) || !Begin(api, &session)) {
      return 1;
    }
    api.eglSwapBuffers(session.display, session.surface);
    End(api, session);
    Unload(&api);
  }
  std::printf("probe: loaded 4 times\n");
  // The default action of SIGTERM ends the process without flushing stdio, so the line above could
  // be lost when stdout is a pipe or a file.
  std::fflush(stdout);
  // Raised after the last Unload. The return below is reached only if the signal is handled,
  // ignored or blocked.
  std::raise(SIGTERM);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scene = argc > 1 ? argv[1] : "";
  if (scene == "split-arrays") {
    return RunScene(&SplitArrays);
  }
  if (scene == "framebuffer-viewport") {
    return RunScene(&FramebufferViewport);
  }
  if (scene == "reload") {
    return Reload();
  }
  // No argument, or an unknown one, ends here with status 2, distinct from the 1 for a failed Load
  // or Begin.
  std::fprintf(stderr, "usage: vitrel_es2_probe split-arrays|framebuffer-viewport|reload\n");
  return 2;
}
