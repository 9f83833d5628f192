#include "gl_shaders.h"

#include <string_view>

#include "platform/render/bend.h"
#include "sky_dome.h"

namespace nb::shaders {

// The sky's colour in a direction, clouds aside: y is the direction's height (the sine of its
// elevation), s the cosine of its angle to the sun. The gradient from the horizon to the zenith,
// the sun's glow, and at the horizon the fog, into which the far road melts. The sky and the
// world's fog share it, so what fades out in the distance fades into the sky behind it.
const char* const kSkyColour = R"(
float skyHaze(float y) { return smoothstep(HAZE_FLOOR, 0.12, y); }
vec3 skyGradient(float y, vec3 horizon, vec3 zenith) { return mix(horizon, zenith, pow(clamp(y, 0.0, 1.0), 0.55)); }
vec3 skyColour(float y, float s, vec3 fog, vec3 horizon, vec3 zenith, vec3 sun) {
  return mix(fog, skyGradient(y, horizon, zenith) + sun * (pow(s, 12.0) * 0.18), skyHaze(y));
}
)";

// Flat-shaded art: every face has one normal, so light and fog are worked out per vertex. Under a
// sky, fog goes toward the sky's colour in the vertex's direction on screen (the road bent up past
// the fog's end meets the sky there, not a band of the fog's colour).
//
// With FLAT_FACES (meshes whose faces share corners, shared_corners.h) a face's lit colour is read
// flat from its last corner, and only the fog (its colour's share and its amount) is
// interpolated; the fragment stage puts the two together, with the same arithmetic as the
// interpolated mix. Otherwise (a mesh shaded smoothly) the untextured variants fold the fog into
// the colour per vertex and their fragment stage only writes the colour: on the software renderer
// every value a pixel reads costs, so the opaque variant reads three.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModelView;
uniform mat3 uNormalMat;  // used when uToSun.w is 1: a transform that is more than a turn and a scale
uniform mat4 uProj;
uniform vec4 uToSun;      // xyz: toward the sun, in the mesh's own space (w 0) or the world's (w 1)
uniform vec3 uUp;         // the world's up, in the same space
uniform vec2 uBend;    // the material's _QOffset x and y, or nothing when it does not bend
uniform vec4 uUvXf;    // _MainTex offset (xy) and scale (zw)
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec2 uParams;  // x: unlit, y: 0 opaque, 1 alpha, 2 additive
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec3 uFog;     // start, 1 / (end - start), on
uniform vec4 uZenith;  // the sky's colours
uniform vec4 uHorizon;
uniform vec4 uViewUp;     // xyz: the world's up in view space; w 1 when fog goes toward the sky
uniform vec3 uViewToSun;  // toward the sun, in view space
#ifdef FLAT_FACES
flat out vec4 vColor;  // the face's lit colour and alpha
out vec4 vFog;         // the fog colour's share of the colour (rgb) and the fog's amount (a)
#else
out vec4 vColor;
#endif
#ifdef TEXTURED
out vec2 vUv;
#ifndef FLAT_FACES
out vec3 vFogAdd;  // the fog's share of the colour, added to the textured one (scaled by 1 - fog)
#endif
#endif
void main() {
  vec4 vp = uModelView * vec4(aPos, 1.0);
  // The world bend: offsets grow with the square of the distance ahead of the camera.
  float z = max(vp.z, 0.0) / BEND_UNIT;
  vp.xy += uBend * (z * z);
  gl_Position = uProj * vp;
  vec4 base = aColor * uColor;
  vec3 c = base.rgb;
  float f = 0.0;
  if (uParams.x < 0.5) {
    // For a mesh only turned and scaled, the sun and the sky's up come in its own space and its
    // unit normals are used as they are.
    vec3 n = aNormal;
    if (uToSun.w > 0.5) n = normalize(uNormalMat * aNormal);
    float sun = max(dot(n, uToSun.xyz), 0.0);
    float sky = 0.75 + 0.25 * dot(n, uUp);
    c = c * (uAmbient * sky + uSunColor * sun * 0.8);
    f = uFog.z * clamp((length(vp.xyz) - uFog.x) * uFog.y, 0.0, 1.0);
  }
  c += uEmission.rgb;
  float a = uParams.y > 1.5 ? base.a * (1.0 - f) : base.a;
  vec3 fogTo = uFogColor.rgb;
  if (uViewUp.w > 0.5 && f > 0.0) {
    // As skyColour(), with the glow's twelfth power by squaring: cheaper per vertex, and the
    // same colour to the eye.
    vec3 d = normalize(vp.xyz);
    float y = dot(d, uViewUp.xyz);
    float s = max(dot(d, uViewToSun), 0.0);
    float s4 = s * s;
    s4 *= s4;
    fogTo = mix(uFogColor.rgb, skyGradient(y, uHorizon.rgb, uZenith.rgb) + uSunColor * (s4 * s4 * s4 * 0.18), skyHaze(y));
  }
#ifdef FLAT_FACES
  vColor = vec4(c, base.a);
  vFog = vec4(fogTo * f, f);
#elif defined(TEXTURED)
  vColor = vec4(c * (1.0 - f), a);
  vFogAdd = fogTo * f;
#else
  vColor = vec4(mix(c, fogTo, f), a);
#endif
#ifdef TEXTURED
  vUv = aUv * uUvXf.zw + uUvXf.xy;
#endif
}
)";

