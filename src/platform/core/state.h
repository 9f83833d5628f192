#pragma once
// The registry of class-wide fields. Every class-wide field of the game registers its initial value
// here under its qualified name ("GamePlayController.collectedCoinsCounts"), so a test or a driver
// run returns the whole process to its starting state with StateRegistry::resetAll(), and the driver
// and inspector can read and write the fields by name.
//
// Declare one inside a class body with
//   NB_STATIC(GamePlayController, int, collectedCoinsCounts, 0);
// which gives a plain `static inline int collectedCoinsCounts` plus its registration. The
// arguments after the name initialise it (Type{...}); the same value is what resetAll() restores.
// Field types and their text: bool, any integer, float, double, std::string, Vec2/3/4, enums (as
// their integer), Handle<T> ("set" or "null", read-only), std::vector<T> ("[size]", read-only).
// A class-wide event is registered the same way (NB_STATIC(playerBIKEControl, Event<>, gameEnded))
// and reset by dropping all its handlers; it reads as "[handler count]" and cannot be written.
// Registering a name twice keeps the last registration.
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "event.h"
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
std::string formatValue(const Vec2& v);  // "x y"
std::string formatValue(const Vec3& v);  // "x y z"
std::string formatValue(const Vec4& v);  // "x y z w" (colours: r g b a)
bool parseValue(std::string_view s, int& out);
bool parseValue(std::string_view s, float& out);
bool parseValue(std::string_view s, double& out);
bool parseValue(std::string_view s, bool& out);
bool parseValue(std::string_view s, std::string& out);
bool parseValue(std::string_view s, Vec2& out);
bool parseValue(std::string_view s, Vec3& out);
bool parseValue(std::string_view s, Vec4& out);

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
  // The field's text; nothing for an unknown name.
  static std::optional<std::string> get(std::string_view name);
  // False for an unknown name, a text that does not parse, or a read-only field.
  static bool set(std::string_view name, std::string_view text);
  static std::vector<std::string> names();  // sorted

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
struct is_event : std::false_type {};
template <class A>
struct is_event<Event<A>> : std::true_type {};
template <class T>
inline constexpr bool is_plain_integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
bool parseInteger(std::string_view s, T& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

// The text form of a field or inspector value, and its parse back (false: left unchanged).
template <class T>
std::string describe(const T& v) {
  if constexpr (is_handle<T>::value)
    return v.valid() ? "set" : "null";
  else if constexpr (is_vector<T>::value)
    return "[" + std::to_string(v.size()) + "]";
  else if constexpr (is_event<T>::value)
    return "[" + std::to_string(v.count()) + "]";
  else if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<long long>(v));
  else if constexpr (is_plain_integer<T>)
    return std::to_string(v);
  else
    return formatValue(v);
}
template <class T>
bool assign(T& v, std::string_view s) {
  if constexpr (is_handle<T>::value || is_vector<T>::value || is_event<T>::value) {
    return false;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> i;
    if (!parseInteger(s, i)) return false;
    v = static_cast<T>(i);
    return true;
  } else if constexpr (is_plain_integer<T>) {
    return parseInteger(s, v);
  } else {
    return parseValue(s, v);
  }
}
}  // namespace detail

template <class T>
struct StaticRegistrar {
  StaticRegistrar(const char* name, T* field, T initial) {
    if constexpr (detail::is_event<T>::value) {
      StateRegistry::add({name, [field] { field->clear(); }, [field] { return detail::describe(*field); },
                          [](std::string_view) { return false; }});
    } else {
      StateRegistry::add({name, [field, initial = std::move(initial)] { *field = initial; },
                          [field] { return detail::describe(*field); },
                          [field](std::string_view s) { return detail::assign(*field, s); }});
    }
  }
};

}  // namespace nb

#define NB_STATIC(Class, Type, Name, ...)               \
  static inline Type Name = Type{__VA_ARGS__};            \
  static inline ::nb::StaticRegistrar<Type> Name##_registrar_ { #Class "." #Name, &Name, Type{__VA_ARGS__} }
