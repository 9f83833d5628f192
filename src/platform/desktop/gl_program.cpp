/*
 * Compiles the vertex shader, then the fragment shader, then links them, stopping at the first
 * step that fails. Each failure path deletes the GL objects made so far, so a caller that gets 0
 * has nothing to free.
 */
#include "gl_program.h"

namespace nb {

namespace {
GLuint compile(GLenum type, const char* src, std::string& err) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint okFlag = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
  if (!okFlag) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    err = std::string("shader compile: ") + buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint linkProgram(const char* vs, const char* fs, std::string& err) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, err);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, err);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The program keeps its attached shaders alive, so this only marks them; they go when the
  // program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint okFlag = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &okFlag);
  if (!okFlag) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    err = std::string("shader link: ") + buf;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace nb
