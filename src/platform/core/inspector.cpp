/*
 * Reads, writes and lists component fields by name, by running the component's own inspect() with
 * an Inspector prepared for that one request. InspectorAccess prepares it and collects the result;
 * firstOfType finds the component in the world. readField and writeField join the two for
 * qualified names, after the class-wide registry has had its turn.
 */
#include "inspector.h"

#include "object.h"
#include "world.h"

namespace nb {

// Each call uses a fresh Inspector: once a field has matched, done_ stays set and further visits
// are ignored.
struct InspectorAccess {
  static bool get(Component& c, std::string_view field, std::string& out) {
    // Answered before inspect() runs, so a field that a component lists under this same name is
    // not reached here.
    if (field == "enabled") {
      out = formatValue(c.enabled());
      return true;
    }
    Inspector in;
    in.mode_ = Inspector::Mode::Get;
    in.target_ = field;
    c.inspect(in);
    if (in.done_) out = std::move(in.value_);
    return in.done_;
  }
  // `found` tells whether the field is listed, the result whether it was written. A read-only
  // field gives found = true and false.
  static bool set(Component& c, std::string_view field, std::string_view text, bool& found) {
    if (field == "enabled") {
      found = true;
      bool on;
      if (!parseValue(text, on)) return false;
      c.setEnabled(on);
      return true;
    }
    Inspector in;
    in.mode_ = Inspector::Mode::Set;
    in.target_ = field;
    in.text_ = text;
    c.inspect(in);
    found = in.done_;
    return in.done_ && in.ok_;
  }
  static std::vector<InspectedField> list(Component& c) {
    std::vector<Inspector::Entry> entries;
    Inspector in;
    in.list_ = &entries;
    c.inspect(in);
    std::vector<InspectedField> out;
    out.push_back({"enabled", formatValue(c.enabled())});
    for (auto& e : entries) out.push_back({std::move(e.name), std::move(e.value)});
    return out;
  }
};

std::vector<InspectedField> inspectFields(Component& c) { return InspectorAccess::list(c); }

std::optional<std::string> getField(Component& c, std::string_view field) {
  std::string v;
  if (!InspectorAccess::get(c, field, v)) return std::nullopt;
  return v;
}

bool setField(Component& c, std::string_view field, std::string_view text) {
  bool found = false;
  return InspectorAccess::set(c, field, text, found);
}

namespace {
// Visits components of type `typeName` until `f` returns true; active objects first, then inactive.
template <class F>
Component* firstOfType(const World& w, std::string_view typeName, bool includeInactive, F&& f) {
  Component* hit = nullptr;
  // Two separate walks, so an active component wins over an inactive one that comes earlier in the
  // hierarchy.
  auto scan = [&](bool wantActive) {
    w.walk([&](Object& o) {
      if (hit || o.activeInHierarchy() != wantActive) return;
      for (size_t i = 0; i < o.componentCount() && !hit; ++i) {
        Component* c = o.component(i);
        // `f` may write to the component, so it must come last, after the type has matched.
        if (!c->isDestroying() && typeName == c->typeName() && f(*c)) hit = c;
      }
    });
  };
  scan(true);
  if (!hit && includeInactive) scan(false);
  return hit;
}

// Splits at the first dot: "A.b.c" gives "A" and "b.c". An empty half is refused.
bool splitQualified(std::string_view q, std::string_view& cls, std::string_view& field) {
  const size_t dot = q.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == q.size()) return false;
  cls = q.substr(0, dot);
  field = q.substr(dot + 1);
  return true;
}
}  // namespace

Component* findComponentOfType(const World& w, std::string_view typeName, bool includeInactive) {
  return firstOfType(w, typeName, includeInactive, [](Component&) { return true; });
}

std::optional<std::string> readField(const World& w, std::string_view qualified) {
  if (auto v = StateRegistry::get(qualified)) return v;
  std::string_view cls, field;
  if (!splitQualified(qualified, cls, field)) return std::nullopt;
  std::string value;
  if (firstOfType(w, cls, true, [&](Component& c) { return InspectorAccess::get(c, field, value); })) return value;
  return std::nullopt;
}

bool writeField(World& w, std::string_view qualified, std::string_view text) {
  // A registered name is settled here: text that does not parse fails and does not fall through to
  // a component.
  if (StateRegistry::find(qualified)) return StateRegistry::set(qualified, text);
  std::string_view cls, field;
  if (!splitQualified(qualified, cls, field)) return false;
  bool ok = false;
  firstOfType(w, cls, true, [&](Component& c) {
    bool found = false;
    ok = InspectorAccess::set(c, field, text, found);
    // Returning `found`, not `ok`, ends the search at the first component listing the field, so a
    // refused value is not tried on the next one.
    return found;
  });
  return ok;
}

}  // namespace nb
