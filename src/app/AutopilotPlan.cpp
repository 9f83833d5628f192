#include "app/AutopilotPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nb::autopilot {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The bike's sideways speed per g of tilt and unit of turnSpeed: velocity x = 2 x (0.75 x tilt).
constexpr float kLateralPerTilt = 1.5f;

struct Window {
  float from = 0.0f, to = -1.0f;
  bool empty() const { return !(from < to); }
};

// When the box overlaps the bike along the road, within [0, horizon].
Window alongWindow(const Bike& bike, float speed, const Box& box, float marginZ, float horizon) {
  const float reach = box.halfLength + bike.halfLength + marginZ;
  const float d0 = box.z - bike.z;
  const float dv = box.speed - speed;
  Window w;
  if (std::fabs(dv) < 1e-5f) {
    if (std::fabs(d0) < reach) w = {0.0f, horizon};
    return w;
  }
  float a = (-reach - d0) / dv, b = (reach - d0) / dv;
  if (a > b) std::swap(a, b);
  w.from = std::max(a, 0.0f);
  w.to = std::min(b, horizon);
  return w;
}

// When the bike, sliding from x0 to x1 at `speed` and then holding, is within `reach` of `cx`
// across the road (to = infinity when it stays there).
Window acrossWindow(float x0, float x1, float speed, float cx, float reach) {
  Window w;
  if (x0 == x1 || speed <= 0.0f) {
    if (std::fabs(x0 - cx) < reach) w = {0.0f, kInf};
    return w;
  }
  const float dir = x1 > x0 ? 1.0f : -1.0f;
  const float arrive = std::fabs(x1 - x0) / speed;
  const float enter = (cx - dir * reach - x0) / (dir * speed);
  const float leave = (cx + dir * reach - x0) / (dir * speed);
  if (leave > arrive) {
    // The slide ends before passing the box: inside it for good, or short of it.
    if (std::fabs(x1 - cx) < reach) w = {std::max(enter, 0.0f), kInf};
    return w;
  }
  if (leave > 0.0f) w = {std::max(enter, 0.0f), leave};
  return w;
}

float touchIn(const Window& along, float x0, float x1, float lateralSpeed, const Box& box, float reachX) {
  if (along.empty()) return -1.0f;
  const Window across = acrossWindow(x0, x1, lateralSpeed, box.x, reachX);
  if (across.empty()) return -1.0f;
  const float from = std::max(along.from, across.from);
  const float to = std::min(along.to, across.to);
  return from < to ? from : -1.0f;
}

}  // namespace

float firstTouch(const Bike& bike, float targetX, const Box& box, float lateralSpeed, float horizon, float marginX,
                 float marginZ) {
  const Window along = alongWindow(bike, bike.speed, box, marginZ, horizon);
  return touchIn(along, bike.x, targetX, lateralSpeed, box, box.halfWidth + bike.halfWidth + marginX);
}

