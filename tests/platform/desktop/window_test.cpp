// Tests that need a real window. Each test runs itself again in a child process under
// `xvfb-run -a` with Mesa's software renderer, where the body opens the window and checks what
// it drew; the parent only checks that the child passed. Without xvfb-run the tests are skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "content/THEME_CITY.h"
#include "content/mesh_gallery.h"
#include "content/scenes.h"
#include "menus/LevelselectionPage.h"
#include "race/LoopManager.h"
#include "platform/core/notice.h"
#include "platform/ui/ui_system.h"
#include "content/meshes.h"
#include "platform/device/app_focus.h"
#include "platform/device/application.h"
#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/desktop/ui_pass.h"
#include "platform/core/inspector.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

bool inWindowChild() { return std::getenv("NB_WINDOW_CHILD") != nullptr; }

std::string findOnPath(const std::string& exe) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    const size_t end = p.find(':', start);
    const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const fs::path cand = fs::path(dir.empty() ? "." : dir) / exe;
    if (::access(cand.c_str(), X_OK) == 0) return cand.string();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// In the child: runs `body`. In the parent: runs this same test in a child under xvfb-run and
// fails with the child's output when the child fails.
void runInWindow(const std::function<void()>& body) {
  if (inWindowChild()) {
    body();
    return;
  }
  const std::string xvfb = findOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb)";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string asan = "detect_leaks=0";
  if (const char* a = std::getenv("ASAN_OPTIONS")) asan = std::string(a) + ":" + asan;
  const std::string cmd = "env NB_WINDOW_CHILD=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=" + asan +
                          " '" + xvfb + "' -a -n " + std::to_string(200 + ::getpid() % 20000) +
                          " -s '-screen 0 1600x900x24' '" + self + "' --gtest_filter=" +
                          info->test_suite_name() + "." + info->name() + " 2>&1";
  FILE* f = ::popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = std::fread(buf.data(), 1, buf.size(), f)) out.append(buf.data(), n);
  const int status = ::pclose(f);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "window child failed:\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Vec3 at(int x, int y) const {
    const uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  // Mean colour of a block given in fractions of the image.
  Vec3 mean(float x0, float y0, float x1, float y1) const {
    Vec3 s(0.0f);
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n) s += at(x, y);
    return n ? s / static_cast<float>(n) : s;
  }
};

Picture loadPng(const std::string& path) {
  Picture im;
  int comp = 0;
  unsigned char* data = stbi_load(path.c_str(), &im.w, &im.h, &comp, 4);
  if (data) {
    im.px.assign(data, data + static_cast<size_t>(im.w) * static_cast<size_t>(im.h) * 4);
    stbi_image_free(data);
  }
  return im;
}

float distToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float t = clamp01(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f));
  return glm::length(p - (a + ab * t));
}

// A window on a fresh world; the body of each child test.
struct WindowFixture : test::WorldTest {
  DesktopLoop loop{world};
  bool open(int w = 640, int h = 360) {
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    std::string err;
    const bool ok = loop.open(o, err);
    EXPECT_TRUE(ok) << err;
    return ok;
  }
  Picture frameImage() {
    Picture im;
    EXPECT_TRUE(loop.renderer()->readPixels(im.px, im.w, im.h));
    return im;
  }
  // Fog from 30 to 80 units ahead, in a green nothing else in these tests is.
  static RenderSettings& greenFog() {
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    rs.fogColor = {0.2f, 0.6f, 0.3f, 1.0f};
    rs.fogStart = 30.0f;
    rs.fogEnd = 80.0f;
    return rs;
  }
  Object& cameraAt(const Vec3& p) {
    Object& o = world.create("Main Camera");
    o.tag = "MainCamera";
    o.setPosition(p);
    o.add<Camera>();
    return o;
  }
  Object& box(const char* name, const Vec3& at, const Vec3& size, const Vec4& color, MaterialPtr mat = nullptr) {
    content::MeshBuilder b(name);
    b.box(Vec3(0), size, color);
    Object& o = world.create(name);
    o.setPosition(at);
    auto& r = o.add<MeshRenderer>();
    r.mesh = b.build();
    r.setMaterial(mat ? mat : content::vertexColorMaterial(name, BlendMode::Opaque, true));
    return o;
  }
};

// Centroid of the pixels near `target`, in pixels; x < 0 when there are none.
Vec2 centroidOf(const Picture& im, const Vec3& target, float tol = 0.15f) {
  Vec2 s(0.0f);
  int n = 0;
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x)
      if (glm::length(im.at(x, y) - target) < tol) {
        s += Vec2(static_cast<float>(x), static_cast<float>(y));
        ++n;
      }
  return n ? s / static_cast<float>(n) : Vec2(-1.0f);
}

using Window = WindowFixture;

