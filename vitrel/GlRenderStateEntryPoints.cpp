// The gl entry points that record render state and answer state queries.
#include "EntryFrame.h"
#include "StateQuery.h"

using vitrel::Device;
using vitrel::OnCurrentDevice;
using vitrel::RenderState;
using vitrel::StateQuery;

namespace {

// Runs a validating setter of the record and keeps its error.
template <class Setter>
void Record(int line, Setter setter) {
  // The caller passes its own line because __LINE__ written here would name this helper instead of
  // the entry point. The setter runs first, and the GL error code it returns goes straight to
  // RecordIfError.
  OnCurrentDevice([&](Device& device) { device.RecordIfError(setter(device.State()), line); });
}

// Counterpart of Record for setters with nothing to report: whatever the setter returns is
// dropped, so a setter that can refuse its arguments has to go through Record instead.
template <class Setter>
void Store(Setter setter) {
  OnCurrentDevice([&](Device& device) { setter(device.State()); });
}

// Queries into a bounded scratch array first, so that an unknown name
// writes nothing and a missing destination is refused.
template <class Value, class Query>
void Answer(GLenum name, Value* params, int line, Query query) {
  // The query must return either a negative count, meaning an unknown name, or the number of
  // values it wrote, which may not exceed StateQuery::kMaxValues because values has no more room.
  // Value is deduced from params, so the scratch array has the client's own type and the final
  // copy converts nothing.
  OnCurrentDevice([&](Device& device) {
    Value values[StateQuery::kMaxValues];
    const int count = query(StateQuery(device), name, values);
    // The name is judged before the destination: an unknown name with a null params records
    // GL_INVALID_ENUM, and GL_INVALID_VALUE is left for a known name with nowhere to write.
    if (count < 0) {
      device.RecordGLError(GL_INVALID_ENUM, line);
      return;
    }
    if (params == nullptr) {
      device.RecordGLError(GL_INVALID_VALUE, line);
      return;
    }
    // Only count elements reach the client, so its buffer needs room for the values of that name,
    // not for kMaxValues. A count of 0 writes nothing.
    for (int i = 0; i < count; ++i) {
      params[i] = values[i];
    }
  });
}

}  // namespace

extern "C" {

void GL_APIENTRY glEnable(GLenum capability) {
  Record(__LINE__, [=](RenderState& state) { return state.SetCapability(capability, true); });
}

void GL_APIENTRY glDisable(GLenum capability) {
  Record(__LINE__, [=](RenderState& state) { return state.SetCapability(capability, false); });
}

GLboolean GL_APIENTRY glIsEnabled(GLenum capability) {
  return OnCurrentDevice(GLboolean{GL_FALSE}, [=](Device& device) {
    // Starts as false so that the call still has a defined answer, GL_FALSE, when IsEnabled
    // reports an error without writing a result.
    bool enabled = false;
    device.RecordIfError(device.State().IsEnabled(capability, &enabled), __LINE__);
    return enabled ? GLboolean{GL_TRUE} : GLboolean{GL_FALSE};
  });
}

void GL_APIENTRY glBlendFunc(GLenum source, GLenum destination) {
  // One pair serves colour and alpha alike: (GL_SRC_ALPHA, GL_ONE) is stored as GL_SRC_ALPHA,
  // GL_ONE, GL_SRC_ALPHA, GL_ONE. All four factors are replaced, including any set earlier by
  // glBlendFuncSeparate.
  Record(__LINE__, [=](RenderState& state) {
    return state.SetBlendFunc(source, destination, source, destination);
  });
}

void GL_APIENTRY glBlendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha,
                                     GLenum dstAlpha) {
  Record(__LINE__, [=](RenderState& state) {
    return state.SetBlendFunc(srcRgb, dstRgb, srcAlpha, dstAlpha);
  });
}

void GL_APIENTRY glBlendEquation(GLenum mode) {
  // The same mode is given for RGB and alpha, so this overwrites both halves of an earlier
  // glBlendEquationSeparate.
  Record(__LINE__, [=](RenderState& state) { return state.SetBlendEquation(mode, mode); });
}

void GL_APIENTRY glBlendEquationSeparate(GLenum rgb, GLenum alpha) {
  Record(__LINE__, [=](RenderState& state) { return state.SetBlendEquation(rgb, alpha); });
}

void GL_APIENTRY glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  Store([=](RenderState& state) { state.SetBlendColour(red, green, blue, alpha); });
}

void GL_APIENTRY glDepthFunc(GLenum function) {
  Record(__LINE__, [=](RenderState& state) { return state.SetDepthFunc(function); });
}

void GL_APIENTRY glDepthMask(GLboolean flag) {
  // The write mask is set through the device and not directly on its RenderState, as in
  // glColorMask. Any nonzero flag counts as true, not just GL_TRUE.
  OnCurrentDevice([=](Device& device) { device.SetDepthMask(flag != 0); });
}

void GL_APIENTRY glDepthRangef(GLfloat nearValue, GLfloat farValue) {
  // The range has to be stored before ApplyViewport runs, or that call would work with the
  // previous range. glViewport ends in the same call, so a change to ApplyViewport affects both
  // entry points.
  OnCurrentDevice([=](Device& device) {
    device.State().SetDepthRange(nearValue, farValue);
    device.ApplyViewport();
  });
}

void GL_APIENTRY glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  Store([=](RenderState& state) { state.SetClearColour(red, green, blue, alpha); });
}

