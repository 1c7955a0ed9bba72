/*
 * Counts the samples that pass the depth test, using a ring of GL queries. Begin and End wrap the
 * counted drawing, and End steps current_ on, so GetResult looks at the entry that the next Begin
 * will reuse. GetResult therefore belongs between an End and the next Begin; a result still unread
 * when its entry is begun again is lost.
 */
#include "dal/Device_OpenGL/DAL_GLSL_OcclusionQuery.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"

#include <algorithm>

DAL_GLSL_OcclusionQuery::DAL_GLSL_OcclusionQuery(DAL_GLSL_Device& device, const char* name, std::uint32_t ringSize)
    : device_(device), name_(name), ringSize_(std::clamp(ringSize, 1u, kMaxRingSize))
{
    device_.GetOcclusionQueries().Add(this);
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return;
    for (std::uint32_t i = 0; i < ringSize_; ++i)
        glGenQueries(1, &entries_[i].query);
}

DAL_GLSL_OcclusionQuery::~DAL_GLSL_OcclusionQuery()
{
    device_.GetOcclusionQueries().Remove(this);
    DAL_GLSL_DeviceWorkScope scope(device_);
    for (Entry& entry : entries_)
    {
        entry.endedBy.Release();
        if (entry.query != 0 && scope.HasContext())
            glDeleteQueries(1, &entry.query);
    }
}

void DAL_GLSL_OcclusionQuery::Begin(DAL_Commandbuffer*)
{
    if (active_)
        return;
    Entry& entry = entries_[current_];
    entry.endedBy.Release();
    glBeginQuery(GL_SAMPLES_PASSED, entry.query);
    active_ = true;
}

void DAL_GLSL_OcclusionQuery::End(DAL_Commandbuffer* commandbuffer, std::uint32_t divisor)
{
    if (!active_)
        return;
    glEndQuery(GL_SAMPLES_PASSED);
    Entry& entry = entries_[current_];
    entry.endedBy.Assign(commandbuffer);
    entry.divisor = std::max(divisor, 1u);
    active_ = false;
    // With a ring of 3, the query ended in slot 0 is looked at again after two more Ends.
    current_ = (current_ + 1) % ringSize_;
}

std::uint32_t DAL_GLSL_OcclusionQuery::GetResult()
{
    if (active_)
        return kNoResult;
    Entry& entry = entries_[current_];
    // A divisor of 0 marks an entry that was never ended or has already been read; End stores at
    // least 1.
    if (entry.divisor == 0)
        return lastResult_;
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return lastResult_;
    // Waiting on an unfinished query would stall the caller: it is read on a
    // later call instead.
    GLuint available = GL_FALSE;
    glGetQueryObjectuiv(entry.query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available == GL_FALSE)
        return lastResult_;
    GLuint samples = kNoResult;
    glGetQueryObjectuiv(entry.query, GL_QUERY_RESULT, &samples);
    // 400 samples with a divisor of 4 give 100 pixels; kNoResult passes through undivided so it
    // stays recognisable.
    lastResult_ = samples != kNoResult ? samples / entry.divisor : kNoResult;
    entry.endedBy.Release();
    entry.divisor = 0;
    return lastResult_;
}