// The development scene of every theme: a picture with the sky above the road, and three
// themes that do not look alike.
TEST_F(Window, MeshGalleryShowsSkyAboveRoadInEveryTheme) {
  runInWindow([&] {
    ASSERT_TRUE(open(1280, 720));
    content::registerMeshGallery(world);
    const char* dir = std::getenv("NB_SCREENSHOT_DIR");
    const fs::path out = dir ? fs::path(dir) : fs::temp_directory_path();
    Vec3 means[3];
    for (int theme = 0; theme < 3; ++theme) {
      content::MeshGallery::theme = theme;
      ASSERT_TRUE(world.loadScene(content::kMeshGalleryScene));
      for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.frame());
      const fs::path png = out / ("MeshGallery-" + std::to_string(theme) + ".png");
      ASSERT_TRUE(ScreenshotSink::current());
      ASSERT_TRUE(ScreenshotSink::current()->writeScreenshot(png.string()));
      const Picture im = loadPng(png.string());
      ASSERT_EQ(im.w, 1280);
      ASSERT_EQ(im.h, 720);
      // Not one flat colour: many distinct colours.
      std::set<uint32_t> colours;
      for (size_t i = 0; i + 3 < im.px.size(); i += 4 * 7)
        colours.insert(static_cast<uint32_t>(im.px[i]) << 16 | static_cast<uint32_t>(im.px[i + 1]) << 8 | im.px[i + 2]);
      EXPECT_GT(colours.size(), 200u) << "theme " << theme;
      // The top of the picture is sky: on the gradient from horizon to zenith (clouds may brighten it).
      const content::ThemeLook look = content::themeLook(static_cast<content::Theme>(theme));
      const Vec3 top = im.mean(0.46f, 0.0f, 0.54f, 0.06f);
      float skyDist = 1e9f;  // to the colours between the gradient's ends and white clouds
      for (int k = 0; k <= 10; ++k)
        skyDist = std::min(skyDist, distToSegment(top, glm::mix(Vec3(look.skyHorizon), Vec3(look.skyZenith), k / 10.0f), Vec3(1.0f)));
      EXPECT_LT(skyDist, 0.12f) << "theme " << theme;
      // The bottom middle is the road: dark and grey, darker than the sky.
      const Vec3 road = im.mean(0.4f, 0.9f, 0.6f, 1.0f);
      const float roadLum = (road.r + road.g + road.b) / 3.0f, topLum = (top.r + top.g + top.b) / 3.0f;
      EXPECT_LT(roadLum, 0.5f) << "theme " << theme;
      EXPECT_LT(roadLum, topLum - 0.15f) << "theme " << theme;
      EXPECT_LT(std::max({road.r, road.g, road.b}) - std::min({road.r, road.g, road.b}), 0.2f) << "theme " << theme;
      means[theme] = im.mean(0.0f, 0.0f, 1.0f, 1.0f);
    }
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b) EXPECT_GT(glm::length(means[a] - means[b]), 0.05f) << a << " vs " << b;
  });
}

// A race as a player sees it, through the real window events: the start button clicked with the
// mouse, a few seconds steered right with the arrow key, then the pause page from the P key and,
// after Continue, from the window losing the focus. Each picture is written as a PNG and read back.
TEST_F(Window, RaceSmokeSkyRoadHudAndThePausePage) {
  runInWindow([&] {
    ASSERT_TRUE(open(1280, 720));
    registerScenes(world);
    LevelselectionPage::CurrentLevel = 2;
    LoopManager::ThemeIndex = 2;  // the desert: open sky over the road
    ASSERT_TRUE(world.loadScene(content::kThemeCityScene));
    const char* dir = std::getenv("NB_SCREENSHOT_DIR");
    const fs::path out = dir ? fs::path(dir) : fs::temp_directory_path();
    const Uint32 windowId = SDL_GetWindowID(loop.sdlWindow());
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) ASSERT_TRUE(loop.frame());
    };
    const auto click = [&](const char* name) {
      Button* b = UISystem::findButton(world, name);
      ASSERT_NE(b, nullptr) << name;
      const Vec2 at = b->screenCenter();
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        SDL_PushEvent(&e);
        frames(1);
      }
    };
    const auto key = [&](SDL_Scancode k, bool down) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = windowId;
      e.key.keysym.scancode = k;
      SDL_PushEvent(&e);
    };
    const auto shot = [&](const char* name) {
      const fs::path png = out / name;
      EXPECT_TRUE(ScreenshotSink::current() && ScreenshotSink::current()->writeScreenshot(png.string()));
      Picture im = loadPng(png.string());
      EXPECT_EQ(im.w, 1280);
      EXPECT_EQ(im.h, 720);
      return im;
    };
    // The share of the pixels of `r` within `tol` of `c`.
    const auto share = [](const Picture& im, const PixelRect& r, const Vec3& c, float tol) {
      int n = 0, hit = 0;
      for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(im.h, static_cast<int>(r.y + r.h)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(im.w, static_cast<int>(r.x + r.w)); ++x, ++n)
          hit += glm::length(im.at(x, y) - c) < tol ? 1 : 0;
      return n ? static_cast<float>(hit) / static_cast<float>(n) : 0.0f;
    };
    const auto luminance = [](const Vec3& c) { return (c.r + c.g + c.b) / 3.0f; };

    frames(3);
    ASSERT_TRUE(world.find("TargetPage", true)->activeInHierarchy());
    click("CloseTargetpage");
    ASSERT_FALSE(world.find("TargetPage", true)->activeInHierarchy()) << "the mouse reaches the start button";
    Object* bike = world.findWithTag("Player");
    ASSERT_NE(bike, nullptr);
    const float startX = bike->position().x;
    key(SDL_SCANCODE_RIGHT, true);
    frames(90);
    key(SDL_SCANCODE_RIGHT, false);
    frames(60);
    EXPECT_GT(bike->position().x, startX + 0.5f) << "the arrow key steers";

    const Picture race = shot("race-smoke.png");
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < race.px.size(); i += 4 * 7)
      colours.insert(static_cast<uint32_t>(race.px[i]) << 16 | static_cast<uint32_t>(race.px[i + 1]) << 8 | race.px[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "not one flat colour";
    // The top of the picture is mostly sky: on the theme's gradient (or a cloud's white).
    const content::ThemeLook look = content::themeLook(content::Theme::Desert);
    int skyPixels = 0, topPixels = 0;
    for (int y = 0; y < race.h / 5; y += 3)
      for (int x = 0; x < race.w; x += 3, ++topPixels) {
        const Vec3 c = race.at(x, y);
        float d = 1e9f;
        for (int k = 0; k <= 10; ++k)
          d = std::min(d, distToSegment(c, glm::mix(Vec3(look.skyHorizon), Vec3(look.skyZenith), k / 10.0f), Vec3(1.0f)));
        skyPixels += d < 0.12f ? 1 : 0;
      }
    EXPECT_GT(skyPixels, topPixels / 3) << "the sky is at the top";
    // Below the bike, above the speedometer: the road, grey and darker than the sky.
    const Vec3 road = race.mean(0.40f, 0.64f, 0.46f, 0.72f);
    EXPECT_LT(std::max({road.r, road.g, road.b}) - std::min({road.r, road.g, road.b}), 0.12f) << "grey road";
    EXPECT_LT(luminance(road), luminance(race.mean(0.3f, 0.0f, 0.7f, 0.1f)) - 0.15f);
    // The HUD's texts are drawn: the takedown counter and the coin counter show white letters.
    for (const char* name : {"TargetCount", "coinsText"}) {
      const PixelRect r = world.find(name)->get<RectTransform>()->screenRect();
      const float white = share(race, r, Vec3(1.0f), 0.15f);
      EXPECT_GT(white, 0.03f) << name;
      EXPECT_LT(white, 0.6f) << name << " is letters, not a white block";
    }

    // P opens the pause page over a dimmed race.
    key(SDL_SCANCODE_P, true);
    frames(1);
    key(SDL_SCANCODE_P, false);
    frames(2);
    ASSERT_TRUE(world.find("PausePage", true)->activeInHierarchy());
    const Picture paused = shot("pause-smoke.png");
    EXPECT_LT(luminance(paused.mean(0.0f, 0.0f, 0.15f, 1.0f)), luminance(race.mean(0.0f, 0.0f, 0.15f, 1.0f)) * 0.7f)
        << "the race behind the page is dimmed";
    const Object* title = world.find("PausePage", true)->findChild("Panel")->findChild("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(share(paused, title->get<RectTransform>()->screenRect(), Vec3(1.0f), 0.15f), 0.03f) << "PAUSED is written";
    EXPECT_LT(luminance(paused.mean(0.45f, 0.45f, 0.55f, 0.5f)), 0.2f) << "on the dark panel";
    EXPECT_FLOAT_EQ(world.clock.timeScale(), 0.0f);

    click("ContinueTheGame");
    frames(30);
    ASSERT_FALSE(world.find("PausePage", true)->activeInHierarchy());
    EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = windowId;
    SDL_PushEvent(&e);
    frames(2);
    EXPECT_TRUE(world.find("PausePage", true)->activeInHierarchy()) << "switching away pauses the race";
    EXPECT_FLOAT_EQ(world.clock.timeScale(), 0.0f);
  });
}