void GL_APIENTRY glClearDepthf(GLfloat depth) {
  Store([=](RenderState& state) { state.SetClearDepth(depth); });
}

void GL_APIENTRY glClearStencil(GLint value) {
  // Written straight to the field, with no setter in between: a negative or large value is neither
  // refused nor masked at this point.
  Store([=](RenderState& state) { state.clearStencil = value; });
}

void GL_APIENTRY glStencilFunc(GLenum function, GLint reference, GLuint mask) {
  // Passing GL_FRONT_AND_BACK lets one setter serve both this call and glStencilFuncSeparate, so
  // the two share their validation and differ only in the face.
  Record(__LINE__, [=](RenderState& state) {
    return state.SetStencilFunc(GL_FRONT_AND_BACK, function, reference, mask);
  });
}

void GL_APIENTRY glStencilFuncSeparate(GLenum face, GLenum function, GLint reference,
                                       GLuint mask) {
  Record(__LINE__, [=](RenderState& state) {
    return state.SetStencilFunc(face, function, reference, mask);
  });
}

void GL_APIENTRY glStencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) {
  Record(__LINE__, [=](RenderState& state) {
    return state.SetStencilOp(GL_FRONT_AND_BACK, fail, depthFail, depthPass);
  });
}

void GL_APIENTRY glStencilOpSeparate(GLenum face, GLenum fail, GLenum depthFail,
                                     GLenum depthPass) {
  Record(__LINE__, [=](RenderState& state) {
    return state.SetStencilOp(face, fail, depthFail, depthPass);
  });
}

void GL_APIENTRY glStencilMask(GLuint mask) {
  // Any mask is a legal bit pattern, yet this goes through Record because the shared setter also
  // takes a face and returns an error code.
  Record(__LINE__, [=](RenderState& state) { return state.SetStencilMask(GL_FRONT_AND_BACK, mask); });
}

void GL_APIENTRY glStencilMaskSeparate(GLenum face, GLuint mask) {
  Record(__LINE__, [=](RenderState& state) { return state.SetStencilMask(face, mask); });
}

void GL_APIENTRY glCullFace(GLenum mode) {
  Record(__LINE__, [=](RenderState& state) { return state.SetCullFace(mode); });
}

void GL_APIENTRY glFrontFace(GLenum mode) {
  Record(__LINE__, [=](RenderState& state) { return state.SetFrontFace(mode); });
}

void GL_APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  OnCurrentDevice([=](Device& device) {
    device.SetColourMask(red != 0, green != 0, blue != 0, alpha != 0);
  });
}

void GL_APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  Record(__LINE__, [=](RenderState& state) { return state.SetScissor(x, y, width, height); });
}

void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  // Record does not fit here, since the new viewport must be applied only after it was accepted.
  // On an error the function returns before ApplyViewport, and the device keeps what was applied
  // before.
  OnCurrentDevice([=](Device& device) {
    const GLenum error = device.State().SetViewport(x, y, width, height);
    if (error != GL_NO_ERROR) {
      device.RecordGLError(error, __LINE__);
      return;
    }
    device.ApplyViewport();
  });
}

void GL_APIENTRY glLineWidth(GLfloat width) {
  Record(__LINE__, [=](RenderState& state) { return state.SetLineWidth(width); });
}

void GL_APIENTRY glPolygonOffset(GLfloat factor, GLfloat units) {
  Store([=](RenderState& state) { state.SetPolygonOffset(factor, units); });
}

void GL_APIENTRY glSampleCoverage(GLfloat value, GLboolean invert) {
  Store([=](RenderState& state) { state.SetSampleCoverage(value, invert == 1); });
}

void GL_APIENTRY glHint(GLenum target, GLenum mode) {
  Record(__LINE__, [=](RenderState& state) { return state.SetHint(target, mode); });
}

void GL_APIENTRY glPixelStorei(GLenum name, GLint alignment) {
  // The texture uploads read unpackAlignment from this same state when they are called, so a
  // change affects later uploads and not earlier ones.
  Record(__LINE__, [=](RenderState& state) { return state.SetPixelStore(name, alignment); });
}

void GL_APIENTRY glActiveTexture(GLenum unit) {
  // The unit is an enum such as GL_TEXTURE0 + 2, not the bare index 2; SetActiveTexture receives
  // it unconverted.
  Record(__LINE__, [=](RenderState& state) { return state.SetActiveTexture(unit); });
}

void GL_APIENTRY glGetIntegerv(GLenum name, GLint* params) {
  // The lambda captures nothing and only picks the StateQuery method for the result type. Its
  // values argument is the scratch array of Answer, not the client's params, so a query may write
  // there before it knows that it will succeed.
  Answer(name, params, __LINE__, [](const StateQuery& query, GLenum pname, GLint* values) {
    return query.Integers(pname, values);
  });
}

void GL_APIENTRY glGetFloatv(GLenum name, GLfloat* params) {
  Answer(name, params, __LINE__, [](const StateQuery& query, GLenum pname, GLfloat* values) {
    return query.Floats(pname, values);
  });
}

void GL_APIENTRY glGetBooleanv(GLenum name, GLboolean* params) {
  Answer(name, params, __LINE__, [](const StateQuery& query, GLenum pname, GLboolean* values) {
    return query.Booleans(pname, values);
  });
}

}  // extern "C"