LanePlan planLane(const Bike& bike, float forwardSpeed, std::span<const Box> boxes, float wantedX, float previousX,
                  const Tuning& t) {
  const float x0 = std::clamp(bike.x, bike.minX, bike.maxX);
  const float wanted = std::clamp(wantedX, bike.minX, bike.maxX);
  // The along-the-road window and the room across of each box do not depend on the candidate.
  constexpr size_t kMaxBoxes = 64;
  // Only boxes met along the road within the horizon can touch a candidate: the rest are left out.
  // For each, what touchIn works out that does not depend on the candidate: the times the slide
  // enters and leaves its room across, sliding right (0) or left (1), and whether the bike is
  // in that room already. The same expressions as acrossWindow's, so the same values to the bit.
  struct Met {  // no initialisers: only the first n are filled, and read
    float alongFrom, alongTo;
    float cx, reach;
    float enter[2], leave[2];
    bool inRoom;
    bool soft;
  };
  Met met[kMaxBoxes];
  size_t n = 0;
  const float speed = t.lateralSpeed;
  for (size_t i = 0; i < std::min(boxes.size(), kMaxBoxes); ++i) {
    const Window w = alongWindow(bike, forwardSpeed, boxes[i], t.trafficMarginZ, t.horizon);
    if (w.empty()) continue;
    Met& m = met[n++];
    m.alongFrom = w.from;
    m.alongTo = w.to;
    m.cx = boxes[i].x;
    m.reach = boxes[i].halfWidth + bike.halfWidth + t.trafficMarginX;
    const float now = std::fabs(x0 - boxes[i].x);
    if (w.from <= 0.0f && now < m.reach) m.reach = now;
    m.inRoom = std::fabs(x0 - m.cx) < m.reach;
    for (int d = 0; d < 2; ++d) {
      const float dir = d == 0 ? 1.0f : -1.0f;
      m.enter[d] = (m.cx - dir * m.reach - x0) / (dir * speed);
      m.leave[d] = (m.cx + dir * m.reach - x0) / (dir * speed);
    }
    m.soft = boxes[i].soft;
  }

  struct Score {
    float hard = -1.0f, soft = -1.0f;  // clear time from traffic, from riders
    float cost = kInf;
  };
  const float horizon = t.horizon;
  // touchIn(along, x0, x, speed, box, reach) for every met box, with the parts above.
  auto scoreOf = [&](float x, float cost) {
    Score s{horizon, horizon, cost};
    const bool still = x0 == x || speed <= 0.0f;
    const int d = x > x0 ? 0 : 1;
    const float arrive = still ? 0.0f : std::fabs(x - x0) / speed;
    for (size_t i = 0; i < n; ++i) {
      const Met& m = met[i];
      Window across;
      if (still) {
        if (m.inRoom) across = {0.0f, kInf};
      } else if (m.leave[d] > arrive) {
        if (std::fabs(x - m.cx) < m.reach) across = {std::max(m.enter[d], 0.0f), kInf};
      } else if (m.leave[d] > 0.0f) {
        across = {std::max(m.enter[d], 0.0f), m.leave[d]};
      }
      if (across.empty()) continue;
      const float from = std::max(m.alongFrom, across.from);
      const float to = std::min(m.alongTo, across.to);
      if (!(from < to)) continue;
      float& clear = m.soft ? s.soft : s.hard;
      clear = std::min(clear, from);
    }
    return s;
  };
  auto costOf = [&](float x) {
    return t.costWanted * std::fabs(x - wanted) + t.costMove * std::fabs(x - x0) + t.costChange * std::fabs(x - previousX);
  };
  // Clear of traffic first, then clear of riders, then the cheapest; without a clear way, the
  // longest clear of traffic (then of riders).
  auto better = [horizon](const Score& a, const Score& b) {
    constexpr float kSame = 1e-4f;
    const bool aSafe = a.hard >= horizon, bSafe = b.hard >= horizon;
    if (aSafe != bSafe) return aSafe;
    if (!aSafe && std::fabs(a.hard - b.hard) > kSame) return a.hard > b.hard;
    const bool aClean = a.soft >= horizon, bClean = b.soft >= horizon;
    if (aClean != bClean) return aClean;
    if (!aClean && std::fabs(a.soft - b.soft) > kSame) return a.soft > b.soft;
    return a.cost < b.cost;
  };

  LanePlan plan;
  Score best;
  // Once a candidate clear of traffic and riders is held, only a cheaper one clear of both can
  // beat it: a candidate costing as much or more is passed over without a look at the road.
  bool bestClear = false;
  auto consider = [&](float x, float cost) {
    if (bestClear && !(cost < best.cost)) return;
    const Score s = scoreOf(x, cost);
    if (better(s, best)) {
      bestClear = s.hard >= horizon && s.soft >= horizon;
      best = s;
      plan.targetX = x;
    }
  };
  consider(wanted, costOf(wanted));
  consider(x0, costOf(x0));
  const float step = t.candidateStep > 0.05f ? t.candidateStep : 0.05f;
  // Right of the wanted place, the bike and last frame's choice, every term of the cost grows with
  // x (rounding included), so once a candidate there is too dear, so is every one after it.
  const bool costsGrow = t.costWanted >= 0.0f && t.costMove >= 0.0f && t.costChange >= 0.0f;
  const float rising = std::max({wanted, x0, previousX});
  // Left of all three, every term shrinks as x grows: when the last candidate there is too dear,
  // so is every one before it, and the sweep starts after it.
  const float falling = std::min({wanted, x0, previousX});
  float x = bike.minX;
  if (bestClear && costsGrow) {
    float last = x, next = x;
    bool any = false;
    for (; next <= bike.maxX + 1e-4f && std::min(next, bike.maxX) <= falling; next += step) {
      last = next;
      any = true;
    }
    if (any && !(costOf(std::min(last, bike.maxX)) < best.cost)) x = next;
  }
  for (; x <= bike.maxX + 1e-4f; x += step) {
    const float at = std::min(x, bike.maxX);
    const float cost = costOf(at);
    if (bestClear && costsGrow && at >= rising && !(cost < best.cost)) break;
    consider(at, cost);
  }
  plan.clearTime = best.hard;
  plan.safe = best.hard >= horizon;
  plan.clean = plan.safe && best.soft >= horizon;
  return plan;
}

