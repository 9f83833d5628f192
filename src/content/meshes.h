#pragma once
// The game's procedural low-poly art: every mesh is built here from boxes, prisms and fans,
// coloured per vertex and flat shaded. Nothing is loaded from a file.
//
// Conventions: +z is forward (the road), x across, y up; a vehicle, bike or pickup stands on y = 0
// centred on its origin and faces +z. Sizes are world units (about a metre).
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace nb::content {

// --- building blocks -------------------------------------------------------------------------

// Appends flat-shaded shapes to one mesh. Each shape is placed by the current transform. Every
// triangle is wound counter-clockwise about its normal, which faces out of the shape, so the
// renderer can leave out the faces turned away from the camera.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name);

  void setTransform(const Mat4& m);
  void resetTransform() { setTransform(Mat4(1.0f)); }
  const Mat4& transform() const { return xf_; }
  // For scenery that stands on the ground and is never seen from below: shapes leave out the
  // faces that look straight down (box bottoms, cone bases, the lower caps of upright prisms) and
  // spheres sunk into the ground leave out their buried lower half.
  void setGrounded(bool on) { grounded_ = on; }

  // A triangle or quad whose normal is turned to face away from `inside` (a point behind it).
  void tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color, const Vec3& inside);
  void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color,
            const Vec3& inside);
  // A quad facing +y, with texture coordinates in world units divided by `uvScale`.
  void floorQuad(float x0, float x1, float z0, float z1, float y, const Vec4& color, float uvScale = 4.0f);
  // A ribbon along z from z0 to z1 whose cross-section runs from (xa, ya) to (xb, yb), cut into
  // `segments` slices that share their edges (two vertices a slice), facing `normal`.
  void zStrip(float xa, float ya, float xb, float yb, float z0, float z1, int segments, const Vec3& normal,
              const Vec4& color, float uvScale = 4.0f);
  // An axis-aligned box (before the transform) from its centre and full size.
  void box(const Vec3& center, const Vec3& size, const Vec4& color);
  // A box whose top face is `topColor` and whose sides are `color`.
  void box(const Vec3& center, const Vec3& size, const Vec4& color, const Vec4& topColor);
  // A prism along `axis` (0 x, 1 y, 2 z): `sides` faces around, radius r, from centre c, length len.
  void cylinder(const Vec3& c, float r, float len, int sides, int axis, const Vec4& color,
                const Vec4& capColor);
  // A cone along +y from base centre c, base radius r, height h (r2 > 0 makes a frustum).
  void cone(const Vec3& c, float r, float h, int sides, const Vec4& color, float r2 = 0.0f);
  // A low-poly sphere (latitude bands), squashed by `scale`.
  void sphere(const Vec3& c, const Vec3& radii, int bands, int sides, const Vec4& color);

  size_t vertexCount() const;
  MeshPtr build();

  // A run that never draws (headless) builds every mesh as its box only: the same shapes are
  // placed and the box is the one the vertices would have, but no vertex or triangle is kept.
  // Set before anything is built (a builder follows the setting it was made under); the window
  // and the tests build whole meshes.
  static void setBoxesOnly(bool on);
  static bool boxesOnly();
  // The mesh `make` builds. In a run that builds boxes only, a mesh whose box `make` works out
  // (boxes only) the first time something asks for it, and never if nothing does: the scenery of
  // road pieces the race never reaches, the horizon nobody tests for view.
  static MeshPtr whenAsked(std::function<MeshPtr()> make);

 private:
  uint32_t put(const Vertex& v);  // the new vertex's index
  // Grows the box of a boxes-only build to hold p, as Mesh::bounds() grows it over the vertices.
  void grow(const Vec3& p) {
    if (boxEmpty_) box_.min = box_.max = p;
    box_.include(p);
    boxEmpty_ = false;
  }
  // The cosines of full * k / n for k = 0..n (the angles of a shape's corners round its axis)
  // from trig_[at], then their sines: worked out once per shape, not once per corner.
  void angles(float full, int n, size_t at);
  void link(uint32_t base, std::initializer_list<uint32_t> corners);  // triangles' corners from base
  Vec3 P(const Vec3& p) const { return Vec3(xf_ * Vec4(p, 1.0f)); }
  void emit(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Vec4& col,
            const Vec2& ua, const Vec2& ub, const Vec2& uc);
  MeshPtr mesh_;
  bool boxesOnly_ = false;
  bool boxEmpty_ = true;
  Bounds box_;
  bool grounded_ = false;
  Mat4 xf_{1.0f};
  glm::mat3 nxf_{1.0f};
  std::vector<float> trig_;
};