// The vertex stage moves geometry by _QOffset growing with the square of the distance ahead:
// x to the right on screen, y upwards; nearby geometry hardly moves.
TEST_F(Window, BendMovesFarGeometryByQOffset) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings::current().fog = false;
    cameraAt({0, 1, 0});
    auto mat = content::vertexColorMaterial("m", BlendMode::Opaque, true);
    const Vec4 magenta{1, 0, 1, 1}, cyan{0, 1, 1, 1};
    box("far", {0, 1, 200}, {8, 8, 8}, magenta, mat);
    box("near", {1.5f, 1, 8}, {0.4f, 0.4f, 0.4f}, cyan, mat);
    struct Case {
      Vec4 bend;
      int dx, dy;  // expected sign of the far box's move on screen (y down)
    } cases[] = {{{0, 0, 0, 0}, 0, 0}, {{3, 0, 0, 0}, 1, 0}, {{-3, 0, 0, 0}, -1, 0}, {{0, 2, 0, 0}, 0, -1}, {{0, -2, 0, 0}, 0, 1}};
    ASSERT_TRUE(loop.frame());
    const Picture flat = frameImage();
    const Vec2 far0 = centroidOf(flat, Vec3(magenta)), near0 = centroidOf(flat, Vec3(cyan));
    ASSERT_GE(far0.x, 0.0f);
    ASSERT_GE(near0.x, 0.0f);
    for (const Case& c : cases) {
      mat->setVector(kBendParam, c.bend);
      ASSERT_TRUE(loop.frame());
      const Picture im = frameImage();
      const Vec2 far = centroidOf(im, Vec3(magenta)), near = centroidOf(im, Vec3(cyan));
      ASSERT_GE(far.x, 0.0f) << "the far box went off screen or was culled";
      const Vec2 d = far - far0;
      auto sign = [](float v) { return v > 4.0f ? 1 : (v < -4.0f ? -1 : 0); };
      EXPECT_EQ(sign(d.x), c.dx) << c.bend.x << "," << c.bend.y << " moved " << d.x;
      EXPECT_EQ(sign(d.y), c.dy) << c.bend.x << "," << c.bend.y << " moved " << d.y;
      EXPECT_LT(glm::length(near - near0), 2.0f) << "near geometry should barely bend";
    }
  });
}

// Blended materials are drawn after the opaque ones: an additive quad in front of a box lights
// it up instead of vanishing under it. Far away, fog turns everything into the fog colour; the
// texture offset scrolls the texture.
TEST_F(Window, BlendingFogAndTextureOffset) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings& rs = greenFog();
    rs.sky = nullptr;
    cameraAt({0, 0, 0});
    // Lit material, so the fog applies.
    auto lit = content::vertexColorMaterial("lit");
    box("fogged", {-40, 30, 90}, {20, 20, 1}, {1, 0, 0, 1}, lit);
    box("red", {0, 0, 10}, {6, 6, 1}, {1, 0, 0, 1});
    auto add = content::vertexColorMaterial("glow", BlendMode::Additive, true);
    box("glow", {0, 0, 5}, {1, 1, 0.01f}, {0, 1, 0, 1}, add);
    // A two-tone texture on a facing quad: left half black, right half white.
    auto tex = std::make_shared<Texture>();
    tex->width = 2;
    tex->height = 1;
    tex->smooth = false;
    tex->pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    auto tm = content::vertexColorMaterial("tex", BlendMode::Opaque, true);
    tm->texture = tex;
    Object& q = world.create("quad");
    q.setPosition({4, 0, 10});
    {
      content::MeshBuilder b("quad");
      b.floorQuad(-1, 1, -1, 1, 0, Vec4(1), 2.0f);  // uv 0..1 across x (u = x / 2 + 0.5 after offset)
      auto m = b.build();
      for (auto& v : m->vertices) v.uv = Vec2((v.position.x + 1.0f) * 0.5f, 0.5f);
      auto& r = q.add<MeshRenderer>();
      r.mesh = m;
      r.setMaterial(tm);
    }
    q.setLocalEulerAngles({-90, 0, 0});  // face the camera
    ASSERT_TRUE(loop.frame());
    Picture im = frameImage();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 centre = cam->worldToScreenPoint({0, 0, 5});
    const Vec3 mixed = im.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(mixed.r, 0.8f);
    EXPECT_GT(mixed.g, 0.8f) << "the additive quad was hidden by the opaque box";
    const Vec3 far = cam->worldToScreenPoint({-40, 30, 89.4f});
    const Vec3 fogged = im.at(static_cast<int>(far.x), static_cast<int>(far.y));
    EXPECT_LT(glm::length(fogged - Vec3(rs.fogColor)), 0.1f);
    const Vec3 left = cam->worldToScreenPoint({3.5f, 0, 10});
    const float before = im.at(static_cast<int>(left.x), static_cast<int>(left.y)).r;
    tm->setTextureOffset(kMainTex, {0.5f, 0.0f});
    ASSERT_TRUE(loop.frame());
    im = frameImage();
    const float after = im.at(static_cast<int>(left.x), static_cast<int>(left.y)).r;
    EXPECT_LT(before, 0.1f);
    EXPECT_GT(after, 0.9f);
  });
}

