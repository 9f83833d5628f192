#pragma once
// The inspector: components list their editor fields by name, so the driver and tests read and
// write `CLASS.FIELD` on instances the way they do class-wide fields.
//
//   struct trafficCar : Component {
//     NB_COMPONENT(trafficCar)
//     float carSpeed = 20.0f;
//     int lane = 0;
//     void inspect(Inspector& in) override {
//       in("carSpeed", carSpeed);
//       in.readOnly("lane", lane);
//     }
//   };
//
// Values use the registry's text forms (state.h). Every component also has the field "enabled".
// A qualified name "CLASS.FIELD" means the class-wide field when one is registered under it,
// otherwise the field of the first component whose type name is CLASS and that lists FIELD: active
// ones first (hierarchy order), then inactive ones.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state.h"

namespace nb {

class Component;
class World;

class Inspector {
 public:
  template <class T>
  void operator()(std::string_view name, T& field) {
    visit(name, field, true);
  }
  template <class T>
  void readOnly(std::string_view name, const T& field) {
    visit(name, field, false);
  }

 private:
  friend struct InspectorAccess;
  enum class Mode { List, Get, Set };
  template <class T>
  void visit(std::string_view name, const T& field, bool writable) {
    if (done_) return;
    if (mode_ == Mode::List) {
      list_->push_back({std::string(name), detail::describe(field)});
      return;
    }
    if (name != target_) return;
    done_ = true;
    if (mode_ == Mode::Get) {
      value_ = detail::describe(field);
    } else if (writable) {
      ok_ = detail::assign(const_cast<T&>(field), text_);
    }
  }
  struct Entry {
    std::string name;
    std::string value;
  };
  Mode mode_ = Mode::List;
  std::string_view target_;
  std::string_view text_;
  std::vector<Entry>* list_ = nullptr;
  std::string value_;
  bool done_ = false;
  bool ok_ = false;
};

struct InspectedField {
  std::string name;
  std::string value;
};

// Every field the component lists, "enabled" first.
std::vector<InspectedField> inspectFields(Component& c);
// The field's text; nothing when the component does not list it.
std::optional<std::string> getField(Component& c, std::string_view field);
// False when the component does not list the field, lists it read-only, or the text does not parse.
bool setField(Component& c, std::string_view field, std::string_view text);

// The first component whose typeName() is `typeName`, hierarchy order.
Component* findComponentOfType(const World& w, std::string_view typeName, bool includeInactive = false);
// "CLASS.FIELD", as the header comment says.
std::optional<std::string> readField(const World& w, std::string_view qualified);
bool writeField(World& w, std::string_view qualified, std::string_view text);

}  // namespace nb