// --- themes ----------------------------------------------------------------------------------

enum class Theme { Snow = 0, City = 1, Desert = 2, Meadow = 3 };

// The look of a theme: sky, fog and light colours, and the ground beside the road.
struct ThemeLook {
  Vec4 skyZenith;
  Vec4 skyHorizon;
  Vec4 fog;
  Vec4 ambient;
  Vec4 sun;
  Vec3 sunDirection;
  Vec4 ground;
  Vec4 shoulder;
};
ThemeLook themeLook(Theme t);
// The theme's sky material: colour is the zenith, "_Horizon" the horizon.
MaterialPtr skyMaterial(Theme t);

// --- the road --------------------------------------------------------------------------------

inline constexpr int kLaneCount = 4;
inline constexpr float kLaneWidth = 3.6f;
inline constexpr float kRoadHalfWidth = kLaneCount * kLaneWidth * 0.5f;  // 7.2
inline constexpr float kRailOffset = kRoadHalfWidth + 1.4f;              // guard rail, from the centre
inline constexpr float kRoadPieceLength = 2000.0f;
// Centre x of lane i (0 = leftmost).
inline float laneCenter(int i) { return -kRoadHalfWidth + kLaneWidth * (static_cast<float>(i) + 0.5f); }

// A road piece from z = 0 to z = length: asphalt with dashed lanes, edge lines, shoulders, guard
// rails and the ground beside it, cut into `segmentLength` slices so the world bend curves it.
MeshPtr roadPiece(Theme t, float length = kRoadPieceLength, float segmentLength = 20.0f);
// A grey asphalt grain that tiles (the road's "_MainTex").
TexturePtr asphaltTexture();

// --- scenery ---------------------------------------------------------------------------------

MeshPtr pineTree(float height = 9.0f, bool snowy = true);
MeshPtr snowbank(float length = 14.0f);
// A block of flats with rows of windows; `seed` varies its colour and window lights.
MeshPtr building(float width, float depth, float height, uint32_t seed);
MeshPtr streetLamp();
MeshPtr dune(float width = 40.0f, float height = 7.0f);
MeshPtr rock(float size, uint32_t seed);
MeshPtr cactus(float height = 4.0f);
// All the scenery beside a stretch of road from z = 0 to z = length, baked into one mesh (one
// draw for the whole strip). The far version has the same layout with the small things left out
// (lamps, banks, rocks, windows' panes, tree tiers), for chunks a few hundred units away.
enum class Detail { Near, Far };
MeshPtr sceneryStrip(Theme t, float length, uint32_t seed, Detail detail = Detail::Near);

// A stretch of scenery cut into chunks that can be culled, and drawn simpler when far
// (SceneryLod switches them). Chunk i covers z = i * chunkLength .. (i + 1) * chunkLength.
struct SceneryChunk {
  float z0;
  MeshPtr nearMesh;
  MeshPtr farMesh;
};
std::vector<SceneryChunk> sceneryChunks(Theme t, float length, uint32_t seed, float chunkLength = 250.0f);

// The meadow highway (meshes_environments.cpp): broad-leaved trees, fences, flowers, hay bales,
// a barn now and then and green hills, beside a stretch from z = 0 to z = length.
void addMeadowScenery(MeshBuilder& b, float length, uint32_t seed, Detail detail);
// Its horizon: long green hills across a band `span` either side at distance z, hazed to `horizon`.
void addMeadowBackdrop(MeshBuilder& b, float z, float span, const Vec4& horizon, uint32_t seed);
MeshPtr meadowTree(float height = 9.0f);
MeshPtr barn();
// A small piece of an environment for the level chooser: a slab of ground 160 x 100 (z from 0 to
// 100) with its road and roadside, to be shown scaled down.
MeshPtr environmentPreview(Theme t);

// --- the bike and its rider ------------------------------------------------------------------

