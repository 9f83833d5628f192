// The road loop's scene data: every bent material on the bend's lists, pieces that join end to
// end with triggers the bike cannot miss, a moved piece always behind the camera, themes that look
// apart, and a ride on the player's bike that lays the road in its cycle while the bend eases.
#include "content/RoadTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/HudTemplates.h"
#include "content/PlayerBikeTemplates.h"
#include "content/RaceTemplates.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "race/LoopManager.h"
#include "race/Themes.h"
#include "race/Trackpiece.h"
#include "race_scene_fixture.h"
#include "riding/BIKECamera.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"

namespace nb::content {
namespace {

constexpr float kStartZ = -1104.015f;  // the race scenes' start marker

struct RoadLoopTest : test::RaceSceneTest {
  LoopManager* loop = nullptr;
  Object* camera = nullptr;

  // The road loop alone, or with the chase camera, the race controls and the player's bike at the
  // start marker.
  void build(int themeIndex, std::array<Theme, 3> themes = kLoopThemes, bool withBike = false) {
    LoopManager::ThemeIndex = themeIndex;
    world.registerScene("RoadOnly", [this, themes, withBike](World& w) {
      const Vec3 start(0.0f, kRoadSurfaceY, kStartZ);
      if (withBike) {
        camera = &buildChaseCamera(w, start);
      } else {
        camera = &w.create("Main Camera");
        camera->add<Camera>();
      }
      loop = &buildRoadLoop(w, camera, themes);
      if (!withBike) return;
      w.create("UIControl").add<UIControl>();
      w.instantiate(playerBikeTemplate(), start);
    });
    ASSERT_TRUE(world.loadScene("RoadOnly"));
  }
  Object& root() { return loop->object(); }
  static MeshRenderer* road(Trackpiece& p) {
    Object* r = p.object().findChild("Road");
    return r ? r->get<MeshRenderer>() : nullptr;
  }
};

bool listed(const LoopManager& loop, const MaterialPtr& m) {
  return std::find(loop.allMaterials.begin(), loop.allMaterials.end(), m) != loop.allMaterials.end() ||
         std::find(loop.otherMaterials.begin(), loop.otherMaterials.end(), m) != loop.otherMaterials.end();
}

TEST_F(RoadLoopTest, EveryBentMaterialOfTheRoadAndOfWhatSpawnsIsOnTheBendsLists) {
  build(0);
  std::vector<MeshRenderer*> renderers;
  root().getAllInChildren(renderers, true);
  if (Object* gantry = world.find("StartGantry")) gantry->getAllInChildren(renderers, true);
  // What the spawning rules create during a race.
  std::vector<Template> spawned = trafficTemplates();
  for (auto* list : {&enemyBikerTemplates, &coinSetTemplates, &powerupTemplates})
    for (Template& t : (*list)()) spawned.push_back(std::move(t));
  for (const Template& t : spawned) world.instantiate(t, Vec3(0.0f, 0.0f, 5000.0f)).getAllInChildren(renderers, true);
  ASSERT_GT(renderers.size(), 50u);
  size_t bent = 0;
  for (MeshRenderer* r : renderers)
    for (const MaterialPtr& m : r->materials) {
      if (!m || !m->bend) continue;
      ++bent;
      EXPECT_TRUE(listed(*loop, m)) << r->object().name << ": " << m->name;
    }
  EXPECT_GT(bent, 50u);
  // The arrival test reads the road itself.
  ASSERT_FALSE(loop->allMaterials.empty());
  EXPECT_EQ(loop->sampleMat, roadMaterial());
}

TEST_F(RoadLoopTest, EachThemeHasItsPiecesSkyAndFog) {
  build(1);
  const char* names[3] = {"SnowTheme", "CityTheme", "DesertTheme"};
  ASSERT_EQ(loop->GameThemes.size(), 3u);
  ASSERT_EQ(loop->skyboxes.size(), 3u);
  ASSERT_EQ(loop->SkyColor.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    Object* theme = loop->GameThemes[static_cast<size_t>(i)].get();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, names[i]);
    EXPECT_EQ(theme->activeInHierarchy(), i == 1);
    const Themes* th = theme->get<Themes>();
    ASSERT_NE(th, nullptr);
    EXPECT_EQ(th->allChildPieces.size(), static_cast<size_t>(kPiecesPerTheme));
    EXPECT_TRUE(th->LevelComplete_1 && th->LevelComplete_2);
    for (const auto& p : th->allChildPieces) {
      ASSERT_TRUE(p && p->Triggerobj);
      EXPECT_TRUE(p->Triggerobj->isDescendantOf(&p->object())) << "the trigger moves with its piece";
    }
  }
  // The themes read apart at a glance: fog and sky colours differ clearly between any two.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      const auto ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
      EXPECT_GT(glm::length(Vec3(loop->SkyColor[ia]) - Vec3(loop->SkyColor[ib])), 0.1f) << a << " " << b;
      EXPECT_GT(glm::length(Vec3(loop->skyboxes[ia]->color) - Vec3(loop->skyboxes[ib]->color)) +
                    glm::length(Vec3(loop->skyboxes[ia]->getVector("_Horizon")) -
                                Vec3(loop->skyboxes[ib]->getVector("_Horizon"))),
                0.1f)
          << a << " " << b;
    }
}

