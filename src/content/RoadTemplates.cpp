#include "content/RoadTemplates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "content/RaceTemplates.h"
#include "content/art_cache.h"
#include "content/mesh_parts.h"
#include "content/scenery_lod.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "race/CheckTrigger.h"
#include "race/Destroyer.h"
#include "race/LoopManager.h"
#include "race/Themes.h"
#include "race/Trackpiece.h"
#include "race/rockRotate.h"
#include "race/scrollUv.h"
#include "race/skyFollow.h"
#include "race/uvscro.h"

namespace nb::content {

namespace {

// ---- scene data values
// Props per piece beside the road (each its own object: they turn at start, or scroll).
constexpr int kBouldersPerPiece = 10;
constexpr int kRocksPerPiece = 14;
constexpr int kBillboardsPerPiece = 4;
// The start gantry stands this far past the start marker, so it is seen from the start.
constexpr float kStartGantryZ = -1060.0f;
// The chase camera's usual height over the road (CityGameplay starts it 4.5 above the marker):
// the snow and sand layers are centred on it.
constexpr float kEyeHeight = kRoadSurfaceY + 4.5f;
// Scrolling: snow falls 0.35 texture heights a second on the near layer, slower further out;
// sand drifts across from the right.
constexpr float kSnowFall = 0.35f;
constexpr float kSandDrift = -0.5f;
// The billboards' screens run a ticker across at a fifth of the texture a second.
constexpr float kTickerRate = 0.2f;

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
Vec4 mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }

// A small deterministic generator for scene layout (the game's Random is for the race).
struct Layout {
  uint32_t s;
  explicit Layout(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  float unit() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

// ---- procedural textures

TexturePtr makeTexture(const char* name, int size) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = size;
  t->pixels.assign(static_cast<size_t>(size * size * 4), 0);
  return t;
}
void put(Texture& t, int x, int y, const Vec4& c) {
  x = ((x % t.width) + t.width) % t.width;
  y = ((y % t.height) + t.height) % t.height;
  uint8_t* p = &t.pixels[static_cast<size_t>((y * t.width + x) * 4)];
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f);
}

// Clear texels of a blended texture carry its ink's colour, so the filter's blend between a flake
// and the clear around it fades the flake out instead of ringing it in grey.
void clearTo(Texture& t, const Vec4& ink) {
  for (size_t i = 0; i < t.pixels.size(); i += 4)
    for (size_t k = 0; k < 3; ++k) t.pixels[i + k] = static_cast<uint8_t>(std::clamp(ink[static_cast<int>(k)], 0.0f, 1.0f) * 255.0f);
}

// White flakes of a few sizes on clear, tiling.
TexturePtr snowflakes(uint32_t seed) {
  auto t = makeTexture("Snowflakes", 128);
  if (!texturesPainted()) return t;
  clearTo(*t, Vec4(1.0f));
  Layout r(seed);
  for (int i = 0; i < 70; ++i) {
    const int cx = static_cast<int>(r.range(0.0f, 128.0f)), cy = static_cast<int>(r.range(0.0f, 128.0f));
    const int rad = r.unit() < 0.7f ? 1 : 2;
    for (int dy = -rad; dy <= rad; ++dy)
      for (int dx = -rad; dx <= rad; ++dx) {
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / (static_cast<float>(rad) + 0.5f);
        if (d <= 1.0f) put(*t, cx + dx, cy + dy, Vec4(1.0f, 1.0f, 1.0f, 0.9f * (1.0f - d * d)));
      }
  }
  return t;
}

// Faint streaks of sand, stretched across, tiling.
TexturePtr sandStreaks(uint32_t seed) {
  auto t = makeTexture("SandStreaks", 128);
  if (!texturesPainted()) return t;
  clearTo(*t, Vec4(0.93f, 0.8f, 0.58f, 0.0f));
  Layout r(seed);
  for (int i = 0; i < 40; ++i) {
    const int cx = static_cast<int>(r.range(0.0f, 128.0f)), cy = static_cast<int>(r.range(0.0f, 128.0f));
    const int len = 6 + static_cast<int>(r.range(0.0f, 18.0f));
    for (int dx = 0; dx < len; ++dx) {
      const float a = 0.35f * std::sin(3.14159f * static_cast<float>(dx) / static_cast<float>(len));
      put(*t, cx + dx, cy, Vec4(0.93f, 0.8f, 0.58f, a));
    }
  }
  return t;
}

// A ticker for the billboards: coloured panels with light bars, tiling across.
TexturePtr makeTicker() {
  auto t = makeTexture("Ticker", 64);
  if (!texturesPainted()) return t;
  const Vec4 panels[4] = {rgb(0.95f, 0.3f, 0.2f), rgb(0.2f, 0.55f, 0.95f), rgb(0.98f, 0.8f, 0.2f), rgb(0.3f, 0.85f, 0.45f)};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      Vec4 c = panels[x / 16];
      if (y > 24 && y < 40 && (x % 16) > 3 && (x % 16) < 12) c = mix(c, rgb(1.0f, 1.0f, 1.0f), 0.8f);
      put(*t, x, y, c);
    }
  return t;
}
// One ticker picture for every screen of the process (painted, or clear where nothing draws): each
// screen's own material runs it from its own start.
const TexturePtr& tickerTexture() {
  static TexturePtr painted, clear;
  TexturePtr& t = texturesPainted() ? painted : clear;
  if (!t) t = makeTicker();
  return t;
}

