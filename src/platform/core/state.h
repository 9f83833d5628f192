#pragma once
// The registry of class-wide fields. Every class-wide field of the game registers its initial value
// here under its qualified name ("GamePlayController.collectedCoinsCounts"), so a test or a driver
// run returns the whole process to its starting state with StateRegistry::resetAll(), and the driver
// and inspector can read and write the fields by name.
//
// Declare one inside a class body with
//   NB_STATIC(GamePlayController, int, collectedCoinsCounts, 0);
// which gives a plain `static inline int collectedCoinsCounts` plus its registration.
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "handle.h"
#include "math.h"

namespace nb {

// Text forms shared by the driver, the inspector and the preference store: integers in decimal,
// floats in their shortest exact form, booleans as true/false, vectors as "x y z".
std::string formatValue(int v);
std::string formatValue(float v);
std::string formatValue(double v);
std::string formatValue(bool v);
std::string formatValue(const std::string& v);
std::string formatValue(const Vec3& v);
bool parseValue(std::string_view s, int& out);
bool parseValue(std::string_view s, float& out);
bool parseValue(std::string_view s, double& out);
bool parseValue(std::string_view s, bool& out);
bool parseValue(std::string_view s, std::string& out);
bool parseValue(std::string_view s, Vec3& out);

struct StateField {
  std::string name;
  std::function<void()> reset;
  std::function<std::string()> get;
  std::function<bool(std::string_view)> set;  // false when the text does not parse or the field is read-only
};

class StateRegistry {
 public:
  static void add(StateField f);
  static void resetAll();
  static const StateField* find(std::string_view name);
  static std::vector<std::string> names();

 private:
  static std::map<std::string, StateField, std::less<>>& fields();
};

namespace detail {
template <class T>
struct is_handle : std::false_type {};
template <class U>
struct is_handle<Handle<U>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class U>
struct is_vector<std::vector<U>> : std::true_type {};

template <class T>
std::string describe(const T& v) {
  if constexpr (is_handle<T>::value)
    return v.valid() ? "set" : "null";
  else if constexpr (is_vector<T>::value)
    return "[" + std::to_string(v.size()) + "]";
  else if constexpr (std::is_enum_v<T>)
    return formatValue(static_cast<int>(v));
  else
    return formatValue(v);
}
template <class T>
bool assign(T& v, std::string_view s) {
  if constexpr (is_handle<T>::value || is_vector<T>::value) {
    return false;
  } else if constexpr (std::is_enum_v<T>) {
    int i;
    if (!parseValue(s, i)) return false;
    v = static_cast<T>(i);
    return true;
  } else {
    return parseValue(s, v);
  }
}
}  // namespace detail

template <class T>
struct StaticRegistrar {
  StaticRegistrar(const char* name, T* field, T initial) {
    StateRegistry::add({name, [field, initial] { *field = initial; }, [field] { return detail::describe(*field); },
                        [field](std::string_view s) { return detail::assign(*field, s); }});
  }
};

}  // namespace nb

#define NB_STATIC(Class, Type, Name, ...)               \
  static inline Type Name = Type{__VA_ARGS__};            \
  static inline ::nb::StaticRegistrar<Type> Name##_registrar_ { #Class "." #Name, &Name, Type{__VA_ARGS__} }
