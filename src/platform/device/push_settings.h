#pragma once
// The push service's built-in application ids, one per kind of game, read from "push.json" in the
// data folder. The defaults below are the one place these values are written down; a missing file
// is written with them so the account's owner can put the real ones in:
//
//   {"appIds": {"Driving": "...", "Simulation": "...", "Action": "...", "Racing": "...",
//               "Casual": "...", "Match3": "..."}}
//
// Each id is 36 characters in the 8-4-4-4-12 hexadecimal group form; one that is missing or not
// of that form keeps its default (logged by name, never by value: the ids are account secrets).
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nb {

struct PushSettings {
  // The kinds of game that have an id of their own, in the file's order.
  static constexpr std::array<const char*, 6> kKinds{"Driving", "Simulation", "Action", "Racing", "Casual", "Match3"};
  std::array<std::string, 6> appIds{
      "119a1b15-99f7-411a-8607-44cb60a4a9cd", "1ac3957a-e0b6-40ad-bda6-d2aeb11d715c",
      "29739330-0543-4590-9ae4-863abab1df87", "32d40e00-1dc8-4e9e-aba8-739afe27eb22",
      "99c09362-a9c5-4ca4-b028-103c39365e4b", "a4797fb4-03b9-40c2-85aa-c43412ada232"};

  // The id of a kind named in kKinds; nothing for another name.
  std::optional<std::string> appId(std::string_view kind) const;

  static PushSettings& current();
  static constexpr const char* kFileName = "push.json";
  // Reads kFileName in `folder` into current(); writes the defaults there when it is missing. An
  // empty folder keeps the defaults. False when the file exists but does not parse (the defaults
  // are kept and the file is left alone).
  static bool load(const std::string& folder);
  static bool parse(const std::string& text, PushSettings& out);
  std::string toJson() const;
  // 8-4-4-4-12 hexadecimal digits.
  static bool isAppId(std::string_view id);
};

}  // namespace nb
