#pragma once
#include "frontend/GlApi.h"

#include <string>
#include <unordered_map>

namespace frontend {

// A linked vertex + fragment program. Sources are written to the OpenGL ES
// 3.0 subset without a #version line; the header for the running platform
// (desktop GL 3.3 core or ES 3.0) is put in front when compiling.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // The line(s) put before every shader source on this platform.
    static std::string VersionHeader(bool isFragment);

    bool Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
    void Use() const { glUseProgram(program_); }
    GLuint Id() const { return program_; }
    // Deletes the program (and the driver's compiled variants of it); Build makes it again.
    void Free();
    // -1 when the uniform is not used by the program; looked up once per name.
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace frontend
