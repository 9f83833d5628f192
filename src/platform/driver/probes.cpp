/*
 * Keeps two lists of sources, one for tap points and one for texts, and answers a lookup by asking
 * them in turn until one returns true. The templates give both lists the same code, with the
 * function type choosing the list. Each list is kept sorted by rank when a source is added, so a
 * lookup needs no sorting.
 */
#include "probes.h"

#include <algorithm>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/ui/ui_system.h"

namespace nb {

namespace {
template <class Fn>
struct Source {
  std::string id;
  int rank;
  Fn fn;
};

template <class Fn>
std::vector<Source<Fn>>& sources() {
  static std::vector<Source<Fn>> list;
  return list;
}

template <class Fn>
void add(std::string id, int rank, Fn fn) {
  auto& list = sources<Fn>();
  // Erased before the position is looked up, since erasing would invalidate `at`. A replaced
  // source therefore goes behind the others of its rank.
  std::erase_if(list, [&](const Source<Fn>& s) { return s.id == id; });
  // Stable: among equal ranks the earlier source stays first.
  auto at = std::upper_bound(list.begin(), list.end(), rank, [](int r, const Source<Fn>& s) { return r < s.rank; });
  list.insert(at, Source<Fn>{std::move(id), rank, std::move(fn)});
}

template <class Fn, class Out>
bool ask(World& world, std::string_view name, Out& out) {
  // A copy, so a source may add or remove sources while it answers.
  const auto list = sources<Fn>();
  // An empty function is passed over, as calling it would throw.
  for (const auto& s : list)
    if (s.fn && s.fn(world, name, out)) return true;
  return false;
}
}  // namespace

void DriverProbes::addTapSource(std::string id, int rank, TapSource source) { add(std::move(id), rank, std::move(source)); }
void DriverProbes::addTextSource(std::string id, int rank, TextSource source) {
  add(std::move(id), rank, std::move(source));
}
void DriverProbes::remove(std::string_view id) {
  // An id may be in both lists, as "ui" is, so both are cleared of it.
  std::erase_if(sources<TapSource>(), [&](const auto& s) { return s.id == id; });
  std::erase_if(sources<TextSource>(), [&](const auto& s) { return s.id == id; });
}

bool DriverProbes::findTap(World& world, std::string_view name, Vec2& pixel) {
  return ask<TapSource>(world, name, pixel);
}
bool DriverProbes::findText(World& world, std::string_view name, std::string& text) {
  return ask<TextSource>(world, name, text);
}

void DriverProbes::addEngineSources() {
  addTapSource("ui", kUiRank, [](World& world, std::string_view name, Vec2& pixel) {
    return UISystem::tapTarget(world, name, pixel);
  });
  addTextSource("ui", kUiRank, [](World& world, std::string_view name, std::string& text) {
    return UISystem::textOf(world, name, text);
  });
  addTapSource("physics", kWorldRank, [](World& world, std::string_view name, Vec2& pixel) {
    return Physics::tapTarget(world, name, pixel);
  });
}

}  // namespace nb