void markFights(const Bike& bike, std::span<Rider> riders, const Goal& goal) {
  for (Rider& r : riders) {
    const bool ahead = r.z - bike.z > bike.halfLength;
    r.fight = r.alive && (goal.takedowns || goal.worn || ((ahead || !goal.position) && goal.spare > 0) ||
                          (ahead && goal.finishNear));
  }
}

Strike strikeFor(const Bike& bike, float lateralVelocity, std::span<const Rider> riders, const StrikeTiming& t) {
  for (const Rider& r : riders) {
    if (!r.alive || !r.fight) continue;
    const float d0 = r.z - bike.z;
    const float dv = r.speed - bike.speed;
    // When, inside the strike, the enemy's body is within reach along the road.
    float from = t.from, to = t.to;
    if (std::fabs(dv) < 1e-5f) {
      if (std::fabs(d0) >= t.reachZ) continue;
    } else {
      float a = (-t.reachZ - d0) / dv, b = (t.reachZ - d0) / dv;
      if (a > b) std::swap(a, b);
      from = std::max(from, a);
      to = std::min(to, b);
      if (!(from < to)) continue;
    }
    const float when = 0.5f * (from + to);
    const float dx = (r.x - bike.x) - lateralVelocity * when;
    const float side = std::fabs(dx);
    if (side <= t.nearX || side >= t.reachX) continue;
    return dx < 0.0f ? Strike::Punch : Strike::Kick;
  }
  return Strike::None;
}

Intent decide(const Bike& bike, std::span<const Rider> riders, std::span<const Pickup> pickups, const Goal& goal,
              bool needNitrousStock, const Tactics& t) {
  Intent in;
  in.wantedX = std::clamp(bike.x, bike.minX, bike.maxX);

  // The pickup worth riding through: the nearest of the most wanted kind ahead.
  auto rank = [&](Pickup::Kind k) {
    if (k == Pickup::Kind::Nitrous) return needNitrousStock ? 0 : 1;
    if (k == Pickup::Kind::Magnet) return 1;
    return 2;
  };
  const Pickup* pickup = nullptr;
  int pickupRank = 3;
  for (const Pickup& p : pickups) {
    const float dz = p.z - bike.z;
    if (dz < bike.halfLength || dz > t.pickupAhead) continue;
    const int k = rank(p.kind);
    if (k < pickupRank || (k == pickupRank && dz < pickup->z - bike.z)) {
      pickupRank = k;
      pickup = &p;
    }
  }

  const bool grab = needNitrousStock && pickup && pickup->kind == Pickup::Kind::Nitrous;
  if (grab && pickup->z - bike.z < t.grabAhead) in.wantedX = std::clamp(pickup->x, bike.minX, bike.maxX);

  int best = -1;
  float bestScore = kInf;
  for (size_t i = 0; i < riders.size(); ++i) {
    const Rider& r = riders[i];
    if (!r.alive) continue;
    const float dz = r.z - bike.z;
    if (dz > t.lookAhead || dz < -t.lookBehind) continue;
    // Once the takedowns are made, only riders ahead matter (they would cross the line first);
    // riders behind are left alone, since every one taken down makes room for a new one.
    if (!goal.takedowns && (!goal.position || dz < -bike.halfLength)) continue;
    // Riders behind come up by themselves: the ones ahead need riding to, the near ones first.
    const float score = dz >= 0.0f ? dz : -2.0f * dz;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) {
    const Rider& r = riders[static_cast<size_t>(best)];
    const float dz = r.z - bike.z;
    in.target = best;
    in.chase = dz > t.chaseGap;
    // Without nitrous a rider far ahead is out of reach (the bike gains 2 units a second): a
    // nitrous bottle on the way comes first, and a near one always.
    if (grab && (dz > t.engageGap || pickup->z - bike.z < t.grabAhead)) {
      in.wantedX = std::clamp(pickup->x, bike.minX, bike.maxX);
      return in;
    }
    float side = bike.x >= r.x ? 1.0f : -1.0f;
    float x = r.x + side * t.sideOffset;
    if (x > bike.maxX || x < bike.minX) {
      side = -side;
      x = r.x + side * t.sideOffset;
    }
    in.wantedX = std::clamp(x, bike.minX, bike.maxX);
    return in;
  }

  in.cruise = true;
  if (pickup) in.wantedX = std::clamp(pickup->x, bike.minX, bike.maxX);
  return in;
}

float tiltFor(float x, float targetX, float turnSpeed, float gain) {
  if (!(turnSpeed > 0.0f)) return 0.0f;
  const float perG = kLateralPerTilt * turnSpeed;  // sideways speed at a 1 g tilt
  const float wanted = std::clamp(gain * (targetX - x), -perG, perG);
  return std::clamp(wanted / perG, -1.0f, 1.0f);
}

}  // namespace nb::autopilot