// Past the fog's end a lit surface takes the colour of what lies behind it: below the horizon the
// fog's, above it the sky's (a surface raised over the horizon, as the world's bend lifts the far
// road, once showed as a band of the fog's colour against the sky). Textured and plain alike.
TEST_F(Window, FarSurfacesFadeIntoTheSkyAboveTheHorizonAndTheFogBelowIt) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings& rs = greenFog();
    rs.sunDirection = {0.0f, -0.3f, 1.0f};  // behind the camera: no glow ahead
    // A white sky: the clouds only whiten it, so it reads the same everywhere above the haze.
    auto sky = std::make_shared<Material>();
    sky->color = {1.0f, 1.0f, 1.0f, 1.0f};
    sky->setVector("_Horizon", {1.0f, 1.0f, 1.0f, 1.0f});
    rs.sky = sky;
    cameraAt({0, 0, 0});
    auto white = std::make_shared<Texture>();
    white->width = white->height = 2;
    white->pixels.assign(16, 255);
    struct Case {
      const char* name;
      float x, y;  // at 82 ahead, just past the fog's end
      bool textured;
      bool sky;  // fades into the sky (else the fog)
    };
    const Case cases[] = {
        {"above", -12.0f, 16.0f, false, true},
        {"above textured", 12.0f, 16.0f, true, true},
        {"below", -12.0f, -12.0f, false, false},
        {"below textured", 12.0f, -12.0f, true, false},
    };
    for (const Case& c : cases) {
      auto mat = content::vertexColorMaterial(c.name);
      if (c.textured) mat->texture = white;
      box(c.name, {c.x, c.y, 82.0f}, {8, 8, 0.1f}, {0.9f, 0.1f, 0.1f, 1}, mat);
    }
    ASSERT_TRUE(loop.frame());
    const Picture im = frameImage();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Vec3 p = cam->worldToScreenPoint({c.x, c.y, 81.9f});
      const Vec3 seen = im.at(static_cast<int>(p.x), static_cast<int>(p.y));
      const Vec3 want = c.sky ? Vec3(1.0f) : Vec3(rs.fogColor);
      EXPECT_LT(glm::length(seen - want), 0.08f) << seen.r << " " << seen.g << " " << seen.b;
    }
    // The sky beside the raised boxes is the colour they took.
    const Vec3 beside = cam->worldToScreenPoint({0.0f, 16.0f, 82.0f});
    EXPECT_LT(glm::length(im.at(static_cast<int>(beside.x), static_cast<int>(beside.y)) - Vec3(1.0f)), 0.08f);
  });
}

// Below the haze the sky is one colour: the fog's, or without fog the horizon's. Where the frame's
// clear already left that colour the renderer may skip those bands, so what shows there must be
// the sky's colour in each case: fog (the clear's colour), no fog (the clear is the fog colour,
// the sky the horizon's), and a second camera drawing its sky over what a first one drew.
TEST_F(Window, TheSkyBelowTheHazeShowsItsOwnColourWhateverWasClearedOrDrawnBefore) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings& rs = greenFog();
    rs.sunDirection = {0.0f, -0.3f, -1.0f};
    auto sky = std::make_shared<Material>();
    sky->color = {0.3f, 0.4f, 0.9f, 1.0f};
    sky->setVector("_Horizon", {0.9f, 0.5f, 0.7f, 1.0f});
    rs.sky = sky;
    Object& first = cameraAt({0, 0, 0});
    // Fills the first camera's view; the second camera looks the other way, at nothing.
    box("wall", {0, 0, 5}, {100, 100, 0.1f}, {0.9f, 0.1f, 0.1f, 1});
    Object& second = world.create("Second Camera");
    second.setPosition({0, 0, 0});
    second.setEulerAngles({0, 180, 0});
    Camera& behind = second.add<Camera>();
    behind.depth = 1;
    struct Case {
      const char* name;
      bool fog;
      bool secondCamera;
      Vec3 want;
    };
    const Vec3 fog(rs.fogColor);
    const Case cases[] = {
        {"fog", true, false, fog},
        {"no fog: the horizon's colour, not the clear's", false, false, Vec3(0.9f, 0.5f, 0.7f)},
        {"a second camera over the first one's wall", true, true, fog},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      rs.fog = c.fog;
      // The camera looking away from the wall draws in every case; the one facing it only as
      // the second case's first camera.
      first.get<Camera>()->drawsWorld = c.secondCamera;
      ASSERT_TRUE(loop.frame());
      const Picture im = frameImage();
      // The bottom middle looks 28 degrees down: well under the haze, and nothing drawn there.
      const Vec3 seen = im.at(im.w / 2, im.h - 4);
      EXPECT_LT(glm::length(seen - c.want), 0.02f) << seen.r << " " << seen.g << " " << seen.b;
    }
  });
}

