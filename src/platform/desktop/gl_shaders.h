#pragma once
// The renderer's shader texts: the world's vertex stage with its three fragment stages (opaque,
// blended, textured) and the sky's pair. Each is a body without its "#version" line:
// withHeader() puts that in front, with the bend unit, whether it is the textured variant and
// whether it draws flat faces over shared corners (the world's stages only).
#include <string>

namespace nb::shaders {

extern const char* const kVertexShader;
extern const char* const kFragmentShaderOpaque;
extern const char* const kFragmentShaderBlended;
extern const char* const kFragmentShaderTextured;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

std::string withHeader(const char* body, bool textured, bool flatFaces = false);

}  // namespace nb::shaders
