#pragma once
#include "frontend/GlApi.h"
#include "frontend/RenderStats.h"
#include "frontend/ShaderProgram.h"

#include <string>
#include <vector>

namespace engine {
class ParticleEmitter;
} // namespace engine

namespace frontend {

struct FrameView;

// Every live particle of the frame as a soft round quad facing the camera,
// fogged like the world, blended over it without writing depth. All of
// them go in one instanced draw.
class ParticlePass {
public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    void Draw(const std::vector<const engine::ParticleEmitter*>& emitters, const FrameView& view, RenderStats& stats);

private:
    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    std::vector<float> data_;   // this frame's particles as uploaded, kept to reuse its room
    bool hasDrawn_ = false;     // the driver has built its shader variants for this pass
};

} // namespace frontend