// Separate parts so wheels can spin and clips can move the rider's limbs.
struct BikeParts {
  MeshPtr body;        // frame, tank, seat, fairing, exhaust; origin on the ground under the seat
  MeshPtr frontWheel;  // origin at the hub, rolls about x
  MeshPtr rearWheel;
};
BikeParts motorbike(const Vec4& paint);

// Where the parts go on a bike standing at the origin (local positions).
inline constexpr Vec3 kFrontWheelPos{0.0f, 0.34f, 0.78f};
inline constexpr Vec3 kRearWheelPos{0.0f, 0.34f, -0.72f};

struct RiderLook {
  Vec4 jacket{0.85f, 0.15f, 0.12f, 1.0f};
  Vec4 trousers{0.15f, 0.16f, 0.22f, 1.0f};
  Vec4 helmet{0.95f, 0.85f, 0.1f, 1.0f};
  Vec4 skin{0.86f, 0.66f, 0.52f, 1.0f};
};
// Each limb's origin is its joint (neck, shoulder, hip), so a clip turns it about that point.
// The meshes are modelled in the riding pose: arms reach forward to the bars, legs bend to the pegs.
struct RiderParts {
  MeshPtr body;  // torso and hips, origin at the hips
  MeshPtr head;  // helmeted head, origin at the neck
  MeshPtr armLeft, armRight;
  MeshPtr legLeft, legRight;
};
RiderParts rider(const RiderLook& look);

// Joint positions of the riding pose, relative to the bike's origin.
inline constexpr Vec3 kRiderHips{0.0f, 0.95f, -0.28f};
inline constexpr Vec3 kRiderNeck{0.0f, 0.62f, 0.28f};       // relative to the hips
inline constexpr Vec3 kRiderShoulderL{-0.22f, 0.55f, 0.24f}; // relative to the hips
inline constexpr Vec3 kRiderShoulderR{0.22f, 0.55f, 0.24f};
inline constexpr Vec3 kRiderHipL{-0.13f, 0.0f, 0.0f};        // relative to the hips
inline constexpr Vec3 kRiderHipR{0.13f, 0.0f, 0.0f};

// --- traffic ---------------------------------------------------------------------------------

enum class VehicleType { Sedan, Hatchback, Taxi, Police, Van, Pickup, Bus, Truck, Tanker, SportsCar, Count };
inline constexpr int kVehicleTypeCount = static_cast<int>(VehicleType::Count);
const char* vehicleName(VehicleType t);
// A traffic vehicle, facing +z, standing on y = 0. `paint` is its body colour where the type has a
// free one (taxis, police cars and tankers keep their livery).
MeshPtr vehicle(VehicleType t, const Vec4& paint);
// The usual paint of each type.
Vec4 vehicleDefaultPaint(VehicleType t);
// Length, width and height of each type.
Vec3 vehicleSize(VehicleType t);

// --- pickups, the finish and effects ----------------------------------------------------------

MeshPtr coin();              // a gold disc standing up, facing z, radius 0.5
MeshPtr magnet();            // a red horseshoe magnet with steel tips
MeshPtr nitrousBottle();     // a blue bottle with a valve
MeshPtr finishArch(float span = 2.0f * kRailOffset + 2.0f);  // pillars and a chequered banner
MeshPtr nitrousFlame();      // a cone pointing -z from the exhaust (draw additive)
MeshPtr speedLines(uint32_t seed);  // thin streaks along z around the view (draw additive)
MeshPtr bloodSplash(uint32_t seed); // a splat of red drops lying on the road (draw alpha)
MeshPtr coinFlash();         // a star burst facing z (draw additive)

// --- textures ----------------------------------------------------------------------------------

// Whether the procedural textures are painted. A run that never draws (one that builds boxes
// only) leaves the ones each scene makes anew clear, at their size: only the window's renderer
// reads texels. Pictures kept for the whole process are painted whatever the run.
inline bool texturesPainted() { return !MeshBuilder::boxesOnly(); }

// A material for meshes coloured per vertex (white tint), bent by the world.
MaterialPtr vertexColorMaterial(std::string name, BlendMode blend = BlendMode::Opaque, bool unlit = false);

}  // namespace nb::content
