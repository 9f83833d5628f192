#pragma once
// The ad accounts and the desktop ad clients' behaviour, read from "ads.json" in the data folder.
// The defaults below are the one place these values are written down; a missing file is written
// with them so a player or a tester can edit it:
//
//   {
//     "MediationAppKey": "...", "DirectAdUnitID": "...", "DirectRewardID": "...",
//     "EngineAdsGameID": "...", "EnginePlacementId": "rewardedVideo", "FeedHost": "",
//     "mediation": {"latencySeconds": 0.8, "interstitialFill": 0.9, "videoFill": 0.9},
//     "direct": {...}, "engine": {...},
//     "closeButtonSeconds": 3, "videoSeconds": 6
//   }
//
// A value that is missing or of the wrong kind keeps its default (logged); fill rates are clamped
// to 0..1 and times to 0..60 s. Every text but FeedHost must be non-empty; an empty FeedHost means
// no feed.
#include <string>

namespace nb {

struct AdNetworkSettings {
  double latencySeconds = 1.0;  // real seconds a load takes to answer
  double interstitialFill = 1.0;  // share of interstitial loads that fill, 0..1
  double videoFill = 1.0;         // share of rewarded-video loads that fill
};

struct AdSettings {
  std::string MediationAppKey = "4f1c9a7e";
  std::string DirectAdUnitID = "nitrobrawl-direct-interstitial";
  std::string DirectRewardID = "nitrobrawl-direct-rewarded";
  std::string EngineAdsGameID = "nitrobrawl-engine-game";
  std::string EnginePlacementId = "rewardedVideo";
  // The static file host of the configuration feed ("https://host[:port]"); empty: none, and the
  // game runs on the feed's built-in values. --feed-host takes its place for one run.
  std::string FeedHost;
  AdNetworkSettings mediation{0.8, 0.9, 0.9};
  AdNetworkSettings direct{1.2, 0.8, 0.7};
  AdNetworkSettings engine{0.5, 0.7, 0.8};
  // Seconds before an interstitial's close button appears, and the length of a rewarded clip.
  double closeButtonSeconds = 3.0;
  double videoSeconds = 6.0;

  // The settings in use (the defaults until load() read a file).
  static AdSettings& current();
  static constexpr const char* kFileName = "ads.json";
  // Reads kFileName in `folder` into current(); writes the defaults there when it is missing. An
  // empty folder keeps the defaults. False when the file exists but does not parse (the defaults
  // are kept and the file is left alone).
  static bool load(const std::string& folder);
  // The settings read from a JSON text (for load and tests); false when it does not parse.
  static bool parse(const std::string& text, AdSettings& out);
  std::string toJson() const;
};

}  // namespace nb
