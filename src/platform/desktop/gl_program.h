#pragma once
// Builds a GL program from vertex and fragment source, shared by the world renderer and the UI
// painter. Returns 0 and the compiler's or linker's message in `err` when it fails.
#include <epoxy/gl.h>

#include <string>

namespace nb {

GLuint linkProgram(const char* vs, const char* fs, std::string& err);

}  // namespace nb
