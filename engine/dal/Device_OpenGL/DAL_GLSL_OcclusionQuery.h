#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_OcclusionQuery.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>

class DAL_GLSL_Device;

// A ring of sample-count queries: a result is read only once the ring has
// come round to its entry, by when the GPU has usually finished it.
class DAL_GLSL_OcclusionQuery : public DAL_OcclusionQuery
{
public:
    static constexpr std::uint32_t kMaxRingSize = 16;

    // Joins the device's list; the queries exist when GetFirstName is not 0.
    DAL_GLSL_OcclusionQuery(DAL_GLSL_Device& device, const char* name, std::uint32_t ringSize);

    const char* GetName() const override { return name_.CStr(); }
    std::uint32_t GetResult() override;

    // Called by the command buffer that draws the counted geometry.
    void Begin(DAL_Commandbuffer* commandbuffer);
    // The divisor turns samples into pixels: the framebuffer's sample count.
    void End(DAL_Commandbuffer* commandbuffer, std::uint32_t divisor);

    std::uint32_t GetRingSize() const { return ringSize_; }
    GLuint GetFirstName() const { return entries_[0].query; }
    bool IsActive() const { return active_; }
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_OcclusionQuery() override;

private:
    struct Entry
    {
        GLuint query = 0;
        std::uint32_t divisor = 0;
        RefHolder<DAL_Commandbuffer> endedBy;
    };

    DAL_GLSL_Device& device_;
    String name_;
    std::uint32_t ringSize_;
    std::uint32_t current_ = 0;
    std::uint32_t lastResult_ = kNoResult;
    bool active_ = false;
    std::array<Entry, kMaxRingSize> entries_;
};