// A smooth texture seen from far off is read from its smaller levels (made on the CPU): a fine
// black and white checker reads as their mean grey, near as its texels; a missing or wrong level
// reads black, white or coloured.
TEST_F(Window, ASmoothTextureFarOffReadsAsTheMeanOfItsTexels) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings::current().fog = false;
    RenderSettings::current().sky = nullptr;
    cameraAt({0, 0, 0});
    struct Case {
      int side;    // texels a side
      float size;  // quad's width, at 10 units
    };
    const Case cases[] = {{64, 0.4f}, {50, 0.4f}};  // a power of two, and a size that halves unevenly
    for (const Case& c : cases) {
      SCOPED_TRACE(c.side);
      auto tex = std::make_shared<Texture>();
      tex->width = tex->height = c.side;
      tex->smooth = true;
      tex->pixels.resize(static_cast<size_t>(c.side * c.side * 4));
      for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x) {
          const uint8_t v = (x + y) % 2 ? 255 : 0;
          uint8_t* p = &tex->pixels[static_cast<size_t>((y * c.side + x) * 4)];
          p[0] = p[1] = p[2] = v;
          p[3] = 255;
        }
      auto mat = content::vertexColorMaterial("checker", BlendMode::Opaque, true);
      mat->texture = tex;
      Object& far = box("far", {0, 0, 10}, {c.size, c.size, 0.01f}, {1, 1, 1, 1}, mat);
      for (auto& v : far.get<MeshRenderer>()->mesh->vertices) v.uv = Vec2(v.position.x / c.size + 0.5f, v.position.y / c.size + 0.5f);
      far.get<MeshRenderer>()->mesh->touch();
      ASSERT_TRUE(loop.frame());
      const Picture im = frameImage();
      Camera* cam = Camera::main();
      ASSERT_NE(cam, nullptr);
      const Vec3 centre = cam->worldToScreenPoint({0, 0, 10});
      const Vec3 seen = im.at(static_cast<int>(centre.x), static_cast<int>(centre.y));
      EXPECT_NEAR(seen.r, 0.5f, 0.12f);
      EXPECT_NEAR(seen.g, seen.r, 0.02f);
      EXPECT_NEAR(seen.b, seen.r, 0.02f);
      // Near, one texel covers several pixels: at a texel's centre, black or white.
      far.setPosition({0, 0, 0.35f});
      ASSERT_TRUE(loop.frame());
      const Picture near = frameImage();
      const float texelCentre = ((static_cast<float>(c.side / 2) + 0.5f) / static_cast<float>(c.side) - 0.5f) * c.size;
      const Vec3 close = cam->worldToScreenPoint({texelCentre, texelCentre, 0.35f});
      const float v = near.at(static_cast<int>(close.x), static_cast<int>(close.y)).r;
      EXPECT_TRUE(v < 0.25f || v > 0.75f) << v;
      far.setActive(false);
      world.destroy(far);
    }
  });
}

// A blended quad whose texture is mostly clear (falling snow) is drawn as the pieces under its
// ink, read at the texture's full size: the picture is the one the quad drawn whole gives (the
// same quad cut in two is not a quad, so it is drawn whole), tiling and scrolled as it is.
TEST_F(Window, ASparseQuadLooksAsTheWholeQuadDoes) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings::current().fog = false;
    RenderSettings::current().sky = nullptr;
    RenderSettings::current().fogColor = {0.1f, 0.2f, 0.3f, 1.0f};
    cameraAt({0, 0, 0});
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 32;
    tex->pixels.assign(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // A few soft dots, one across the texture's edge so the tiling shows.
        const bool dot = (x - 8) * (x - 8) + (y - 9) * (y - 9) <= 4 || (x - 23) * (x - 23) + (y - 20) * (y - 20) <= 2 ||
                         ((x == 31 || x == 0) && (y == 27 || y == 28));
        tex->pixels[static_cast<size_t>((y * 32 + x) * 4 + 3)] = dot ? static_cast<uint8_t>(120 + 4 * x) : 0;
      }
    auto mat = content::vertexColorMaterial("flakes", BlendMode::Alpha, true);
    mat->texture = tex;
    mat->setTextureOffset(kMainTex, {0.37f, 0.81f});
    const Vec3 n(0, 0, -1);
    const float hw = 1.5f, hh = 1.0f, tiles = 3.0f;
    auto whole = std::make_shared<Mesh>();
    whole->vertices = {{{-hw, -hh, 0}, n, Vec4(1), {0, 0}}, {{hw, -hh, 0}, n, Vec4(1), {tiles, 0}},
                       {{hw, hh, 0}, n, Vec4(1), {tiles, tiles * hh / hw}}, {{-hw, hh, 0}, n, Vec4(1), {0, tiles * hh / hw}}};
    whole->indices = {0, 2, 1, 0, 3, 2};
    auto cut = std::make_shared<Mesh>();
    cut->vertices = whole->vertices;
    cut->vertices.push_back({{0, -hh, 0}, n, Vec4(1), {tiles * 0.5f, 0}});
    cut->vertices.push_back({{0, hh, 0}, n, Vec4(1), {tiles * 0.5f, tiles * hh / hw}});
    cut->indices = {0, 5, 4, 0, 3, 5, 4, 2, 1, 4, 5, 2};
    Object& q = world.create("flakes");
    q.setPosition({0, 0, 2});
    auto& r = q.add<MeshRenderer>();
    r.setMaterial(mat);
    Picture pictures[2];
    for (int i = 0; i < 2; ++i) {
      r.mesh = i == 0 ? whole : cut;
      ASSERT_TRUE(loop.frame());
      EXPECT_EQ(loop.renderer()->stats().sparseQuads, i == 0 ? 1 : 0);
      pictures[i] = frameImage();
    }
    ASSERT_EQ(pictures[0].px.size(), pictures[1].px.size());
    int inked = 0, apart = 0;
    for (size_t k = 0; k < pictures[0].px.size(); k += 4) {
      int d = 0;
      for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(pictures[0].px[k + c] - pictures[1].px[k + c]));
      if (d > 2) ++apart;
      if (pictures[1].px[k] > 80) ++inked;  // the flakes are white over a dark background
    }
    EXPECT_GT(inked, 500) << "no flakes were drawn";
    EXPECT_EQ(apart, 0) << "pixels where the pieces differ from the whole quad";
  });
}