// The fragment stages' inputs: with FLAT_FACES the face's colour comes flat and the fog
// smooth, and faceColour() fogs it as the vertex stage's mix would (fadedAlpha() fades an additive
// face's alpha with the fog likewise); else the colour comes fogged already.
const char* const kFragmentInputs = R"(
#ifdef FLAT_FACES
flat in vec4 vColor;
in vec4 vFog;
uniform vec2 uParams;
vec3 faceColour() { return vColor.rgb * (1.0 - vFog.a); }
vec3 fogShare() { return vFog.rgb; }
float fadedAlpha() { return uParams.y > 1.5 ? vColor.a * (1.0 - vFog.a) : vColor.a; }
#else
in vec4 vColor;
#ifdef TEXTURED
in vec3 vFogAdd;
vec3 fogShare() { return vFogAdd; }
#endif
vec3 faceColour() { return vColor.rgb; }
float fadedAlpha() { return vColor.a; }
#endif
)";

const char* const kFragmentShaderOpaque = R"(
out vec4 outColor;
#ifdef FLAT_FACES
void main() { outColor = vec4(faceColour() + fogShare(), 1.0); }
#else
void main() { outColor = vec4(vColor.rgb, 1.0); }
#endif
)";

const char* const kFragmentShaderBlended = R"(
out vec4 outColor;
#ifdef FLAT_FACES
void main() { outColor = vec4(faceColour() + fogShare(), fadedAlpha()); }
#else
void main() { outColor = vColor; }
#endif
)";

const char* const kFragmentShaderTextured = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
  vec4 c = vec4(faceColour(), fadedAlpha()) * texture(uTex, vUv);
  outColor = vec4(c.rgb + fogShare(), c.a);
}
)";

// The sky: the horizon-to-zenith gradient, the sun's glow and the haze at the horizon per
// vertex of the sky sphere; per pixel only the clouds, read from their texture where the view
// ray meets the cloud plane. The sun pass draws the sun's disc on its own fan, added on top.
const char* const kSkyVertexShader = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewRotProj;
uniform mat3 uSunBasis;
uniform vec4 uZenith;
uniform vec4 uHorizon;
uniform vec4 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunPass;
out vec3 vA;
out vec3 vB;
out vec3 vQ;
void main() {
  vec3 dir = normalize(uSunBasis * aDir);
  vec4 p = uViewRotProj * vec4(dir, 1.0);
  gl_Position = vec4(p.xy, p.w * 0.999999, p.w);  // just inside the far plane
  float y = dir.y;
  float hz = skyHaze(y);
  float s = max(dot(dir, -uSunDir), 0.0);
  if (uSunPass > 0.5) {
    vA = hz * uSunColor * (pow(s, 600.0) * 1.5);
    vB = vec3(0.0);
  } else {
    vec3 g = skyGradient(y, uHorizon.rgb, uZenith.rgb);
    vA = skyColour(y, s, uFogColor.rgb, uHorizon.rgb, uZenith.rgb, uSunColor);
    // Clouds whiten the gradient, fading toward the horizon.
    vB = hz * (1.0 - g) * (0.7 * smoothstep(0.02, 0.25, y));
  }
  vQ = vec3(dir.x, dir.z, y);
}
)";

const char* const kSkyFragmentShader = R"(
in vec3 vA;
in vec3 vB;
in vec3 vQ;
uniform sampler2D uClouds;
uniform vec4 uCloudShift;  // xy: the drift on the cloud plane, z: one over the texture's period
out vec4 outColor;
void main() {
  vec2 q = vQ.xy / max(vQ.z, 0.02) * 1.6 + uCloudShift.xy;
  outColor = vec4(vA + vB * texture(uClouds, q * uCloudShift.z).r, 1.0);
}
)";

std::string withHeader(const char* body, bool textured, bool flatFaces) {
  std::string s = "#version 330 core\n";
  s += "#define BEND_UNIT " + std::to_string(kBendDistanceUnit) + "\n";
  s += "#define HAZE_FLOOR " + std::to_string(kHazeFloor) + "\n";
  if (textured) s += "#define TEXTURED 1\n";
  if (flatFaces) s += "#define FLAT_FACES 1\n";
  // The vertex stages share the sky's colour; the world's fragment stages share their inputs.
  if (std::string_view(body).find("gl_Position") != std::string_view::npos)
    s += kSkyColour;
  else if (body == kFragmentShaderOpaque || body == kFragmentShaderBlended || body == kFragmentShaderTextured)
    s += kFragmentInputs;
  return s + body;
}

}  // namespace nb::shaders