// Falling snow covers the whole picture in either view the Camera button reaches: every ray from
// the chase camera meets the nearest snow layer inside its quad before it meets the road (which
// hides whatever of a layer lies past it).
TEST_F(RoadLoopTest, TheNearestSnowLayerCoversThePictureInFrontOfTheRoad) {
  build(0, kLoopThemes, true);
  frames(2);
  Object* snowfall = world.find("Snowfall");
  ASSERT_NE(snowfall, nullptr);
  Object* nearest = nullptr;
  for (size_t i = 0; i < snowfall->childCount(); ++i) {
    Object* l = snowfall->child(i);
    if (!nearest || l->localPosition().z < nearest->localPosition().z) nearest = l;
  }
  ASSERT_TRUE(nearest && nearest->get<MeshRenderer>());
  auto* chase = camera->get<BIKECamera>();
  const Camera* cam = camera->get<Camera>();
  ASSERT_TRUE(chase && cam);
  for (int view = 0; view < kCameraViewCount - 1; ++view) {
    chase->camIndex = view;
    frames(2);
    const Bounds b = nearest->get<MeshRenderer>()->mesh->bounds();
    const Vec3 at = nearest->position();
    const PixelRect screen = cam->pixelRect();
    for (int j = 0; j <= 8; ++j)
      for (int i = 0; i <= 8; ++i) {
        const Vec2 px(screen.x + screen.w * (0.5f + static_cast<float>(i)) / 9.5f, screen.y + screen.h * static_cast<float>(j) / 8.0f);
        const Ray r = cam->screenPointToRay(Vec2(px.x, std::min(px.y, screen.h - 0.5f)));
        ASSERT_GT(r.direction.z, 0.0f);
        const float toLayer = (at.z - r.origin.z) / r.direction.z;
        const Vec3 hit = r.at(toLayer);
        EXPECT_TRUE(hit.x >= at.x + b.min.x && hit.x <= at.x + b.max.x && hit.y >= at.y + b.min.y && hit.y <= at.y + b.max.y)
            << "view " << view << ", pixel " << px.x << ", " << px.y << " misses the layer at " << hit.x << ", " << hit.y;
        if (r.direction.y < 0.0f) {
          const float toRoad = (kRoadSurfaceY - r.origin.y) / r.direction.y;
          EXPECT_LT(toLayer, toRoad) << "view " << view << ", pixel " << px.x << ", " << px.y << ": the road hides the snow";
        }
      }
  }
}

// Blended layer textures fade their ink into clear texels of the same colour, so filtering never
// rings a flake or a streak in a darker colour.
TEST_F(RoadLoopTest, ClearTexelsOfTheWeatherLayersHaveTheirInksColour) {
  build(0);
  for (const char* group : {"Snowfall", "SandDrift"}) {
    Object* g = world.find(group, true);
    ASSERT_NE(g, nullptr) << group;
    ASSERT_GT(g->childCount(), 0u);
    for (size_t c = 0; c < g->childCount(); ++c) {
      const MeshRenderer* r = g->child(c)->get<MeshRenderer>();
      ASSERT_TRUE(r && !r->materials.empty() && r->materials[0]->texture) << group;
      const Texture& t = *r->materials[0]->texture;
      size_t ink = 0;
      for (size_t i = 0; i < t.pixels.size(); i += 4)
        if (t.pixels[i + 3] > t.pixels[ink + 3]) ink = i;
      ASSERT_GT(t.pixels[ink + 3], 0) << group << " has ink";
      for (size_t i = 0; i < t.pixels.size(); i += 4) {
        if (t.pixels[i + 3] != 0) continue;
        for (size_t k = 0; k < 3; ++k)
          ASSERT_NEAR(t.pixels[i + k], t.pixels[ink + k], 2) << group << " texel " << i / 4 << " channel " << k;
      }
    }
  }
}

TEST_F(RoadLoopTest, AOneThemeSceneShowsThatThemeWhateverTheIndex) {
  build(0, {Theme::City, Theme::City, Theme::City});
  Object* city = world.find("CityTheme");
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(world.find("SnowTheme", true), nullptr) << "only the city is built";
  EXPECT_EQ(RenderSettings::current().sky->color, skyMaterial(Theme::City)->color);
}