// Meshes go to the GPU once, and again only when their version changes.
TEST_F(Window, MeshesUploadOncePerVersion) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    cameraAt({0, 0, -10});
    Object& a = box("a", {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
    Object& b = world.create("b");
    auto& rb = b.add<MeshRenderer>();
    rb.mesh = a.get<MeshRenderer>()->mesh;  // shared mesh
    rb.setMaterial(a.get<MeshRenderer>()->material());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.frame());
    EXPECT_EQ(loop.renderer()->stats().meshUploads, 1);
    EXPECT_EQ(loop.renderer()->stats().drawCalls, 2);
    a.get<MeshRenderer>()->mesh->touch();
    ASSERT_TRUE(loop.frame());
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(loop.renderer()->stats().meshUploads, 2);
    // Behind the camera: culled, not drawn.
    b.setPosition({0, 0, -30});
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(loop.renderer()->stats().drawCalls, 1);
    EXPECT_EQ(loop.renderer()->stats().culled, 1);
  });
}

// Faces meeting at a corner share its vertex, each face's colour and light coming from a corner
// of its own: a box's top keeps its colour beside its sides, drawn alone or in a group of small
// meshes; an edited mesh is drawn as edited; and fog along a lit floor grows as it always did.
TEST_F(Window, FacesKeepTheirOwnColoursWhereTheyShareCorners) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    RenderSettings& rs = greenFog();
    rs.sky = nullptr;
    cameraAt({0, 0, 0});
    const Vec4 side(0.8f, 0.1f, 0.1f, 1), top(0.1f, 0.2f, 0.9f, 1), edited(0.9f, 0.9f, 0.1f, 1);
    auto cube = [&](const char* name, float x) {
      content::MeshBuilder b(name);
      b.box(Vec3(0), Vec3(2), side, top);
      Object& o = world.create(name);
      o.setPosition({x, -2.5f, 8});
      auto& r = o.add<MeshRenderer>();
      r.mesh = b.build();
      r.setMaterial(content::vertexColorMaterial(name, BlendMode::Opaque, true));
      return &o;
    };
    Object* cubes[2] = {cube("left", -2.0f), cube("right", 2.0f)};
    // A lit floor strip into the fog, cut finely so the per-corner fog follows the distance.
    Object& floor = world.create("floor");
    {
      content::MeshBuilder b("floor");
      b.zStrip(-1, -1, 1, -1, 4, 150, 146, Vec3(0, 1, 0), Vec4(0.9f, 0.9f, 0.9f, 1));
      auto& r = floor.add<MeshRenderer>();
      r.mesh = b.build();
      r.setMaterial(content::vertexColorMaterial("floor"));
    }
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto pixel = [&](const Picture& im, const Vec3& world) {
      const Vec3 s = cam->worldToScreenPoint(world);
      return im.at(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    auto near = [](const Vec3& a, const Vec4& b) { return glm::length(a - Vec3(b)) < 0.02f; };
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass ? "after the left cube's top was edited" : "as built");
      ASSERT_TRUE(loop.frame());
      const Picture im = frameImage();
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k ? "right cube" : "left cube");
        const float x = k ? 2.0f : -2.0f;
        EXPECT_TRUE(near(pixel(im, {x, -2.5f, 7.01f}), side)) << "the side facing the camera";
        EXPECT_TRUE(near(pixel(im, {x, -1.51f, 8}), pass && !k ? edited : top)) << "the top";
      }
      // The floor: unfogged before the fog's start, then toward the fog's colour as far as
      // it is from the eye, all fog past its end.
      // Far off a pixel spans metres of the floor, so the fog is reckoned where the ray through
      // the pixel's centre meets it.
      const Vec3 lit = pixel(im, {0, -1, 20});
      for (const float z : {40.0f, 55.0f, 70.0f, 120.0f}) {
        const float row = std::floor(cam->worldToScreenPoint({0, -1, z}).y) + 0.5f;
        float lo = 4.0f, hi = 150.0f;
        const bool upward = cam->worldToScreenPoint({0, -1, hi}).y > cam->worldToScreenPoint({0, -1, lo}).y;
        for (int i = 0; i < 60; ++i) {
          const float mid = (lo + hi) * 0.5f;
          ((cam->worldToScreenPoint({0, -1, mid}).y < row) == upward ? lo : hi) = mid;
        }
        const float f = std::clamp((glm::length(Vec3(0, -1, lo)) - rs.fogStart) / (rs.fogEnd - rs.fogStart), 0.0f, 1.0f);
        const Vec3 want = glm::mix(lit, Vec3(rs.fogColor), f);
        const Vec3 s = cam->worldToScreenPoint({0, -1, z});
        EXPECT_LT(glm::length(im.at(static_cast<int>(s.x), static_cast<int>(row)) - want), 0.03f) << "fog at " << z;
      }
      EXPECT_EQ(loop.renderer()->stats().glDraws, 2) << "the cubes were meant to share a draw";
      if (pass == 0) {
        Mesh& m = *cubes[0]->get<MeshRenderer>()->mesh;
        for (Vertex& v : m.vertices)
          if (v.normal.y > 0.5f) v.color = edited;
        m.touch();
      }
    }
  });
}

