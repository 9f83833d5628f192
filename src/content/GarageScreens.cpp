#include "content/GarageScreens.h"

#include <string>

#include "content/MainMenuScene.h"
#include "content/PageWidgets.h"
#include "content/PlayerBikeTemplates.h"
#include "content/HudTemplates.h"
#include "content/mesh_parts.h"
#include "content/meshes.h"
#include "menus/BIKESelection.h"
#include "menus/LoadingSpin.h"
#include "menus/MainMenu.h"
#include "menus/PurchaseItems.h"
#include "menus/buyPopUP.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "race/TotalCoins.h"

namespace nb::content {

namespace {

// Every 3D screen stands 10 units in front of the UI camera (at the origin, looking along +z),
// where a 1280x720 view is about 20.5 units wide and 11.5 high; overlays stand a little nearer.
constexpr float kScreenZ = 10.0f;
constexpr float kPopUpZ = 8.6f;
// Labels stand just in front of their button's face (buttons are 0.3 deep).
constexpr float kLabelLift = 0.2f;

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }

const Vec4 kGold{1.0f, 0.82f, 0.15f, 1.0f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kGrey{0.72f, 0.75f, 0.8f, 1.0f};
const Vec4 kGoFace{0.15f, 0.6f, 0.2f, 1.0f}, kGoLit{0.4f, 0.95f, 0.45f, 1.0f};
const Vec4 kBuyFace{0.8f, 0.45f, 0.08f, 1.0f}, kBuyLit{1.0f, 0.6f, 0.2f, 1.0f};
const Vec4 kNavFace{0.25f, 0.3f, 0.45f, 1.0f}, kNavLit{0.5f, 0.6f, 0.9f, 1.0f};
const Vec4 kStopFace{0.65f, 0.18f, 0.14f, 1.0f}, kStopLit{0.95f, 0.45f, 0.38f, 1.0f};

// Editor values of the consumables screen: coins per nitrous unit and per magnet level.
constexpr int kNitrousCost = 200;
constexpr int kMagnetCost = 1000;

// The showroom: the bike models stand on a turntable behind the screens, 18 units out, turning
// slowly so every side shows; the sixth (the "Truck") is a size larger.
constexpr Vec3 kTurntableAt{0.0f, -2.9f, 18.0f};
constexpr float kModelScale = 3.0f;
constexpr float kTruckScale = 3.6f;
constexpr float kTurnDegreesPerSecond = 24.0f;

using widgets::addText3D;

// A button with its label on its face.
screen3d::ButtonLook button(Object& parent, const char* name, const char* label, const Vec3& at, const Vec3& size,
                            const Vec4& face, const Vec4& lit, float labelHeight = 0.6f) {
  screen3d::ButtonLook look = addButton3D(parent, name, at, size, face, lit);
  addText3D(look.render->object(), std::string(name) + "Label", label, Vec3(0.0f, 0.0f, -size.z * 0.5f - kLabelLift),
            labelHeight, kWhite);
  return look;
}

// A flat panel (no collider: rays pass it to nothing, so taps on it do nothing).
void panel(Object& parent, const char* name, const Vec3& at, const Vec3& size, const Vec4& color) {
  MeshBuilder mb(name);
  mb.box(Vec3(0.0f), size, color);
  addMesh(parent, name, mb.build(), vertexColorMaterial(name, BlendMode::Opaque, true), at);
}

// The "TotalCoins" balance in the top right corner of a screen, kept up to date by its own
// TotalCoins component.
void balance(Object& screen) {
  addText3D(screen, "CoinsCaption", "COINS", Vec3(9.4f, 5.15f, kScreenZ), 0.38f, kGrey, TextAnchor::MiddleRight,
            TextAlign::Right);
  TextMesh& coins = addText3D(screen, "coinsTxt", "0", Vec3(9.4f, 4.5f, kScreenZ), 0.75f, kGold,
                              TextAnchor::MiddleRight, TextAlign::Right);
  screen.add<TotalCoins>().coinsTxt = coins;
}

// ---------------------------------------------------------------- the showroom

Object& buildShowroom(World& world, std::vector<Handle<Object>>& models) {
  Object& garage = world.create("Garage");
  // The floor, a deep block whose top is at the turntable's foot, starts just behind the screens'
  // plane and the backdrops of the main menu and the consumables screen (11 units out), so it never
  // covers them; the back wall fills the rest of the view.
  panel(garage, "ShowroomFloor", Vec3(0.0f, -11.7f, 31.75f), Vec3(120.0f, 17.0f, 40.5f), rgb(0.16f, 0.17f, 0.2f));
  panel(garage, "ShowroomWall", Vec3(0.0f, 5.0f, 52.0f), Vec3(130.0f, 90.0f, 0.5f), rgb(0.1f, 0.12f, 0.17f));
  for (int i = 0; i < 7; ++i)  // light strips on the back wall
    panel(garage, ("ShowroomLight" + std::to_string(i + 1)).c_str(), Vec3(-24.0f + 8.0f * static_cast<float>(i), 8.0f, 51.6f),
          Vec3(0.5f, 18.0f, 0.2f), rgb(0.55f, 0.6f, 0.75f));
  MeshBuilder disc("Turntable");
  disc.cylinder(Vec3(0.0f), 4.6f, 0.3f, 24, 1, rgb(0.3f, 0.32f, 0.36f), rgb(0.45f, 0.47f, 0.52f));
  Object& table = addMesh(garage, "Turntable", disc.build(), vertexColorMaterial("Turntable"), kTurntableAt).object();
  table.add<LoadingSpin>().rotationDirection = Vec3(0.0f, kTurnDegreesPerSecond, 0.0f);
  for (int i = 0; i < kGarage3DBikes; ++i) {
    Object& slot = table.addChild("BIKEMesh" + std::to_string(i));
    slot.setLocalPosition(Vec3(0.0f, 0.15f, 0.0f));
    slot.setLocalScale(Vec3(i == kGarage3DBikes - 1 ? kTruckScale : kModelScale));
    const GarageBike bike = buildGarageBike(slot);
    bike.Bike->setMaterial(bike.AllBikeMat[static_cast<size_t>(i)]);
    bike.Biker->setMaterial(bike.AllBikerMat[static_cast<size_t>(i)]);
    slot.setActive(i == 0);
    models.emplace_back(slot);
  }
  return garage;
}

// ---------------------------------------------------------------- the 3D garage

BIKESelection& buildGarage(World& world, Camera& uiCamera, Object& menuRoot, Object& showroom,
                           std::vector<Handle<Object>> models) {
  Object& root = world.create("BIKESelection");
  BIKESelection& g = root.add<BIKESelection>();
  g.uiCamera = uiCamera;
  g.menuObj = menuRoot;
  g.garageObj = showroom;
  g.BIKEMeshObjs = std::move(models);
  const BIKESelection::BikeInfo& first = BIKESelection::kBikes[0];
  g.headingText = addText3D(root, "headingText", std::string(first.heading), Vec3(0.0f, 4.75f, kScreenZ), 0.8f, kGold);
  g.BIKESpeedDisplayText =
      addText3D(root, "BIKESpeedDisplayText", std::string(first.speedLine), Vec3(0.0f, 3.85f, kScreenZ), 0.5f, kWhite);
  g.BIKEPriceDisplayText =
      addText3D(root, "BIKEPriceDisplayText", std::string(first.priceLine), Vec3(0.0f, 3.2f, kScreenZ), 0.5f, kWhite);
  balance(root);
  g.buttonLooks.push_back(button(root, "back", "BACK", Vec3(-8.4f, 4.8f, kScreenZ), Vec3(2.6f, 1.0f, 0.3f), kNavFace, kNavLit, 0.5f));
  g.buttonLooks.push_back(button(root, "previous", "<", Vec3(-7.8f, 0.0f, kScreenZ), Vec3(1.8f, 1.8f, 0.3f), kNavFace, kNavLit, 1.1f));
  g.buttonLooks.push_back(button(root, "next", ">", Vec3(7.8f, 0.0f, kScreenZ), Vec3(1.8f, 1.8f, 0.3f), kNavFace, kNavLit, 1.1f));
  const Vec3 mainAt(0.0f, -4.3f, kScreenZ), mainSize(4.2f, 1.3f, 0.3f);
  g.buttonLooks.push_back(button(root, "play", "PLAY", mainAt, mainSize, kGoFace, kGoLit, 0.75f));
  g.buttonLooks.push_back(button(root, "buyBIKE", "BUY", mainAt, mainSize, kBuyFace, kBuyLit, 0.75f));
  g.playButton = root.findChild("play");
  g.buyButton = root.findChild("buyBIKE");
  g.buyButton->setActive(false);  // the first bike is always owned
  addText3D(root, "GarageHint", "ESC  BACK", Vec3(0.0f, -5.35f, kScreenZ), 0.3f, kGrey);
  // The keys: the focus starts on play (or buy, for a bike not bought yet).
  screen3d::ScreenKeys& keys = screen3d::addScreenKeys(root, uiCamera, g);
  for (const char* name : {"play", "buyBIKE"}) keys.add(*root.findChild(name), true);
  for (const char* name : {"back", "previous", "next"}) keys.add(*root.findChild(name));
  root.setActive(false);
  return g;
}

buyPopUP& buildBuyPopUp(World& world, Camera& uiCamera, Object& garageRoot) {
  Object& root = world.create("buyPopUP");
  buyPopUP& p = root.add<buyPopUP>();
  p.uiCamera = uiCamera;
  p.BIKESelectionMenu = garageRoot;
  panel(root, "PopUpPanel", Vec3(0.0f, 0.0f, kPopUpZ + 0.3f), Vec3(8.4f, 5.2f, 0.2f), rgb(0.07f, 0.08f, 0.11f));
  panel(root, "PopUpFrame", Vec3(0.0f, 0.0f, kPopUpZ + 0.45f), Vec3(8.7f, 5.5f, 0.1f), rgb(0.95f, 0.75f, 0.15f));
  addText3D(root, "PopUpTitle", "BUY THIS BIKE?", Vec3(0.0f, 1.65f, kPopUpZ), 0.6f, kWhite);
  addText3D(root, "PopUpPriceCaption", "PRICE IN COINS", Vec3(0.0f, 0.85f, kPopUpZ), 0.35f, kGrey);
  p.costText = addText3D(root, "costText", " 0", Vec3(0.0f, 0.15f, kPopUpZ), 0.8f, kGold);
  p.buttonLooks.push_back(button(root, "YES", "YES", Vec3(-1.9f, -1.5f, kPopUpZ), Vec3(2.8f, 1.1f, 0.3f), kGoFace, kGoLit));
  p.buttonLooks.push_back(button(root, "NO", "NO", Vec3(1.9f, -1.5f, kPopUpZ), Vec3(2.8f, 1.1f, 0.3f), kStopFace, kStopLit));
  screen3d::ScreenKeys& keys = screen3d::addScreenKeys(root, uiCamera, p);
  keys.add(*root.findChild("YES"), true);
  keys.add(*root.findChild("NO"));
  root.setActive(false);
  return p;
}

// ---------------------------------------------------------------- the consumables screen

PurchaseItems& buildConsumables(World& world, Camera& uiCamera, Object& menuRoot) {
  Object& root = world.create("PurchaseItems");
  PurchaseItems& s = root.add<PurchaseItems>();
  s.Cam = uiCamera;
  s.mainmenu = menuRoot;
  s.Storemenu = root;
  s.NitrousCost = kNitrousCost;
  s.MagnetCost = kMagnetCost;
  addText3D(root, "StoreTitle", "STORE", Vec3(0.0f, 4.75f, kScreenZ), 0.9f, kGold);
  balance(root);
  const screen3d::ButtonLook back =
      button(root, "BackBtn", "BACK", Vec3(-8.4f, 4.8f, kScreenZ), Vec3(2.6f, 1.0f, 0.3f), kNavFace, kNavLit, 0.5f);
  s.BackRender = back.render;
  s.BackTexture = back.textures;

  // A backdrop over the showroom, then two cards, nitrous on the left and magnet on the right.
  panel(root, "StoreBackdrop", Vec3(0.0f, 0.0f, kScreenZ + 1.0f), Vec3(24.0f, 14.0f, 0.2f), rgb(0.05f, 0.06f, 0.09f));
  const float nx = -4.3f, mx = 4.3f;
  for (float x : {nx, mx})
    panel(root, x < 0.0f ? "NitrousCard" : "MagnetCard", Vec3(x, -0.4f, kScreenZ + 0.6f), Vec3(7.2f, 8.6f, 0.2f),
          rgb(0.12f, 0.14f, 0.19f));

  addText3D(root, "NitrousTitle", "NITROUS", Vec3(nx, 3.2f, kScreenZ), 0.6f, kWhite);
  Object& bottle = addMesh(root, "NitrousIcon", nitrousBottle(), vertexColorMaterial("NitrousIcon"), Vec3(nx, 0.6f, kScreenZ)).object();
  bottle.setLocalScale(Vec3(2.4f));
  bottle.add<LoadingSpin>().rotationDirection = Vec3(0.0f, 40.0f, 0.0f);
  addText3D(root, "NitrousCaption", "UNITS OWNED", Vec3(nx, -0.55f, kScreenZ), 0.32f, kGrey);
  s.NitrousCountTxt = addText3D(root, "NitrousCountTxt", "0", Vec3(nx, -1.2f, kScreenZ), 0.75f, kGold);
  const screen3d::ButtonLook buyN = button(root, "BuyNitrous", ("BUY  " + std::to_string(kNitrousCost)).c_str(),
                                           Vec3(nx, -2.75f, kScreenZ), Vec3(4.4f, 1.3f, 0.3f), kBuyFace, kBuyLit);
  s.BuyNitrousRender = buyN.render;
  s.BuyNitrousTexture = buyN.textures;
  addText3D(root, "NitrousHint", "ONE UNIT A TAP, UP TO 100", Vec3(nx, -3.95f, kScreenZ), 0.28f, kGrey);

  addText3D(root, "MagnetTitle", "MAGNET", Vec3(mx, 3.2f, kScreenZ), 0.6f, kWhite);
  Object& magnetIcon = addMesh(root, "MagnetIcon", magnet(), vertexColorMaterial("MagnetIcon"), Vec3(mx, 0.9f, kScreenZ)).object();
  magnetIcon.setLocalScale(Vec3(2.4f));
  magnetIcon.add<LoadingSpin>().rotationDirection = Vec3(0.0f, 40.0f, 0.0f);
  addText3D(root, "MagnetCaption", "LEVEL", Vec3(mx, -0.45f, kScreenZ), 0.32f, kGrey);
  for (int i = 0; i < PurchaseItems::kMaxMagnet; ++i) {
    const float x = mx + (static_cast<float>(i) - 1.5f) * 1.1f;
    const std::string n = std::to_string(i + 1);
    panel(root, ("MagnetSlot" + n).c_str(), Vec3(x, -1.2f, kScreenZ + 0.1f), Vec3(0.9f, 0.5f, 0.1f), rgb(0.22f, 0.24f, 0.3f));
    MeshBuilder mb("MagnetPower" + n);
    mb.box(Vec3(0.0f), Vec3(0.9f, 0.5f, 0.1f), rgb(0.95f, 0.25f, 0.2f));
    Object& marker = addMesh(root, ("MagnetPower" + n).c_str(), mb.build(), vertexColorMaterial("MagnetPower", BlendMode::Opaque, true),
                             Vec3(x, -1.2f, kScreenZ - 0.05f))
                         .object();
    marker.setActive(false);
    s.MagnetPower[static_cast<size_t>(i)] = marker;
  }
  const screen3d::ButtonLook buyM = button(root, "BuyMagnet", ("BUY  " + std::to_string(kMagnetCost)).c_str(),
                                           Vec3(mx, -2.75f, kScreenZ), Vec3(4.4f, 1.3f, 0.3f), kBuyFace, kBuyLit);
  s.BuyMagnetRender = buyM.render;
  s.BuyMagnetTexture = buyM.textures;
  addText3D(root, "MagnetHint", "EACH LEVEL: MAGNETS LAST 1 S LONGER", Vec3(mx, -3.95f, kScreenZ), 0.28f, kGrey);
  addText3D(root, "StoreHint", "ESC  BACK", Vec3(0.0f, -5.35f, kScreenZ), 0.3f, kGrey);
  screen3d::ScreenKeys& keys = screen3d::addScreenKeys(root, uiCamera, s);
  keys.add(*root.findChild("BuyNitrous"), true);
  for (const char* name : {"BuyMagnet", "BackBtn"}) keys.add(*root.findChild(name));
  root.setActive(false);
  return s;
}

}  // namespace

void GarageLinks::onStart() {
  // Every builder of the scene has run by now: the level chooser, built beside the garage, can be
  // found by its name.
  // Without one, the garage's "play" says so and stays.
  if (BIKESelection* g = garage.get(); g && !g->loadingLevelObj)
    if (Object* chooser = world().find(kLevelChooserName, true)) g->loadingLevelObj = chooser;
}

void buildGarageScreens(World& world, MainMenu& menu, Camera& uiCamera) {
  buildSoundController(world);  // the 3D menu's clicks
  std::vector<Handle<Object>> models;
  Object& showroom = buildShowroom(world, models);
  BIKESelection& garage = buildGarage(world, uiCamera, menu.object(), showroom, std::move(models));
  garage.buyPopUp = buildBuyPopUp(world, uiCamera, garage.object()).object();
  PurchaseItems& store = buildConsumables(world, uiCamera, menu.object());
  menu.BIKESelection = garage.object();
  menu.storeObject = store.object();
  world.create("GarageLinks").add<GarageLinks>().garage = garage;
}

}  // namespace nb::content