// ---- meshes made here (cached for the run: they never change once built)

// Whole meshes are also kept in the data folder between launches (art_cache.h). A run that never
// draws builds each one's box only when something asks for it.
template <class F>
MeshPtr cached(int key, F&& make) {
  MeshStore& store = MeshStore::instance();
  if (MeshBuilder::boxesOnly()) key = -key;  // boxes and whole meshes are kept apart
  if (MeshPtr m = store.find(key)) return m;
  MeshPtr m = MeshBuilder::whenAsked(std::forward<F>(make));
  store.keep(key, m);
  return m;
}
int key(int kind, Theme t, int variant = 0) { return kind * 1000 + static_cast<int>(t) * 100 + variant; }
enum MeshKind { kRoadMesh = 1, kSceneryMesh, kBackdropMesh, kPropMesh, kLevelEndMesh, kLayerMesh };

// A vertical quad facing -z (towards a camera behind it), centred on its origin, with texture
// coordinates tiling `tiles` times across its width and proportionally up.
MeshPtr layerQuad(float width, float height, float tiles) {
  auto m = std::make_shared<Mesh>();
  m->name = "Layer";
  const float hw = width * 0.5f, hh = height * 0.5f;
  const float tv = tiles * height / width;
  const Vec3 n(0.0f, 0.0f, -1.0f);
  m->vertices = {{{-hw, -hh, 0.0f}, n, Vec4(1.0f), {0.0f, 0.0f}},
                 {{hw, -hh, 0.0f}, n, Vec4(1.0f), {tiles, 0.0f}},
                 {{hw, hh, 0.0f}, n, Vec4(1.0f), {tiles, tv}},
                 {{-hw, hh, 0.0f}, n, Vec4(1.0f), {0.0f, tv}}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

// Far silhouettes on the horizon: snowy peaks, a city skyline or desert mesas, across a wide
// band ahead, tinted towards the horizon's haze.
MeshPtr backdrop(Theme t) {
  const ThemeLook look = themeLook(t);
  MeshBuilder b("Backdrop");
  Layout r(77u + static_cast<uint32_t>(t));
  const float z = kBackdropDistance;
  const float span = 3200.0f;
  switch (t) {
    case Theme::Snow:
      for (float x = -span; x < span;) {
        const float w = r.range(260.0f, 520.0f), h = r.range(180.0f, 420.0f);
        const Vec4 rock = mix(rgb(0.38f, 0.42f, 0.52f), look.skyHorizon, 0.45f);
        b.cone({x + w * 0.5f, -5.0f, z + r.range(-150.0f, 150.0f)}, w * 0.5f, h, 7, rock);
        // The snow cap: a smaller cone over the top third.
        b.cone({x + w * 0.5f, -5.0f + h * 0.62f, z + r.range(-150.0f, 150.0f) - 2.0f}, w * 0.19f, h * 0.38f, 7,
               mix(rgb(0.97f, 0.98f, 1.0f), look.skyHorizon, 0.2f));
        x += w * r.range(0.55f, 0.9f);
      }
      break;
    case Theme::City:
      for (float x = -span; x < span;) {
        const float w = r.range(40.0f, 110.0f), h = r.range(90.0f, 360.0f);
        const Vec4 tower = mix(rgb(0.22f, 0.24f, 0.34f), look.skyHorizon, r.range(0.35f, 0.6f));
        b.box({x + w * 0.5f, h * 0.5f - 5.0f, z + r.range(-200.0f, 200.0f)}, {w, h, w}, tower);
        if (r.unit() < 0.25f)  // a spire now and then
          b.box({x + w * 0.5f, h + 25.0f, z}, {4.0f, 60.0f, 4.0f}, tower);
        x += w + r.range(-10.0f, 30.0f);
      }
      break;
    case Theme::Desert:
      for (float x = -span; x < span;) {
        const float w = r.range(220.0f, 560.0f), h = r.range(60.0f, 190.0f);
        const Vec4 mesa = mix(rgb(0.72f, 0.38f, 0.26f), look.skyHorizon, 0.45f);
        b.box({x + w * 0.5f, h * 0.5f - 5.0f, z + r.range(-250.0f, 250.0f)}, {w, h, w * 0.5f}, mesa,
              mix(rgb(0.8f, 0.5f, 0.34f), look.skyHorizon, 0.4f));
        x += w + r.range(60.0f, 420.0f);
      }
      break;
    case Theme::Meadow:
      addMeadowBackdrop(b, z, span, look.skyHorizon, 77u);
      break;
  }
  return b.build();
}

// A snow-dusted grey boulder (rocks of the snow theme).
MeshPtr boulder(int variant) {
  MeshBuilder b("Boulder");
  Layout r(31u + static_cast<uint32_t>(variant));
  const float s = r.range(1.2f, 2.6f);
  b.sphere({0.0f, s * 0.35f, 0.0f}, Vec3(s, s * 0.75f, s * 0.85f), 3, 6, rgb(0.5f, 0.52f, 0.56f));
  b.sphere({s * 0.1f, s * 0.8f, 0.0f}, Vec3(s * 0.75f, s * 0.3f, s * 0.65f), 2, 6, rgb(0.95f, 0.96f, 0.99f));
  return b.build();
}

// A roadside billboard's frame: two posts and the board's back.
MeshPtr billboardFrame() {
  MeshBuilder b("BillboardFrame");
  const Vec4 steel = rgb(0.35f, 0.36f, 0.4f);
  for (float s : {-1.0f, 1.0f}) b.box({s * 3.5f, 3.5f, 0.3f}, {0.4f, 7.0f, 0.4f}, steel);
  b.box({0.0f, 7.4f, 0.15f}, {9.2f, 3.8f, 0.25f}, rgb(0.2f, 0.2f, 0.22f));
  return b.build();
}

// The level-end objects: a chequered arch (levels 1 to 3) and a bridge over the road (later).
MeshPtr levelEnd(int which) {
  if (which == 0) return finishArch();
  MeshBuilder b("FinishBridge");
  const float half = kRailOffset + 2.0f;
  const Vec4 concrete = rgb(0.7f, 0.7f, 0.72f), band = rgb(0.1f, 0.45f, 0.85f);
  for (float s : {-1.0f, 1.0f}) b.box({s * half, 4.5f, 0.0f}, {1.6f, 9.0f, 3.0f}, concrete);
  b.box({0.0f, 9.6f, 0.0f}, {2.0f * half + 3.0f, 1.4f, 4.0f}, concrete);
  b.box({0.0f, 9.6f, -2.02f}, {2.0f * half, 0.9f, 0.04f}, band);
  b.box({0.0f, 9.6f, 2.02f}, {2.0f * half, 0.9f, 0.04f}, band);
  for (int c = 0; c < 16; ++c)
    if (c % 2 == 0)
      b.floorQuad(-half + (2.0f * half / 16.0f) * static_cast<float>(c), -half + (2.0f * half / 16.0f) * static_cast<float>(c + 1),
                  -0.5f, 0.5f, 0.03f, rgb(0.95f, 0.95f, 0.93f));
  return b.build();
}

// ---- materials

MaterialPtr layerMaterial(const char* name, TexturePtr tex, const Vec2& scale) {
  auto m = vertexColorMaterial(name, BlendMode::Alpha, true);
  m->texture = std::move(tex);
  m->bend = false;  // a layer in front of the camera: the bend is nil so close
  m->setTextureScale(kMainTex, scale);
  return m;
}

// ---- the pieces of one theme

struct Build {
  LoopManager* loop = nullptr;
  Object* follow = nullptr;
};

void addProps(Build& bd, Object& piece, Theme t, int index) {
  Layout r(1000u + static_cast<uint32_t>(t) * 10u + static_cast<uint32_t>(index));
  const float nearX = kRailOffset + 3.0f;
  switch (t) {
    case Theme::Snow:
      for (int i = 0; i < kBouldersPerPiece; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        const int v = i % 4;
        MeshPtr m = cached(key(kPropMesh, t, v), [v] { return boulder(v); });
        Object& o = addMesh(piece, "Boulder", m, propMaterial(),
                                {side * (nearX + r.range(0.5f, 14.0f)), 0.0f, r.range(20.0f, kRoadPieceLength - 20.0f)}).object();
        o.add<rockRotate>();
      }
      break;
    case Theme::Desert:
      for (int i = 0; i < kRocksPerPiece; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        const int v = i % 5;
        MeshPtr m = cached(key(kPropMesh, t, v), [v] { return rock(1.0f + 0.5f * static_cast<float>(v), 500u + static_cast<uint32_t>(v)); });
        Object& o = addMesh(piece, "Rock", m, propMaterial(),
                                {side * (nearX + r.range(0.5f, 20.0f)), 0.0f, r.range(20.0f, kRoadPieceLength - 20.0f)}).object();
        o.add<rockRotate>();
      }
      break;
    case Theme::City: {
      MeshPtr frame = cached(key(kPropMesh, t, 0), [] { return billboardFrame(); });
      MeshPtr screen = cached(key(kPropMesh, t, 1), [] {
        MeshPtr q = layerQuad(8.6f, 3.2f, 2.0f);
        for (Vertex& v : q->vertices) v.position += Vec3(0.0f, 7.4f, -0.05f);
        return q;
      });
      for (int i = 0; i < kBillboardsPerPiece; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        const float z = (static_cast<float>(i) + 0.5f) * kRoadPieceLength / kBillboardsPerPiece;
        Object& o = addMesh(piece, "Billboard", frame, propMaterial(), {side * (nearX + 2.0f), 0.0f, z}).object();
        o.setLocalEulerAngles(Vec3(0.0f, -side * 20.0f, 0.0f));  // turned a little towards the rider
        // Each screen has its own material, so each ticker runs from its own start.
        auto mat = vertexColorMaterial("BillboardScreen");
        mat->texture = tickerTexture();
        bd.loop->allMaterials.push_back(mat);
        Object& s = addMesh(o, "Screen", screen, mat, Vec3(0.0f)).object();
        auto& u = s.add<uvscro>();
        u.materialIndex = 0;
        u.uvAnimationRate = Vec2(kTickerRate, 0.0f);
      }
      break;
    }
    case Theme::Meadow:  // its fences, bales and barns stand in the scenery strip
      break;
  }
}

void addAtmosphere(Build& bd, Object& themeRoot, Theme t) {
  Object& back = themeRoot.addChild("Backdrop");
  {
    auto mat = vertexColorMaterial("Backdrop", BlendMode::Opaque, true);
    mat->bend = false;  // the horizon stays where the sky is
    auto& r = back.add<MeshRenderer>();
    r.mesh = cached(key(kBackdropMesh, t), [t] { return backdrop(t); });
    r.materials = {mat};
    r.castsShadow = false;
    auto& f = back.add<skyFollow>();
    f.targetTrans = bd.follow;
    f.offset = Vec3(0.0f, kRoadSurfaceY, 0.0f);
  }
  if (t == Theme::City || t == Theme::Meadow) return;
  // Layers in front of the camera, each the same size on screen: near ones fast, far ones slow
  // (parallax). The road and the ground hide a layer's lower part where they come nearer than it,
  // so the nearest snow layer stands closer than the road at the bottom of the picture in either
  // chase view (4 units in the usual one, 2.6 in the close one): otherwise every flake would stop
  // on the line where that layer meets the road. It hangs down to the road, which hides the rest.
  struct Layer {
    float depth;
    float rate;
  };
  const Layer snowLayers[3] = {{2.4f, 1.0f}, {18.0f, 0.6f}, {40.0f, 0.35f}};
  const Layer sandLayers[3] = {{7.0f, 1.0f}, {18.0f, 0.6f}, {40.0f, 0.35f}};
  const bool snow = t == Theme::Snow;
  Object& group = themeRoot.addChild(snow ? "Snowfall" : "SandDrift");
  auto& f = group.add<skyFollow>();
  f.targetTrans = bd.follow;
  const float centre = snow ? kEyeHeight : kRoadSurfaceY + 1.5f;
  f.offset = Vec3(0.0f, centre, 0.0f);
  int i = 0;
  for (const Layer& l : snow ? snowLayers : sandLayers) {
    const float w = l.depth * 2.6f, half = snow ? l.depth * 0.75f : l.depth * 0.175f;
    const float top = centre + half, bottom = snow ? std::min(centre - half, kRoadSurfaceY - 0.5f) : centre - half;
    const float h = top - bottom;
    MeshPtr quad = cached(key(kLayerMesh, t, i), [w, h] { return layerQuad(w, h, 3.0f); });
    auto mat = snow ? layerMaterial("Snowfall", snowflakes(11u + static_cast<uint32_t>(i)), Vec2(1.0f))
                    : layerMaterial("SandDrift", sandStreaks(21u + static_cast<uint32_t>(i)), Vec2(1.0f));
    const Vec3 at(0.0f, (top + bottom) * 0.5f - centre, l.depth);
    Object& layer = addMesh(group, "Layer", quad, mat, at).object();
    layer.get<MeshRenderer>()->castsShadow = false;
    auto& s = layer.add<scrollUv>();
    s.mat = mat;
    s.uvAnimationRate = t == Theme::Snow ? Vec2(0.05f * l.rate, kSnowFall * l.rate) : Vec2(kSandDrift * l.rate, 0.0f);
    ++i;
  }
}

Object& buildTheme(Build& bd, Object& loopRoot, Theme t) {
  static const char* const kNames[4] = {"SnowTheme", "CityTheme", "DesertTheme", "MeadowTheme"};
  Object& root = loopRoot.addChild(kNames[static_cast<int>(t)]);
  root.setActive(false);
  auto& theme = root.add<Themes>();
  MeshPtr road = cached(key(kRoadMesh, t), [t] { return roadPiece(t); });
  // The scenery in chunks along the piece: chunks behind the camera or past the fog are not
  // drawn, and far ones draw their simpler version (SceneryLod).
  constexpr float kChunk = 250.0f;
  constexpr int kChunks = static_cast<int>(kRoadPieceLength / kChunk);
  for (int i = 0; i < kPiecesPerTheme; ++i) {
    Object& piece = root.addChild("Trackpiece" + std::to_string(i + 1));
    piece.setActive(i == 0);
    // Laid out end to end as the loop will place them; the loop moves them from here.
    piece.setLocalPosition(Vec3(0.0f, 0.0f, kRoadPieceLength * static_cast<float>(i)));
    auto& tp = piece.add<Trackpiece>();
    addMesh(piece, "Road", road, roadMaterial(), Vec3(0.0f)).castsShadow = false;
    for (int c = 0; c < kChunks; ++c) {
      const Vec3 at(0.0f, 0.0f, kChunk * static_cast<float>(c));
      const uint32_t seed = 101u + static_cast<uint32_t>(i) * 7u + static_cast<uint32_t>(c) * 1009u;
      MeshPtr nearMesh = cached(key(kSceneryMesh, t, i * 16 + c * 2), [t, seed] { return sceneryStrip(t, kChunk, seed); });
      MeshPtr farMesh =
          cached(key(kSceneryMesh, t, i * 16 + c * 2 + 1), [t, seed] { return sceneryStrip(t, kChunk, seed, Detail::Far); });
      auto& lod = addMesh(piece, "Scenery", nearMesh, sceneryMaterial(), at).object().add<SceneryLod>();
      lod.nearMesh = nearMesh;
      lod.farMesh = farMesh;
      lod.length = kChunk;
    }
    Object& trig = piece.addChild("Triggerobj");
    trig.setLocalPosition(Vec3(0.0f, kTriggerSize.y * 0.5f, kTriggerZ));
    auto& box = trig.add<BoxCollider>();
    box.isTrigger = true;
    box.size = kTriggerSize;
    trig.add<CheckTrigger>();
    tp.Triggerobj = trig;
    addProps(bd, piece, t, i);
    theme.allChildPieces.push_back(&tp);
  }
  for (int k = 0; k < 2; ++k) {
    Object& end = addMesh(root, k == 0 ? "LevelComplete_1" : "LevelComplete_2",
                              cached(key(kLevelEndMesh, t, k), [k] { return levelEnd(k); }), propMaterial(), Vec3(0.0f)).object();
    (k == 0 ? theme.LevelComplete_1 : theme.LevelComplete_2) = end;
  }
  addAtmosphere(bd, root, t);
  return root;
}

}  // namespace

MaterialPtr roadMaterial() {
  static const MaterialPtr m = [] {
    auto r = vertexColorMaterial("Road");
    r->texture = asphaltTexture();
    return r;
  }();
  return m;
}

MaterialPtr sceneryMaterial() {
  static const MaterialPtr m = vertexColorMaterial("Scenery");
  return m;
}

MaterialPtr propMaterial() {
  static const MaterialPtr m = vertexColorMaterial("Props");
  return m;
}

LoopManager& buildRoadLoop(World& world, Object* follow, const std::array<Theme, 3>& themes) {
  Object& root = world.create("LoopManager");
  root.setPosition(kRoadLoopOrigin);
  Build bd;
  bd.follow = follow;
  bd.loop = &root.add<LoopManager>();
  LoopManager& loop = *bd.loop;
  loop.Addeddistance = static_cast<int>(kRoadPieceLength);
  loop.allMaterials = {roadMaterial(), sceneryMaterial(), propMaterial()};
  for (const MaterialPtr& m : spawnMaterials()) loop.otherMaterials.push_back(m);

  std::map<Theme, Object*> built;
  for (Theme t : themes) {
    if (!built.count(t)) built[t] = &buildTheme(bd, root, t);
    loop.GameThemes.push_back(*built[t]);
    loop.skyboxes.push_back(skyMaterial(t));
    loop.SkyColor.push_back(themeLook(t).fog);
  }

  // Over the start: seen from the start marker, removed once it is behind.
  Object& gantry = world.create("StartGantry");
  gantry.setPosition(Vec3(0.0f, kRoadSurfaceY, kStartGantryZ));
  auto& gr = gantry.add<MeshRenderer>();
  gr.mesh = cached(key(kLevelEndMesh, Theme::City, 9), [] { return finishArch(); });
  gr.materials = {propMaterial()};
  gantry.add<Destroyer>();
  MeshStore::instance().save();  // what this build made, for the next launch
  return loop;
}

}  // namespace nb::content
