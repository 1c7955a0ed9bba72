/*
 * Times compiling and linking one shader pair on two ES 2.0 implementations, the library linked in
 * and the system's Mesa, through one shared loop. Each benchmark function makes a context current,
 * then hands CompileLinkLoop a table of entry points, and the loop makes its GL calls through that
 * table, so both sides do the same work. The context has to be current on the calling thread
 * before the loop starts and stay so until it ends. A side whose context cannot be made reports
 * that and skips its run.
 */
#include "GlHeaders.h"
#include "platform/NativeWindowRegistry.h"

#include <EGL/eglext.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

namespace
{
// The ES 2.0 calls a compile and link takes, from one implementation.
struct CompileCalls
{
    // Both contexts fill this table by position, so the order here must match the lists in
    // VitrelContext::Calls and MesaContext::LoadCalls. compileShader, deleteShader, linkProgram
    // and deleteProgram share one signature, so two of them swapped would still compile.
    PFNGLCREATESHADERPROC createShader;
    PFNGLSHADERSOURCEPROC shaderSource;
    PFNGLCOMPILESHADERPROC compileShader;
    PFNGLGETSHADERIVPROC getShaderiv;
    PFNGLDELETESHADERPROC deleteShader;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLATTACHSHADERPROC attachShader;
    PFNGLLINKPROGRAMPROC linkProgram;
    PFNGLGETPROGRAMIVPROC getProgramiv;
    PFNGLDELETEPROGRAMPROC deleteProgram;
};

// A lit vertex and fragment shader as ES 2.0 programs write them: es2gears'
// shape, with a texture and a fog term.
const char kVertexShader[] = "attribute vec3 position;\n"
                             "attribute vec3 normal;\n"
                             "attribute vec2 uv;\n"
                             "uniform mat4 modelViewProjection;\n"
                             "uniform mat4 normalMatrix;\n"
                             "uniform vec4 lightPosition;\n"
                             "uniform vec4 materialColour;\n"
                             "varying vec4 colour;\n"
                             "varying vec2 texUV;\n"
                             "varying float fog;\n"
                             "void main() {\n"
                             "  vec3 n = normalize(vec3(normalMatrix * vec4(normal, 1.0)));\n"
                             "  float diffuse = max(dot(n, normalize(lightPosition.xyz)), 0.0);\n"
                             "  colour = vec4(materialColour.rgb * (0.2 + 0.8 * diffuse), 1.0);\n"
                             "  texUV = uv;\n"
                             "  gl_Position = modelViewProjection * vec4(position, 1.0);\n"
                             "  fog = clamp(gl_Position.z / 50.0, 0.0, 1.0);\n"
                             "}\n";
// ES 2.0 gives fragment shaders no default float precision, hence the first line. The three
// varyings must keep the names and types the vertex shader declares, or the link fails.
const char kFragmentShader[] = "precision mediump float;\n"
                               "uniform sampler2D tex;\n"
                               "uniform vec4 fogColour;\n"
                               "varying vec4 colour;\n"
                               "varying vec2 texUV;\n"
                               "varying float fog;\n"
                               "void main() {\n"
                               "  vec4 texel = texture2D(tex, texUV);\n"
                               "  gl_FragColor = mix(colour * texel, fogColour, fog);\n"
                               "}\n";

// CPU time of every thread of the process (the compile threads of
// either implementation included), in seconds.
double ProcessCpuSeconds()
{
    // Seconds and nanoseconds are joined into one number: 2 s and 500000000 ns give 2.5.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs one full compile and link and leaves no GL objects behind. Compile results are not queried:
// a shader that failed to compile makes the link fail, so the link status covers both stages.
bool CompileAndLink(const CompileCalls& gl, const std::string& vertex, const std::string& fragment)
{
    const GLuint program = gl.createProgram();
    // The pairs hold pointers, so the two source strings are not copied inside the timed work.
    for (const auto& [type, source] :
         {std::pair{GLenum{GL_VERTEX_SHADER}, &vertex}, std::pair{GLenum{GL_FRAGMENT_SHADER}, &fragment}})
    {
        const GLuint shader = gl.createShader(type);
        const char* text = source->c_str();
        // The null length array tells GL that the text ends at its terminating zero.
        gl.shaderSource(shader, 1, &text, nullptr);
        gl.compileShader(shader);
        gl.attachShader(program, shader);
        // An attached shader is only marked for deletion here; it lives on until the program that
        // holds it is deleted below, so the link still finds it.
        gl.deleteShader(shader);
    }
    gl.linkProgram(program);
    // Starts at 0 so that a query that writes nothing counts as a failed link.
    GLint linked = 0;
    // The status cannot be given before the link has finished, so work an implementation moved to
    // other threads falls within the measured time.
    gl.getProgramiv(program, GL_LINK_STATUS, &linked);
    gl.deleteProgram(program);
    return linked == 1;
}

// Compiles and links the pair once an iteration, each time with a new
// comment in front, so that no cache of compiled texts answers.
void CompileLinkLoop(benchmark::State& state, const CompileCalls& gl)
{
    // Taken after the caller has built its context, so the setup stays out of cpu_ms.
    const double cpuStart = ProcessCpuSeconds();
    long serial = 0;
    for (auto _ : state)
    {
        // Iteration 3 puts the line "// 3" before both shaders, which changes the text but not the
        // program it describes.
        const std::string stamp = "// " + std::to_string(++serial) + "\n";
        if (!CompileAndLink(gl, stamp + kVertexShader, stamp + kFragmentShader))
        {
            // After an error the loop must be left by hand; the return also leaves cpu_ms unset
            // for the failed run.
            state.SkipWithError("the program did not link");
            return;
        }
    }
    // kAvgIterations divides the total by the iteration count: 0.6 s of CPU time over 200
    // iterations is reported as 3 ms. Unlike the wall time, it adds up the work of all threads.
    state.counters["cpu_ms"] =
        benchmark::Counter((ProcessCpuSeconds() - cpuStart) * 1e3, benchmark::Counter::kAvgIterations);
}

// This library, linked in, on the Direct3D 9 stand-in with a window of
// its own and no window system.
class VitrelContext
{
public:
    // The same value has to be registered, passed to eglCreateWindowSurface and unregistered,
    // since it is what ties the surface to the registry entry.
    static constexpr EGLNativeWindowType kWindow = 0xB5C0;

    // Any early return leaves ready_ false and the remaining handles at their EGL_NO_ values.
    VitrelContext()
    {
        // Registered before the surface is created, because no real window stands behind the
        // handle.
        d3d9::NativeWindowRegistry::Register(kWindow, 256, 256);
        display_ = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(0xB5C1));
        // An empty attribute list sets no demands, so the first config offered is taken; a count
        // other than 1 means there was none.
        const EGLint none[] = {EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (eglInitialize(display_, nullptr, nullptr) != EGL_TRUE ||
            eglChooseConfig(display_, none, &config, 1, &count) != EGL_TRUE || count != 1)
            return;
        surface_ = eglCreateWindowSurface(display_, config, kWindow, nullptr);
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        ready_ = eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    ~VitrelContext()
    {
        // The context is released first, since EGL puts off destroying a context or surface that
        // is still current. The window's entry goes last, after the display that used it.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        eglDestroySurface(display_, surface_);
        eglTerminate(display_);
        d3d9::NativeWindowRegistry::Unregister(kWindow);
    }
    // A copy would tear down the same display and window entry a second time.
    VitrelContext(const VitrelContext&) = delete;
    VitrelContext& operator=(const VitrelContext&) = delete;

    bool Ready() const { return ready_; }
    static CompileCalls Calls()
    {
        return {glCreateShader,  glShaderSource, glCompileShader, glGetShaderiv,  glDeleteShader,
                glCreateProgram, glAttachShader, glLinkProgram,   glGetProgramiv, glDeleteProgram};
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool ready_ = false;
};

// The system's EGL and ES 2.0 libraries, loaded at run time beside this
// library's entry points: Mesa's software rasteriser, with no surface.
class MesaContext
{
public:
    // Works through loading, display, context and entry points in that order, and returns at the
    // first step that fails with ready_ still false.
    MesaContext()
    {
        // Every compile is measured, none answered from the disk cache.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        // RTLD_LOCAL keeps these libraries' symbols out of the global scope, as the program
        // already has EGL and GL functions of the same names linked in.
        egl_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        gles_ = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (egl_ == nullptr || gles_ == nullptr)
            return;
        const auto getProcAddress = Load<PFNEGLGETPROCADDRESSPROC>(egl_, "eglGetProcAddress");
        // An extension function, so it is asked of eglGetProcAddress instead of being looked up as
        // an exported symbol.
        const auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProcAddress("eglGetPlatformDisplayEXT"));
        const auto initialize = Load<PFNEGLINITIALIZEPROC>(egl_, "eglInitialize");
        const auto bindApi = Load<PFNEGLBINDAPIPROC>(egl_, "eglBindAPI");
        const auto createContext = Load<PFNEGLCREATECONTEXTPROC>(egl_, "eglCreateContext");
        const auto makeCurrent = Load<PFNEGLMAKECURRENTPROC>(egl_, "eglMakeCurrent");
        // Kept in a member because the destructor needs it.
        terminate_ = Load<PFNEGLTERMINATEPROC>(egl_, "eglTerminate");
        if (platformDisplay == nullptr || initialize == nullptr || bindApi == nullptr || createContext == nullptr ||
            makeCurrent == nullptr || terminate_ == nullptr)
            return;
        display_ = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // Without this attribute EGL would make an ES 1 context.
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        if (display_ == EGL_NO_DISPLAY || initialize(display_, nullptr, nullptr) != EGL_TRUE ||
            bindApi(EGL_OPENGL_ES_API) != EGL_TRUE)
            return;
        // The null config and the missing surface below rest on EGL extensions; where the driver
        // lacks them these calls fail and ready_ stays false.
        const EGLContext context = createContext(display_, nullptr, EGL_NO_CONTEXT, attributes);
        ready_ = context != EGL_NO_CONTEXT &&
                 makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE && LoadCalls();
    }
    ~MesaContext()
    {
        // Both are unset when the constructor stopped early, and then there is nothing to
        // terminate.
        if (terminate_ != nullptr && display_ != EGL_NO_DISPLAY)
            terminate_(display_);
    }
    MesaContext(const MesaContext&) = delete;
    MesaContext& operator=(const MesaContext&) = delete;

    bool Ready() const { return ready_; }
    const CompileCalls& Calls() const { return calls_; }

private:
    template <class Function>
    static Function Load(void* library, const char* name)
    {
        return reinterpret_cast<Function>(dlsym(library, name));
    }

    // Fills the table from the loaded ES library and succeeds only if all ten symbols were found,
    // so the loop never calls through a null pointer.
    bool LoadCalls()
    {
        calls_ = {Load<PFNGLCREATESHADERPROC>(gles_, "glCreateShader"),
                  Load<PFNGLSHADERSOURCEPROC>(gles_, "glShaderSource"),
                  Load<PFNGLCOMPILESHADERPROC>(gles_, "glCompileShader"),
                  Load<PFNGLGETSHADERIVPROC>(gles_, "glGetShaderiv"),
                  Load<PFNGLDELETESHADERPROC>(gles_, "glDeleteShader"),
                  Load<PFNGLCREATEPROGRAMPROC>(gles_, "glCreateProgram"),
                  Load<PFNGLATTACHSHADERPROC>(gles_, "glAttachShader"),
                  Load<PFNGLLINKPROGRAMPROC>(gles_, "glLinkProgram"),
                  Load<PFNGLGETPROGRAMIVPROC>(gles_, "glGetProgramiv"),
                  Load<PFNGLDELETEPROGRAMPROC>(gles_, "glDeleteProgram")};
        return calls_.createShader != nullptr && calls_.shaderSource != nullptr && calls_.compileShader != nullptr &&
               calls_.getShaderiv != nullptr && calls_.deleteShader != nullptr && calls_.createProgram != nullptr &&
               calls_.attachShader != nullptr && calls_.linkProgram != nullptr && calls_.getProgramiv != nullptr &&
               calls_.deleteProgram != nullptr;
    }

    // Loaded for the process's life: Mesa's driver does not unload cleanly.
    void* egl_ = nullptr;
    void* gles_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    PFNEGLTERMINATEPROC terminate_ = nullptr;
    CompileCalls calls_{};
    bool ready_ = false;
};

void CompileLinkOnVitrel(benchmark::State& state)
{
    // Built anew whenever the benchmark library calls this function, and outside the timed loop.
    VitrelContext context;
    if (!context.Ready())
    {
        state.SkipWithError("no context on the stand-in");
        return;
    }
    CompileLinkLoop(state, VitrelContext::Calls());
}

void CompileLinkOnMesa(benchmark::State& state)
{
    // Static, so the libraries are loaded and the display set up once, however often the function
    // is called to settle on an iteration count. The context stays current on the thread that
    // first got here.
    static MesaContext context;
    if (!context.Ready())
    {
        state.SkipWithError("no Mesa ES 2.0 context without a surface on this machine");
        return;
    }
    CompileLinkLoop(state, context.Calls());
}
} // namespace

// The two names share the part before the "@", which pairs the results, and differ in the
// implementation after it.
BENCHMARK(CompileLinkOnVitrel)->Name("CompileLinkLitTexturedPair@vitrel")->Unit(benchmark::kMillisecond);
BENCHMARK(CompileLinkOnMesa)->Name("CompileLinkLitTexturedPair@Mesa")->Unit(benchmark::kMillisecond);
