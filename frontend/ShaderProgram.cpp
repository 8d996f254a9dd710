/*
 * Compiles and links a vertex and a fragment source into a GL program and remembers its uniform
 * locations. Build replaces the held program only once linking has succeeded, so a failed rebuild
 * leaves the previous program and its locations in use. Locations belong to one linked program,
 * which is why Build and Free empty the map whenever program_ changes. The GL calls need a current
 * context.
 */
#include "frontend/ShaderProgram.h"

#include <vector>

namespace frontend {

namespace {

GLuint CompileStage(GLenum stage, const std::string& source, std::string* error)
{
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the terminating null and is 0 when there is no log; at least
        // one zeroed char keeps log.data() a valid empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error)
            *error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

ShaderProgram::~ShaderProgram() { Free(); }

void ShaderProgram::Free()
{
    if (program_)
        glDeleteProgram(program_);
    // Zeroed so that a second Free, or the destructor after one, deletes nothing.
    program_ = 0;
    uniforms_.clear();
}

std::string ShaderProgram::VersionHeader(bool isFragment)
{
#if defined(__ANDROID__)
    return isFragment ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                      : "#version 300 es\nprecision highp float;\n";
#else
    (void)isFragment;
    return "#version 330 core\n";
#endif
}

bool ShaderProgram::Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* error)
{
    GLuint vs = CompileStage(GL_VERTEX_SHADER, VersionHeader(false) + vertexSource, error);
    if (!vs)
        return false;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, VersionHeader(true) + fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the stages go now rather than with the program: the driver
    // keeps each attached stage's compiled form for as long as it is attached.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    // Both stages go before the link status is read, so a failed link has only p left to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error)
            *error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    if (program_)
        glDeleteProgram(program_);
    program_ = p;
    uniforms_.clear();
    return true;
}

GLint ShaderProgram::Uniform(const char* name)
{
    auto it = uniforms_.find(name);
    if (it != uniforms_.end())
        return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    // A -1 is stored too, so an unused name is not looked up again; glUniform calls silently
    // ignore that location.
    uniforms_.emplace(name, loc);
    return loc;
}

} // namespace frontend