// A bike-sized body rides the road at the edge or the middle, much faster than any bike, through
// every trigger: each placement joins the new piece to the end of the road, reaches past the fog,
// and moves a piece that was already behind the camera.
TEST_F(RoadLoopTest, TheBikeLaysPiecesEndToEndAndAMovedPieceIsAlwaysBehindTheCamera) {
  struct Case {
    int theme;
    float x;
  };
  const Case cases[] = {{0, kBikeLimit}, {1, -kBikeLimit}, {2, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("theme " + std::to_string(c.theme) + " x " + std::to_string(c.x));
    build(c.theme);
    Object& bike = world.create("Player");
    bike.tag = "Player";
    bike.setPosition(Vec3(c.x, kRoadSurfaceY, kStartZ));
    auto& box = bike.add<BoxCollider>();
    box.center = kPlayerBoxCenter;
    box.size = kPlayerBoxSize;
    auto& body = bike.add<Rigidbody>();
    body.constraints = Freeze::PositionY | Freeze::Rotation;
    body.setVelocity(Vec3(0.0f, 0.0f, 300.0f));  // 6 units a physics step
    const float cameraBack = kCameraViewOffsets[0].z;
    const int n = static_cast<int>(loop->Alltracks.size());
    ASSERT_EQ(n, kPiecesPerTheme);

    std::vector<int> order;
    std::vector<float> placedZ;
    std::vector<Bounds> before(static_cast<size_t>(n));
    std::vector<bool> wasOn(static_cast<size_t>(n));
    Bounds end = road(*loop->Alltracks[0])->worldBounds();
    int last = loop->Currenttracknumber;
    float lastZ = loop->Trackpos.z;
    while (bike.position().z < kStartZ + 16000.0f) {
      for (int i = 0; i < n; ++i) {
        before[static_cast<size_t>(i)] = road(*loop->Alltracks[static_cast<size_t>(i)])->worldBounds();
        wasOn[static_cast<size_t>(i)] = loop->Alltracks[static_cast<size_t>(i)]->object().activeInHierarchy();
      }
      frames(1, 0.02f);
      if (loop->Trackpos.z == lastZ && loop->Currenttracknumber == last) continue;
      const int k = loop->Currenttracknumber;
      const auto ks = static_cast<size_t>(k);
      order.push_back(k);
      placedZ.push_back(loop->Trackpos.z);
      const float cameraZ = bike.position().z + cameraBack;
      if (wasOn[ks]) {
        EXPECT_LT(before[ks].max.z, cameraZ) << "piece " << k << " moved while in sight";
      }
      EXPECT_GT(end.max.z - bike.position().z, RenderSettings::current().fogEnd)
          << "until now the road reached past the fog";
      const Bounds now = road(*loop->Alltracks[ks])->worldBounds();
      EXPECT_NEAR(now.min.z, end.max.z, 0.01f) << "the new piece starts where the road ended";
      end = now;
      last = k;
      lastZ = loop->Trackpos.z;
    }
    ASSERT_GE(order.size(), 7u);
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(order[i], static_cast<int>((i + 1) % static_cast<size_t>(n)));
      EXPECT_FLOAT_EQ(placedZ[i], kRoadPieceLength * static_cast<float>(i + 1));
    }
    world.clear();
  }
}

// Two minutes on the player's bike from the start marker: the pieces come 1, 2, 0, ... 2000 units apart; each
// placement aims the bend at a target from the table, and the bend eases towards it until its x
// rounds to the target.
TEST_F(RoadLoopTest, ATwoMinuteRideLaysTheRoadInItsCycleAndEasesTheBend) {
  build(0, kLoopThemes, true);
  const Handle<Object> gantry(world.find("StartGantry"));
  ASSERT_TRUE(gantry);

  std::vector<int> order;
  std::vector<float> z;
  int eased = 0;
  bool arriving = false;  // a placement's bend has not arrived yet
  float last = loop->Trackpos.z;
  const float dt = 1.0f / 60.0f;
  for (int f = 0; f < 120 * 60; ++f) {
    world.frame(dt);
    const float x = loop->sampleMat->getVector(kBendParam).x;
    if (loop->Trackpos.z != last) {
      last = loop->Trackpos.z;
      order.push_back(loop->Currenttracknumber);
      z.push_back(last);
      EXPECT_FALSE(arriving) << "the last bend arrived before the next placement";
      arriving = true;
      const int target = loop->randomCurve;
      EXPECT_TRUE(target == -3 || target == -2 || target == 0 || target == 2 || target == 3 || target == 4) << target;
      EXPECT_EQ(loop->targetVector.x, static_cast<float>(target));
    }
    if (loop->changeCurve) {
      EXPECT_NE(roundToInt(x), loop->randomCurve) << "still easing at the target";
    } else if (arriving) {
      arriving = false;
      ++eased;
      EXPECT_LE(std::fabs(x - static_cast<float>(loop->randomCurve)), 0.5f);
    }
  }
  EXPECT_GT(playerBIKEControl::thisPosition.z, 4000.0f) << "the bike rode on";
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(z, (std::vector<float>{2000.0f, 4000.0f, 6000.0f}));
  EXPECT_EQ(eased, 3) << "every bend arrived within the ride";
  EXPECT_FALSE(gantry) << "the start gantry went once it was behind";
}

}  // namespace
}  // namespace nb::content
