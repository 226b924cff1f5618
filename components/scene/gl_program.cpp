// BuildGLProgram: compile both stages, link, bind the scene block; every
// object it made and cannot hand over is deleted again.
#include "components/scene/gl_program.h"

#include <epoxy/gl.h>

#include <vector>

#include "components/scene/scene_block.h"

namespace {
// The driver's log of a shader or program, trailing line ends dropped.
template <class GetParam, class GetLog>
std::string InfoLog(GLuint object, GetParam getParam, GetLog getLog) {
  GLint length = 0;
  getParam(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<GLchar> text(size_t(length > 0 ? length : 0) + 1, 0);
  if (length > 0) getLog(object, length, nullptr, text.data());
  std::string log(text.data());
  while (!log.empty() && (log.back() == '\n' || log.back() == '\r' || log.back() == ' ')) log.pop_back();
  return log.empty() ? "(the driver gave no log)" : log;
}

// A compiled shader of kind, or 0 with the stage's message in error.
GLuint Compile(const std::string& name, GLenum kind, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const GLchar* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  error = "program '" + name + "': the " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
          " shader did not compile: " + InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
  glDeleteShader(shader);
  return 0;
}
}  // namespace

unsigned BuildGLProgram(const std::string& name, const std::string& vertex, const std::string& fragment,
                        std::string& error) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders go with the program from here.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "program '" + name + "' did not link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
  }
  GLuint block = glGetUniformBlockIndex(program, kSceneBlockName);
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, kSceneBlockBinding);
  return program;
}