// Window events reach the game: focus loss is raised once inside the next frame, F11 and
// Screen::setFullScreen switch full screen, resizes update Screen, keys reach the input model,
// and closing the window ends the loop.
TEST_F(Window, EventsReachTheGame) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(Screen::width(), 640);
    int raised = 0;
    bool lastFocus = true, inFrame = false;
    ApplicationFocus::focusChanged.add([&](Object*, const FocusChange& f) {
      ++raised;
      lastFocus = f.focused;
      inFrame = world.inFrame();
    });
    auto push = [&](Uint8 windowEvent) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = windowEvent;
      e.window.windowID = SDL_GetWindowID(loop.sdlWindow());
      SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(lastFocus);
    EXPECT_TRUE(inFrame);
    EXPECT_FALSE(ApplicationFocus::hasFocus);
    push(SDL_WINDOWEVENT_FOCUS_LOST);  // no change: not raised again
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(raised, 1);

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_Z;
    SDL_PushEvent(&k);
    ASSERT_TRUE(loop.frame());
    EXPECT_TRUE(Input::keyWentDown(Key::Z));

    k.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&k);
    ASSERT_TRUE(loop.frame());
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_TRUE(SDL_GetWindowFlags(loop.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(Application::fullScreen) << "the application's flag says how the window is";
    Screen::setFullScreen(false);
    ASSERT_TRUE(loop.frame());
    EXPECT_FALSE(SDL_GetWindowFlags(loop.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_FALSE(Application::fullScreen);
    // The game's full-screen and keep-awake facility reaches the window too.
    Application::fullScreen = true;
    Application::keepScreenAwake = true;
    ASSERT_TRUE(loop.frame());
    EXPECT_TRUE(SDL_GetWindowFlags(loop.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    k.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&k);
    ASSERT_TRUE(loop.frame());
    EXPECT_FALSE(Application::fullScreen) << "F11 back to a window";
    EXPECT_FALSE(SDL_GetWindowFlags(loop.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    Application::keepScreenAwake = false;
    ASSERT_TRUE(loop.frame());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    SDL_SetWindowSize(loop.sdlWindow(), 800, 500);
    for (int i = 0; i < 30 && Screen::width() != 800; ++i) {
      ASSERT_TRUE(loop.frame());
      SDL_Delay(10);
    }
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 500);

    push(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(loop.frame());
    EXPECT_TRUE(loop.quitRequested());
  });
}

// A game controller made by SDL itself (a virtual joystick with a controller's buttons and axes),
// so the tests need no hardware. Attach it after the window is open; the window opens it as the
// player's controller when SDL reports it.
struct VirtualPad {
  int device = -1;
  SDL_Joystick* joystick = nullptr;
  VirtualPad() {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    d.name = "Test Pad";
    device = SDL_JoystickAttachVirtualEx(&d);
    if (device >= 0) joystick = SDL_JoystickOpen(device);
  }
  ~VirtualPad() { detach(); }
  void detach() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    device = -1;
  }
  bool ok() const { return joystick != nullptr; }
  void set(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
};

// A controller's buttons reach the game as keys, from the controller the window opened, and a
// controller pulled out with a button held lets it go.
TEST_F(Window, ControllerButtonsReachTheGameAsKeys) {
  runInWindow([&] {
    ASSERT_TRUE(open());
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.frame());  // the window hears of the new controller
    struct Case {
      SDL_GameControllerButton button;
      Key key;
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, Key::PadA},         {SDL_CONTROLLER_BUTTON_B, Key::PadB},
                 {SDL_CONTROLLER_BUTTON_START, Key::PadStart}, {SDL_CONTROLLER_BUTTON_BACK, Key::PadBack},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},  {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(keyName(c.key)));
      pad.set(c.button, true);
      ASSERT_TRUE(loop.frame());
      EXPECT_TRUE(Input::keyWentDown(c.key));
      ASSERT_TRUE(loop.frame());
      EXPECT_TRUE(Input::keyHeld(c.key));
      pad.set(c.button, false);
      ASSERT_TRUE(loop.frame());
      EXPECT_TRUE(Input::keyWentUp(c.key));
    }
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(loop.frame());
    ASSERT_TRUE(Input::keyHeld(Key::PadA));
    pad.detach();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.frame());
    EXPECT_FALSE(Input::keyHeld(Key::PadA));
  });
}

// A level race played with a game controller alone, through SDL's own events: B on the target page
// asks whether to quit and B again stays, A starts the race, Start pauses and B resumes; after the
// ride ends the d-pad and A refuse the video, the level-fail page has the focus on NEXT, and the
// window's close button asks whether to quit, which A answers: the game quits with 0.
TEST_F(Window, AWholeLevelRaceByAGameControllerAlone) {
  runInWindow([&] {
    ASSERT_TRUE(open(640, 360));
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    registerScenes(world);
    LevelselectionPage::CurrentLevel = 2;  // no help screens: the target page at once
    LoopManager::ThemeIndex = 2;
    ASSERT_TRUE(world.loadScene(content::kThemeCityScene));
    const auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) ASSERT_TRUE(loop.frame());
    };
    const auto press = [&](SDL_GameControllerButton b) {
      pad.set(b, true);
      frames(2);
      pad.set(b, false);
      frames(2);
    };
    const auto active = [&](const char* name) { return world.find(name) != nullptr; };
    const auto focus = [&]() -> std::string {
      const UISystem* ui = world.system<UISystem>();
      const Button* b = ui ? ui->keyFocus() : nullptr;
      return b ? b->object().name : "";
    };
    frames(10);
    ASSERT_TRUE(active("TargetPage"));
    EXPECT_EQ(focus(), "CloseTargetpage");
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(active("QuitPage"));
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(active("QuitPage"));
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(active("TargetPage"));
    EXPECT_EQ(world.countWithTag("EnemyBiker"), 3u);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(active("PausePage"));
    EXPECT_EQ(world.clock.timeScale(), 0.0f);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(active("PausePage"));
    EXPECT_EQ(world.clock.timeScale(), 1.0f);
    // The ride ends; the resume page follows about 3 s later.
    ASSERT_TRUE(writeField(world, "PlayerHealth.health", "0"));
    for (int i = 0; i < 400 && !active("ResumePage"); ++i) frames(1);
    ASSERT_TRUE(active("ResumePage"));
    frames(1);  // the keys' focus is settled in the next input step
    EXPECT_EQ(focus(), "WatchVideo");
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(focus(), "ShowLevelFailPage");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(active("LevelFailPage"));
    EXPECT_EQ(focus(), "Next");
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(loop.sdlWindow());
    SDL_PushEvent(&close);
    frames(2);
    EXPECT_TRUE(active("QuitPage"));
    EXPECT_FALSE(Application::quitRequested);
    pad.set(SDL_CONTROLLER_BUTTON_A, true);
    bool running = true;
    for (int i = 0; i < 5 && running; ++i) running = loop.frame();
    EXPECT_FALSE(running);
    EXPECT_TRUE(Application::quitRequested);
    EXPECT_EQ(Application::exitCode, 0);
  });
}

