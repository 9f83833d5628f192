/*
 * Builds the low-poly meshes of the motorbike, its rider and the traffic from coloured boxes,
 * cylinders and a few flat faces, with y up and z forward. Functions fill a local MeshBuilder and
 * return what it builds; bike and rider come as several meshes, so the parts can be posed apart.
 * vehicle() takes the name and size from the tables here, then hands measures to addCar or addCab
 * or places the shapes itself. A builder transform holds for the shapes that follow, so it has to
 * be reset before shapes given in whole-body coordinates.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

#include "content/meshes_kit.h"

namespace nb::content {

using namespace kit;

// --- the bike and its rider --------------------------------------------------------------------

namespace {
// Built about its own centre with the axle along x, so a turn about x spins it in place. The hub
// is 0.02 wider than the tyre and shows on both sides.
MeshPtr wheel(const char* name) {
  MeshBuilder b(name);
  b.cylinder(Vec3(0), 0.34f, 0.16f, 12, 0, kTyre, rgb(0.2f, 0.2f, 0.22f));
  b.cylinder(Vec3(0), 0.2f, 0.18f, 8, 0, kChrome, kChrome);
  // Spokes so the spin reads.
  for (int i = 0; i < 3; ++i) {
    // Each bar runs right through the hub, so three of them at 0, 60 and 120 degrees read as six
    // spokes. They reach 0.25 from the centre, between the hub's 0.2 and the tyre's 0.34.
    b.setTransform(rotX(60.0f * static_cast<float>(i)));
    b.box(Vec3(0), {0.19f, 0.04f, 0.5f}, rgb(0.25f, 0.25f, 0.28f));
  }
  return b.build();
}
}  // namespace

// The wheels are not placed here: each keeps its centre at the origin, and the caller sets it at
// its axle.
BikeParts motorbike(const Vec4& paint) {
  BikeParts p;
  MeshBuilder b("BikeBody");
  const Vec4 frame = rgb(0.2f, 0.2f, 0.23f);
  const Vec4 seat = rgb(0.08f, 0.08f, 0.09f);
  // Frame rails from the rear hub to the steering head.
  b.box({0, 0.55f, -0.05f}, {0.2f, 0.1f, 1.2f}, frame);
  b.box({0, 0.42f, -0.35f}, {0.3f, 0.32f, 0.5f}, rgb(0.35f, 0.36f, 0.4f));  // engine
  b.box({0, 0.33f, -0.2f}, {0.36f, 0.16f, 0.36f}, rgb(0.5f, 0.5f, 0.54f));   // crankcase
  // Tank, seat and tail.
  b.setTransform(translate({0, 0.86f, 0.18f}) * rotX(-8.0f));
  // The box is centred at zero because the transform turns it first and then moves it; an offset
  // given here would be swung round by the tilt.
  b.box(Vec3(0), {0.42f, 0.26f, 0.6f}, paint, shade(paint, 1.12f));
  b.setTransform(translate({0, 0.86f, -0.38f}));
  b.box(Vec3(0), {0.32f, 0.1f, 0.55f}, seat);
  b.setTransform(translate({0, 0.9f, -0.8f}) * rotX(12.0f));
  b.box(Vec3(0), {0.3f, 0.14f, 0.42f}, paint);
  b.resetTransform();
  b.box({0, 0.9f, -1.02f}, {0.18f, 0.06f, 0.04f}, kTaillight);
  // Fairing and windscreen.
  b.setTransform(translate({0, 0.92f, 0.55f}) * rotX(-25.0f));
  b.box(Vec3(0), {0.46f, 0.36f, 0.3f}, paint, shade(paint, 1.1f));
  b.setTransform(translate({0, 1.12f, 0.62f}) * rotX(-35.0f));
  b.box(Vec3(0), {0.38f, 0.2f, 0.03f}, kGlass);
  b.resetTransform();
  b.box({0, 0.9f, 0.72f}, {0.16f, 0.1f, 0.04f}, kHeadlight);
  // Forks and bars.
  for (float s : {-1.0f, 1.0f}) {
    // The tilt brings the top back and the foot forward. A leg's half length of 0.3 puts its foot
    // at about y 0.34, z 0.80: one tyre radius above zero and below the middle of the mudguard.
    b.setTransform(translate({s * 0.1f, 0.62f, 0.7f}) * rotX(-20.0f));
    b.box(Vec3(0), {0.05f, 0.6f, 0.05f}, kChrome);
  }
  b.resetTransform();
  b.box({0, 1.02f, 0.46f}, {0.66f, 0.04f, 0.04f}, kBlack);
  // Footpegs and exhaust.
  b.box({0, 0.38f, -0.05f}, {0.6f, 0.04f, 0.06f}, kChrome);
  b.setTransform(translate({0.2f, 0.42f, -0.7f}) * rotX(-10.0f));
  b.cylinder(Vec3(0), 0.07f, 0.55f, 7, 2, kChrome, kBlack);
  b.resetTransform();
  // Mudguards.
  b.box({0, 0.72f, 0.8f}, {0.18f, 0.04f, 0.4f}, paint);
  p.body = b.build();
  p.frontWheel = wheel("BikeFrontWheel");
  p.rearWheel = wheel("BikeRearWheel");
  return p;
}

// Each part is modelled from the joint it hangs on (hips, neck, shoulder, top of the thigh), so
// turning its mesh bends the rider at that joint.
RiderParts rider(const RiderLook& look) {
  RiderParts p;
  {
    MeshBuilder b("RiderBody");
    // Hips at the origin, torso leaning forward toward the bars.
    b.box({0, 0.05f, 0}, {0.36f, 0.2f, 0.28f}, look.trousers);
    // One lean covers torso, stripe and shoulders, which keeps them joined. The shoulders, 0.6 up
    // the spine, land at about y 0.47, z 0.37 from the hips, so a new angle moves the place where
    // the arms and head belong.
    b.setTransform(rotX(38.0f));
    b.box({0, 0.32f, 0}, {0.42f, 0.52f, 0.26f}, look.jacket);
    b.box({0, 0.32f, -0.14f}, {0.12f, 0.4f, 0.02f}, shade(look.jacket, 0.6f));  // back stripe
    b.box({0, 0.6f, 0}, {0.46f, 0.12f, 0.28f}, shade(look.jacket, 0.9f));       // shoulders
    p.body = b.build();
  }
  {
    MeshBuilder b("RiderHead");
    b.cylinder({0, 0.04f, 0}, 0.07f, 0.08f, 6, 1, look.skin, look.skin);  // neck
    b.sphere({0, 0.2f, 0.02f}, Vec3(0.17f, 0.17f, 0.19f), 4, 8, look.helmet);
    b.setTransform(translate({0, 0.2f, 0.17f}) * rotX(-10.0f));
    b.box(Vec3(0), {0.24f, 0.09f, 0.06f}, kBlack);  // visor
    b.resetTransform();
    b.box({0, 0.355f, 0.0f}, {0.05f, 0.04f, 0.2f}, kWhite);  // helmet stripe, sunk into the shell
    p.head = b.build();
  }
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.0f : 1.0f;
    MeshBuilder b(side == 0 ? "RiderArmLeft" : "RiderArmRight");
    // Upper arm forward and down, forearm forward to the grip, glove at the end.
    b.setTransform(rotX(35.0f) * rotY(s * -8.0f));
    b.box({0, 0, 0.18f}, {0.12f, 0.12f, 0.36f}, look.jacket);
    // Measured from the shoulder, not chained to the upper arm: that arm's end comes out near y
    // -0.20, z 0.29, and the forearm starts about there. Changing the upper arm's angle or length
    // needs a new offset here.
    b.setTransform(translate({0, -0.2f, 0.33f}) * rotX(15.0f) * rotY(s * -8.0f));
    b.box({0, 0, 0.15f}, {0.1f, 0.1f, 0.32f}, look.jacket);
    b.box({0, 0, 0.34f}, {0.12f, 0.1f, 0.1f}, kBlack);
    (side == 0 ? p.armLeft : p.armRight) = b.build();
  }
  for (int side = 0; side < 2; ++side) {
    MeshBuilder b(side == 0 ? "RiderLegLeft" : "RiderLegRight");
    const float s = side == 0 ? -1.0f : 1.0f;
    // Thigh forward along the tank, shin down to the peg, boot.
    b.setTransform(rotY(s * 6.0f) * rotX(15.0f));
    b.box({0, 0, 0.22f}, {0.15f, 0.15f, 0.46f}, look.trousers);
    // The knee, again set by hand: the thigh's end, 0.45 out, lands near y -0.12, z 0.43 and 0.045
    // outward, so `s` mirrors the x offset.
    b.setTransform(translate({s * 0.04f, -0.12f, 0.44f}) * rotX(-30.0f));
    b.box({0, -0.2f, 0}, {0.13f, 0.42f, 0.13f}, look.trousers);
    b.box({0, -0.44f, 0.06f}, {0.14f, 0.1f, 0.26f}, kBlack);
    (side == 0 ? p.legLeft : p.legRight) = b.build();
  }
  return p;
}

// --- traffic -----------------------------------------------------------------------------------

const char* vehicleName(VehicleType t) {
  // Must keep the order of VehicleType and hold kVehicleTypeCount names, since the check below
  // lets every index under that count through.
  static const char* names[] = {"Sedan", "Hatchback", "Taxi", "PoliceCar", "Van", "Pickup", "Bus", "Truck", "Tanker", "SportsCar"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < kVehicleTypeCount ? names[i] : "Vehicle";
}

// vehicle() does not read this table. The taxi's and the police car's colours are written there a
// second time, so change both places together.
Vec4 vehicleDefaultPaint(VehicleType t) {
  switch (t) {
    case VehicleType::Sedan: return rgb(0.2f, 0.35f, 0.7f);
    case VehicleType::Hatchback: return rgb(0.3f, 0.65f, 0.35f);
    case VehicleType::Taxi: return rgb(0.98f, 0.78f, 0.1f);
    case VehicleType::Police: return rgb(0.95f, 0.96f, 0.97f);
    case VehicleType::Van: return rgb(0.88f, 0.88f, 0.85f);
    case VehicleType::Pickup: return rgb(0.65f, 0.18f, 0.14f);
    case VehicleType::Bus: return rgb(0.92f, 0.5f, 0.1f);
    case VehicleType::Truck: return rgb(0.2f, 0.45f, 0.6f);
    case VehicleType::Tanker: return rgb(0.85f, 0.86f, 0.88f);
    case VehicleType::SportsCar: return rgb(0.9f, 0.1f, 0.12f);
    default: return kWhite;
  }
}

// x is the length, y the width and z the height, while the mesh runs its length along z and its
// width along x. Building the mesh reads length and width only; a new height here does not change
// the shape.
Vec3 vehicleSize(VehicleType t) {
  switch (t) {
    case VehicleType::Sedan: return {4.6f, 1.8f, 1.45f};
    case VehicleType::Hatchback: return {3.9f, 1.75f, 1.5f};
    case VehicleType::Taxi: return {4.6f, 1.8f, 1.75f};
    case VehicleType::Police: return {4.7f, 1.85f, 1.8f};
    case VehicleType::Van: return {5.2f, 2.0f, 2.4f};
    case VehicleType::Pickup: return {5.3f, 1.95f, 1.85f};
    case VehicleType::Bus: return {11.5f, 2.5f, 3.2f};
    case VehicleType::Truck: return {8.5f, 2.5f, 3.5f};
    case VehicleType::Tanker: return {10.0f, 2.5f, 3.3f};
    case VehicleType::SportsCar: return {4.4f, 1.95f, 1.15f};
    default: return {4.5f, 1.8f, 1.5f};
  }
}

namespace {

void addWheels(MeshBuilder& b, float halfW, float r, const std::initializer_list<float>& zs) {
  for (float z : zs)
    for (float s : {-1.0f, 1.0f}) {
      b.cylinder({s * (halfW - 0.12f), r, z}, r, 0.26f, 10, 0, kTyre, rgb(0.55f, 0.56f, 0.6f));
    }
}

void addLights(MeshBuilder& b, float halfW, float y, float front, float back) {
  for (float s : {-1.0f, 1.0f}) {
    b.box({s * (halfW - 0.3f), y, front}, {0.38f, 0.14f, 0.04f}, kHeadlight);
    b.box({s * (halfW - 0.3f), y, back}, {0.34f, 0.14f, 0.04f}, kTaillight);
  }
}

// A car: a lower body and a glass house with a roof, sloped front and back.
void addCar(MeshBuilder& b, const Vec3& size, const Vec4& paint, float houseStart, float houseEnd,
            float bodyH, float houseH, float wheelR) {
  // size.z is not used: the roof's height comes from wheelR, bodyH and houseH.
  const float L = size.x, W = size.y, hw = W * 0.5f;
  const float zf = L * 0.5f, zb = -L * 0.5f;
  // For the sedan the floor is at 0.34 * 0.55 = 0.187, the deck at 0.787 and the roof at 1.287.
  // Wheels are two radii high, so they show below the floor.
  const float y0 = wheelR * 0.55f, y1 = y0 + bodyH;
  // Body with bevelled nose and tail.
  b.box({0, (y0 + y1) * 0.5f, (zf + zb) * 0.5f}, {W, bodyH, L - 0.3f}, paint, shade(paint, 1.08f));
  // Nose and tail are 0.05 narrower on each side and 0.1 lower on top, with the underside level
  // with the body's. They overlap the body by 0.05, so no gap opens between them.
  b.box({0, (y0 + y1) * 0.5f - 0.05f, zf - 0.1f}, {W - 0.1f, bodyH - 0.1f, 0.2f}, shade(paint, 0.95f));
  b.box({0, (y0 + y1) * 0.5f - 0.05f, zb + 0.1f}, {W - 0.1f, bodyH - 0.1f, 0.2f}, shade(paint, 0.95f));
  // Bumpers.
  b.box({0, y0 + 0.08f, zf + 0.02f}, {W - 0.05f, 0.16f, 0.12f}, rgb(0.18f, 0.18f, 0.2f));
  b.box({0, y0 + 0.08f, zb - 0.02f}, {W - 0.05f, 0.16f, 0.12f}, rgb(0.18f, 0.18f, 0.2f));
  // Glass house: a trapezoid prism (front and rear screens slope).
  const float y2 = y1 + houseH;
  const float inset = 0.12f;
  // The roof starts this far behind the windscreen's foot and ends 0.7 of it ahead of the rear
  // screen's foot. The sedan's roof runs from 0.9 - 0.35 = 0.55 to -1.3 + 0.245 = -1.055. The
  // house must be long enough for the front edge to stay ahead of the rear one.
  const float slope = houseH * 0.7f;
  const Vec3 in = {0, (y1 + y2) * 0.5f, (houseStart + houseEnd) * 0.5f};
  const float hx = hw - inset, tx = hw - inset - 0.1f;
  const Vec3 a{-hx, y1, houseStart}, bb{hx, y1, houseStart}, c{hx, y1, houseEnd}, d{-hx, y1, houseEnd};
  const Vec3 e{-tx, y2, houseStart - slope}, f{tx, y2, houseStart - slope}, g{tx, y2, houseEnd + slope * 0.7f},
      h{-tx, y2, houseEnd + slope * 0.7f};
  // The corners do not follow one winding (front and rear screens are listed the same way round),
  // so every face also gets `in`, a point inside the house, to tell which side is out.
  b.quad(a, bb, f, e, kGlass, in);     // windscreen
  b.quad(d, c, g, h, kGlass, in);      // rear screen
  b.quad(bb, c, g, f, kGlass, in);     // right windows
  b.quad(a, d, h, e, kGlass, in);      // left windows
  b.quad(e, f, g, h, paint, in);       // roof
  // Pillars between windows (paint strips on the sides).
  const float mid = (houseStart - slope + houseEnd + slope * 0.7f) * 0.5f;
  for (float s : {-1.0f, 1.0f}) b.box({s * (hx + 0.005f), (y1 + y2) * 0.5f, mid}, {0.03f, houseH, 0.14f}, paint);
  addWheels(b, hw, wheelR, {zf - L * 0.2f, zb + L * 0.2f});
  addLights(b, hw, y1 - 0.15f, zf + 0.01f, zb - 0.01f);
}

// A box-bodied vehicle with a cab: vans, trucks, tankers, buses.
void addCab(MeshBuilder& b, float W, float zFront, float len, float h, float wheelR, const Vec4& paint) {
  // Truck and tanker share this. With their wheels of 0.5 the floor is at 0.3 and the cab's top at
  // 2.7; zFront is the front face, and the cab reaches back from it by `len`.
  const float y0 = wheelR * 0.6f;
  const float zc = zFront - len * 0.5f;
  b.box({0, y0 + h * 0.5f, zc}, {W, h, len}, paint, shade(paint, 1.05f));
  b.box({0, y0 + h * 0.72f, zFront + 0.01f}, {W - 0.2f, h * 0.36f, 0.03f}, kGlass);  // windscreen
  for (float s : {-1.0f, 1.0f}) b.box({s * (W * 0.5f + 0.01f), y0 + h * 0.72f, zFront - len * 0.3f}, {0.03f, h * 0.3f, len * 0.4f}, kGlass);
  b.box({0, y0 + 0.12f, zFront + 0.05f}, {W, 0.24f, 0.12f}, rgb(0.2f, 0.2f, 0.22f));
  // Headlights only: the vehicle's tail belongs to the load behind, so the caller adds the tail
  // lights.
  for (float s : {-1.0f, 1.0f}) b.box({s * (W * 0.5f - 0.3f), y0 + 0.4f, zFront + 0.03f}, {0.36f, 0.16f, 0.03f}, kHeadlight);
}

}  // namespace

// The given paint is a wish: taxi and police car replace it with their own, and the tanker does
// not use it.
MeshPtr vehicle(VehicleType t, const Vec4& paintIn) {
  MeshBuilder b(vehicleName(t));
  const Vec3 sz = vehicleSize(t);
  const float L = sz.x, W = sz.y, hw = W * 0.5f;
  Vec4 paint = paintIn;
  switch (t) {
    case VehicleType::Sedan:
      addCar(b, sz, paint, 0.9f, -1.3f, 0.6f, 0.5f, 0.34f);
      break;
    case VehicleType::Hatchback:
      // Short, tall, the glass house running to the tail.
      addCar(b, sz, paint, 0.6f, -1.55f, 0.62f, 0.56f, 0.32f);
      break;
    case VehicleType::Taxi:
      paint = rgb(0.98f, 0.78f, 0.1f);
      addCar(b, {L, W, 1.45f}, paint, 0.9f, -1.3f, 0.6f, 0.5f, 0.34f);
      // Roof sign and a chequered belt.
      b.box({0, 1.6f, -0.2f}, {0.7f, 0.22f, 0.3f}, kWhite);
      b.box({0, 1.6f, -0.2f}, {0.72f, 0.12f, 0.1f}, rgb(0.1f, 0.1f, 0.1f));
      // Ten squares 0.4 apart run from z -1.8 to 1.8. Each is 0.2 long, so the taxi's paint shows
      // between them, and even ones are white.
      for (int i = 0; i < 10; ++i)
        for (float s : {-1.0f, 1.0f})
          b.box({s * (hw + 0.01f), 0.6f, -1.8f + 0.4f * static_cast<float>(i)}, {0.02f, 0.1f, 0.2f},
                i % 2 ? kBlack : kWhite);
      break;
    case VehicleType::Police:
      paint = rgb(0.95f, 0.96f, 0.97f);
      addCar(b, {L, W, 1.45f}, paint, 0.95f, -1.3f, 0.6f, 0.5f, 0.35f);
      // Dark blue doors and bonnet, and the light bar.
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), 0.55f, -0.2f}, {0.02f, 0.4f, 2.2f}, rgb(0.08f, 0.14f, 0.4f));
      b.box({0, 0.86f, 1.7f}, {W - 0.02f, 0.02f, 1.0f}, rgb(0.08f, 0.14f, 0.4f));
      b.box({-0.35f, 1.6f, -0.15f}, {0.6f, 0.16f, 0.3f}, rgb(0.1f, 0.3f, 1.0f));
      b.box({0.35f, 1.6f, -0.15f}, {0.6f, 0.16f, 0.3f}, rgb(1.0f, 0.1f, 0.1f));
      break;
    case VehicleType::Van: {
      const float wr = 0.36f;
      b.box({0, wr * 0.6f + 1.0f, -0.45f}, {W, 2.0f, L - 1.1f}, paint, shade(paint, 1.05f));
      // Sloped nose with the windscreen.
      const float y0 = wr * 0.6f;
      const Vec3 in{0, y0 + 0.8f, L * 0.5f - 0.6f};
      const float zf = L * 0.5f;
      b.box({0, y0 + 0.45f, zf - 0.45f}, {W, 0.9f, 0.9f}, paint);
      // The glass leans back from the nose's top front edge to the roof line, 0.9 further back and
      // 1.1 higher, narrowing by 0.05 a side. The two triangles after it close the wedge at the
      // sides.
      b.quad({-hw, y0 + 0.9f, zf}, {hw, y0 + 0.9f, zf}, {hw - 0.05f, y0 + 2.0f, zf - 0.9f}, {-hw + 0.05f, y0 + 2.0f, zf - 0.9f}, kGlass, in);
      b.tri({hw, y0 + 0.9f, zf}, {hw, y0 + 0.9f, zf - 0.9f}, {hw - 0.05f, y0 + 2.0f, zf - 0.9f}, kGlass, in);
      b.tri({-hw, y0 + 0.9f, zf}, {-hw, y0 + 0.9f, zf - 0.9f}, {-hw + 0.05f, y0 + 2.0f, zf - 0.9f}, kGlass, in);
      b.box({0, y0 + 1.0f, -0.6f}, {W + 0.02f, 0.25f, 2.6f}, rgb(0.15f, 0.45f, 0.75f));  // company stripe
      addWheels(b, hw, wr, {zf - 1.0f, -zf + 0.9f});
      addLights(b, hw, y0 + 0.5f, zf + 0.01f, -zf - 0.01f);
      break;
    }
    case VehicleType::Pickup: {
      const float wr = 0.4f, y0 = wr * 0.6f;
      const float zf = L * 0.5f;
      // The body is one solid block with its top at y0 + 0.8. The bed is not cut into it: a dark
      // panel lies on that top and the walls stand round it.
      b.box({0, y0 + 0.45f, 0}, {W, 0.7f, L - 0.2f}, paint, shade(paint, 1.08f));
      // Cab on the front half.
      b.box({0, y0 + 1.15f, 0.55f}, {W - 0.1f, 0.75f, 1.6f}, paint);
      b.box({0, y0 + 1.2f, 1.36f}, {W - 0.3f, 0.55f, 0.03f}, kGlass);
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.04f), y0 + 1.2f, 0.55f}, {0.03f, 0.5f, 1.3f}, kGlass);
      // Open bed: dark floor with side walls.
      b.box({0, y0 + 0.82f, -1.45f}, {W - 0.3f, 0.04f, 2.1f}, rgb(0.12f, 0.12f, 0.13f));
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.06f), y0 + 1.0f, -1.45f}, {0.12f, 0.36f, 2.2f}, paint);
      b.box({0, y0 + 1.0f, -zf + 0.15f}, {W - 0.1f, 0.36f, 0.12f}, paint);
      b.box({0, y0 + 1.56f, 0.55f}, {W - 0.4f, 0.06f, 0.3f}, kBlack);  // roof rack
      addWheels(b, hw, wr, {zf - 1.0f, -zf + 1.0f});
      addLights(b, hw, y0 + 0.62f, zf + 0.01f, -zf - 0.01f);
      break;
    }
    case VehicleType::Bus: {
      const float wr = 0.5f, y0 = wr * 0.6f, zf = L * 0.5f;
      b.box({0, y0 + 1.5f, 0}, {W, 2.9f, L}, paint, kWhite);
      // A band of windows down each side and a big windscreen.
      for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 8; ++i)
          b.box({s * (hw + 0.01f), y0 + 2.0f, -zf + 1.0f + 1.25f * static_cast<float>(i)}, {0.03f, 0.9f, 1.05f}, kGlass);
      b.box({0, y0 + 1.9f, zf + 0.01f}, {W - 0.25f, 1.3f, 0.03f}, kGlass);
      // The sign's layers step forward so that no two faces share a plane: the board's front is at
      // zf + 0.035 and the lettering's at zf + 0.04.
      b.box({0, y0 + 2.8f, zf + 0.02f}, {1.4f, 0.3f, 0.03f}, rgb(0.1f, 0.1f, 0.1f));  // route sign
      b.box({0, y0 + 2.8f, zf + 0.03f}, {1.2f, 0.14f, 0.02f}, rgb(1.0f, 0.6f, 0.1f));
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), y0 + 0.7f, 0}, {0.03f, 0.2f, L - 0.4f}, kWhite);
      addWheels(b, hw, wr, {zf - 2.0f, -zf + 2.6f});
      addLights(b, hw, y0 + 0.5f, zf + 0.01f, -zf - 0.01f);
      break;
    }
    case VehicleType::Truck: {
      const float wr = 0.5f, y0 = wr * 0.6f, zf = L * 0.5f;
      addCab(b, W, zf, 2.2f, 2.4f, wr, paint);
      // Box trailer, taller than the cab, in white with a coloured band.
      const float bl = L - 2.5f;
      b.box({0, y0 + 1.75f, -zf + bl * 0.5f}, {W, 3.1f, bl}, kWhite, rgb(0.85f, 0.85f, 0.85f));
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), y0 + 1.8f, -zf + bl * 0.5f}, {0.02f, 0.6f, bl - 0.6f}, paint);
      b.box({0, y0 + 0.3f, -zf + bl * 0.5f}, {W - 0.6f, 0.3f, bl}, rgb(0.2f, 0.2f, 0.22f));
      addWheels(b, hw, wr, {zf - 1.2f, -zf + 2.2f, -zf + 0.9f});
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.3f), y0 + 0.5f, -zf - 0.01f}, {0.34f, 0.14f, 0.04f}, kTaillight);
      break;
    }
    case VehicleType::Tanker: {
      const float wr = 0.5f, y0 = wr * 0.6f, zf = L * 0.5f;
      addCab(b, W, zf, 2.2f, 2.4f, wr, rgb(0.85f, 0.2f, 0.15f));
      const float tl = L - 2.7f;
      b.box({0, y0 + 0.45f, -zf + tl * 0.5f}, {W - 0.6f, 0.3f, tl}, rgb(0.2f, 0.2f, 0.22f));  // chassis
      b.cylinder({0, y0 + 1.65f, -zf + tl * 0.5f}, 1.1f, tl, 12, 2, kChrome, rgb(0.7f, 0.72f, 0.75f));
      // Bands at 0.2, 0.5 and 0.8 of the tank's length. Their radius is 0.03 larger than the
      // tank's, or they would vanish into it.
      for (int i = 0; i < 3; ++i)
        b.cylinder({0, y0 + 1.65f, -zf + tl * (0.2f + 0.3f * static_cast<float>(i))}, 1.13f, 0.12f, 12, 2,
                   rgb(0.5f, 0.52f, 0.56f), rgb(0.5f, 0.52f, 0.56f));
      // Hazard diamond on the back.
      b.setTransform(translate({0, y0 + 1.65f, -zf - 0.02f}) * rotZ(45.0f));
      b.box(Vec3(0), {0.5f, 0.5f, 0.02f}, rgb(1.0f, 0.55f, 0.05f));
      // Without this the wheels and tail lights would be turned with the diamond.
      b.resetTransform();
      addWheels(b, hw, wr, {zf - 1.2f, -zf + 2.0f, -zf + 0.8f});
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.3f), y0 + 0.5f, -zf - 0.01f}, {0.34f, 0.14f, 0.04f}, kTaillight);
      break;
    }
    case VehicleType::SportsCar: {
      // The stripe's height below repeats these measures by hand: deck at 0.33 * 0.55 + 0.42 =
      // 0.6015, stripe centred at 0.607 and 0.01 thick. Change the body height or wheel radius and
      // the stripe must follow.
      addCar(b, sz, paint, 0.4f, -1.0f, 0.42f, 0.38f, 0.33f);
      // Racing stripes, a rear wing and side intakes.
      b.box({0, 0.42f * 0.5f + 0.185f + 0.21f + 0.002f, 0.9f}, {0.3f, 0.01f, 2.6f}, kWhite);
      b.box({0, 0.95f, -L * 0.5f + 0.2f}, {W - 0.1f, 0.05f, 0.35f}, kBlack);
      for (float s : {-0.6f, 0.6f}) b.box({s, 0.78f, -L * 0.5f + 0.25f}, {0.06f, 0.3f, 0.1f}, kBlack);
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), 0.45f, -0.6f}, {0.02f, 0.18f, 0.6f}, kBlack);
      break;
    }
    // A type outside the list gets the sedan's proportions, with the fallback name and size from
    // the tables.
    default:
      addCar(b, sz, paint, 0.9f, -1.3f, 0.6f, 0.5f, 0.34f);
      break;
  }
  return b.build();
}

}  // namespace nb::content