// The UI pass draws the UI model: text where its rectangle is and as wide as it measures, a bar
// filled halfway, a quarter pie, and a button darkening as it is hovered and pressed.
TEST_F(Window, UiPassDrawsTextFillsAndButtonStates) {
  runInWindow([&] {
    ASSERT_TRUE(open(640, 360));
    RenderSettings::current().fogColor = {0, 0, 0, 1};
    Object& root = world.create("HUD");
    root.add<Canvas>();  // reference 1280x720: half a pixel per unit here
    auto ui = [&](const char* name, const Vec2& pos, const Vec2& size) -> Object& {
      Object& o = world.create(name, &root);
      o.add<RectTransform>().place({0.5f, 0.5f}, pos, size);
      return o;
    };
    Object& label = ui("Label", {0, 200}, {600, 120});
    auto& text = label.add<Text>();
    text.text = "HELLO";
    text.fontSize = 80;
    text.alignment = TextAnchor::MiddleCenter;
    Object& bar = ui("Bar", {-300, -100}, {400, 60});
    auto& barImage = bar.add<Image>();
    barImage.color = {1, 0, 0, 1};
    barImage.fillMethod = FillMethod::Horizontal;
    barImage.setFillAmount(0.5f);
    Object& pie = ui("Pie", {300, -100}, {200, 200});
    auto& pieImage = pie.add<Image>();
    pieImage.color = {0, 1, 0, 1};
    pieImage.sprite = makeSprite("circle");
    pieImage.fillMethod = FillMethod::Radial360;
    pieImage.fillOrigin = 2;  // from the top, clockwise: the top-right quarter
    pieImage.setFillAmount(0.25f);
    Object& btnObj = ui("KickButton", {0, -250}, {200, 100});
    btnObj.add<Image>().color = {1, 1, 1, 1};
    auto& button = btnObj.add<Button>();
    ASSERT_TRUE(loop.frame());
    ASSERT_TRUE(loop.frame());
    Picture im = frameImage();

    // Text: bright pixels only inside the label, spanning what the painter measures.
    const PixelRect lr = label.get<RectTransform>()->screenRect();
    int minX = im.w, maxX = -1, outside = 0, inside = 0;
    for (int y = 0; y < im.h; ++y)
      for (int x = 0; x < im.w; ++x) {
        const Vec3 c = im.at(x, y);
        if (c.r < 0.7f || c.g < 0.7f || c.b < 0.7f) continue;
        if (lr.contains({static_cast<float>(x), static_cast<float>(y)})) {
          ++inside;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        } else if (y < lr.y + lr.h + 20) {
          ++outside;
        }
      }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    const float measured = loop.ui()->painter().measure("HELLO", 40.0f, false).x;
    EXPECT_NEAR(static_cast<float>(maxX - minX + 1), measured, 9.0f);  // ink is narrower by the side bearings
    EXPECT_NEAR((minX + maxX) * 0.5f, lr.center().x, 3.0f);

    const PixelRect br = bar.get<RectTransform>()->screenRect();
    EXPECT_GT(im.at(static_cast<int>(br.x + br.w * 0.25f), static_cast<int>(br.center().y)).r, 0.9f);
    EXPECT_LT(im.at(static_cast<int>(br.x + br.w * 0.75f), static_cast<int>(br.center().y)).r, 0.1f);

    const PixelRect pr = pie.get<RectTransform>()->screenRect();
    const Vec2 pc = pr.center();
    const float q = pr.w * 0.2f;
    EXPECT_GT(im.at(static_cast<int>(pc.x + q), static_cast<int>(pc.y - q)).g, 0.9f) << "top right is filled";
    EXPECT_LT(im.at(static_cast<int>(pc.x - q), static_cast<int>(pc.y - q)).g, 0.1f) << "top left is not";
    EXPECT_LT(im.at(static_cast<int>(pc.x + q), static_cast<int>(pc.y + q)).g, 0.1f) << "bottom right is not";

    const PixelRect kr = button.screenRect();
    auto buttonGrey = [&] {
      const Picture shot = frameImage();
      return shot.at(static_cast<int>(kr.center().x), static_cast<int>(kr.center().y)).r;
    };
    const float normal = buttonGrey();
    Input::feedPointerMove(kr.center());
    ASSERT_TRUE(loop.frame());
    const float hovered = buttonGrey();
    Input::feedPointerDown(kr.center());
    ASSERT_TRUE(loop.frame());
    const float pressed = buttonGrey();
    EXPECT_GT(normal, hovered + 0.03f);
    EXPECT_GT(hovered, pressed + 0.1f);
    int clicks = 0;
    button.onClick([&] { ++clicks; });
    Input::feedPointerUp(kr.center());
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(clicks, 1);
  });
}

// The engine's notice is drawn over a full-screen page along the bottom edge, and goes when withdrawn.
TEST_F(Window, TheNoticeShowsOverEveryPageUntilWithdrawn) {
  runInWindow([&] {
    ASSERT_TRUE(open(640, 360));
    RenderSettings::current().fogColor = {0, 0, 0, 1};
    Object& root = world.create("Page");
    root.add<Canvas>();
    Object& panel = world.create("Panel", &root);
    panel.add<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {1280, 720});
    panel.add<Image>().color = {0.2f, 0.4f, 1.0f, 1.0f};  // a blue page over the whole screen
    auto inkAtBottom = [&] {
      const Picture im = frameImage();
      int warm = 0;
      for (int y = im.h - 30; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
          const Vec3 c = im.at(x, y);
          if (c.r > 0.8f && c.g > 0.6f && c.b < 0.7f) ++warm;  // the notice's letters
        }
      return std::pair{warm, im.mean(0.0f, 0.95f, 1.0f, 1.0f)};
    };
    ASSERT_TRUE(loop.frame());
    const auto [before, pageColour] = inkAtBottom();
    EXPECT_EQ(before, 0);
    EXPECT_GT(pageColour.b, 0.8f);
    Notice::post("test", "Progress cannot be saved: No space left on device");
    ASSERT_TRUE(loop.frame());
    const auto [shown, band] = inkAtBottom();
    EXPECT_GT(shown, 100) << "letters in the band";
    EXPECT_LT(band.b, 0.5f) << "the dark band covers the page";
    Notice::withdraw("test");
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(inkAtBottom().first, 0);
  });
}

}  // namespace
}  // namespace nb
