#pragma once
// Every key the game keeps in the preference store, with its store type and the value its readers
// pass when the key is absent. No other file writes a key string: read and write through these.
//
//   int coins = PrefKeys::get(PrefKeys::STORECOINS);
//   PrefKeys::set(PrefKeys::Bike(3), "Unlock");
//   if (!PrefKeys::has(PrefKeys::IsGotWelcomeGift)) ...
//
// Keys are created lazily by the component that owns them (the start values below); the only
// deletion is delete-all (the developer key D and TotalCoins::ClearCoins), after which every owner
// re-creates its keys on next use.
#include <string>
#include <string_view>

#include "platform/prefs/prefs.h"

namespace nb {

// A key with a fixed name.
template <class T>
struct PrefKey {
  std::string_view name;
  T absent;  // what a reader gets while the key is absent
};

// A key built at run time from a prefix, a decimal number without leading zeros and a suffix. It
// converts to a PrefKey that views its name, so it can be passed straight to get/set/has.
template <class T>
struct PatternPrefKey {
  std::string name;
  T absent;
  operator PrefKey<T>() const { return {name, absent}; }  // NOLINT: meant to convert
};

namespace PrefKeys {

// ---- coins
// The coin wallet: race winnings, video rewards, bike purchases on the garage page. Created with 0
// by the first wallet read (StoreManager::init).
inline constexpr PrefKey<int> STORECOINS{"STORECOINS", 0};
// The second balance (TotalCoins display, consumables screen, 3D garage). Nothing moves coins
// between it and STORECOINS.
inline constexpr PrefKey<int> TotalCoins{"TotalCoins", 0};

// ---- levels
// The highest playable level, 1-based. Stored as kLevelsUnlockStart when the level-selection page
// first opens; the level-complete page stores CurrentLevel + 1 when CurrentLevel >= the value.
inline constexpr PrefKey<int> LEVELSUNLOCK{"LEVELSUNLOCK", 0};
inline constexpr int kLevelsUnlockStart = 1;
// The stage chosen last in the 3D stage chooser: 0 for "UL1" up to 7 for "UL8". Enemy health
// grows by 100 and the race timer by 10 s per step.
inline constexpr PrefKey<int> SelectLevel{"SelectLevel", 0};
// "Level" + theme (1..4) + "_" + n (1..8): 1 means that stage is open. Stage 1 of a theme is also
// open while its key reads 0.
inline PatternPrefKey<int> Level(int theme, int n) {
  return {"Level" + std::to_string(theme) + "_" + std::to_string(n), 0};
}

// ---- bikes
// "Bike1" ... "Bike15" (StoreManager::BikeUnlock): "Unlock" means owned, any other value locked.
// Absent until the garage page first opens, which stores kBikeOwned for "Bike1" and kBikeLocked
// for the others it holds.
inline PatternPrefKey<std::string_view> Bike(int n) { return {"Bike" + std::to_string(n), ""}; }
inline constexpr std::string_view kBikeOwned = "Unlock";
inline constexpr std::string_view kBikeLocked = "Lock";
// "isBIKE" + n + "Purchased", n = 1..5: 1 means bike n of the 3D garage is bought.
inline PatternPrefKey<int> isBIKEPurchased(int n) { return {"isBIKE" + std::to_string(n) + "Purchased", 0}; }

// ---- nitrous and magnet
// The nitrous every race starts with; kNitrousGiftAmount is stored once by the first menu start
// while GiveNitrousGift reads 0 (then GiveNitrousGift = 1).
inline constexpr PrefKey<float> NitrousGift{"NitrousGift", 0.0f};
inline constexpr PrefKey<float> GiveNitrousGift{"GiveNitrousGift", 0.0f};
inline constexpr float kNitrousGiftAmount = 10.0f;
// Nitrous units bought in the consumables screen.
inline constexpr PrefKey<int> NitrousCount{"NitrousCount", 0};
// Magnets bought in the consumables screen; each adds one second to every magnet pickup.
inline constexpr PrefKey<int> MagnetCount{"MagnetCount", 0};

// ---- settings and pages
// "true" sound on, "false" sound off; stored "true" when the settings page first starts. Any
// other value (absent included) leaves the sound as it is.
inline constexpr PrefKey<std::string_view> IsPlayingSound{"IsPlayingSound", ""};
// How often the tilt tutorial has been shown.
inline constexpr PrefKey<int> tiltPlayTimes{"tiltPlayTimes", 0};
// Best distance on the end score display.
inline constexpr PrefKey<float> BestDistance{"BestDistance", 0.0f};
// "true" once the player answered the rate page (either button).
inline constexpr PrefKey<std::string_view> IsRated{"IsRated", "false"};
// "true" once the player shared.
inline constexpr PrefKey<std::string_view> IsFBShared{"IsFBShared", "false"};
// Present (value "true") once the welcome gift was granted; mostly tested with has().
inline constexpr PrefKey<std::string_view> IsGotWelcomeGift{"IsGotWelcomeGift", "false"};
// 0 on the first launch: the app starts windowed, goes full screen a second later, then stores 1.
inline constexpr PrefKey<int> EnableFullScreen{"EnableFullScreen", 0};
// "true" once a game-service sign-in succeeded; enables silent sign-in at launch.
inline constexpr PrefKey<std::string_view> IsGoogleAuthenticate{"IsGoogleAuthenticate", "false"};

// ---- notifications
// First-run marker of the notification schedule: only its presence matters ("false" once set).
inline constexpr PrefKey<std::string_view> firstTime{"firstTime", ""};
// Reference date and time of the schedule, in the platform's date-time text form.
inline constexpr PrefKey<std::string_view> NotificationTime{"NotificationTime", ""};
// Index of the notification text to use next.
inline constexpr PrefKey<int> LastUsedNotificationID{"LastUsedNotificationID", 0};

// ---- social and more games
// Which social follow button the menu shows.
inline constexpr PrefKey<int> ScocialBtnType{"ScocialBtnType", 0};
// "true" once the player followed the maker on that network.
inline constexpr PrefKey<std::string_view> FacebookUsed{"FacebookUsed", "false"};
inline constexpr PrefKey<std::string_view> YoutubeUsed{"YoutubeUsed", "false"};
inline constexpr PrefKey<std::string_view> TwitterUsed{"TwitterUsed", "false"};
inline constexpr PrefKey<std::string_view> InstagramUsed{"InstagramUsed", "false"};
// Rotation index of the more-games list: the tile shown last, -1 before any, so the first opening
// shows the first tile.
inline constexpr PrefKey<int> LastShownMGIndex{"LastShownMGIndex", -1};

// ---- developer
// Running number of developer screenshots.
inline constexpr PrefKey<int> number{"number", 0};

// ---- access
inline int get(const PrefKey<int>& k) { return Prefs::getInt(k.name, k.absent); }
inline float get(const PrefKey<float>& k) { return Prefs::getFloat(k.name, k.absent); }
inline std::string get(const PrefKey<std::string_view>& k) { return Prefs::getString(k.name, k.absent); }
inline void set(const PrefKey<int>& k, int v) { Prefs::setInt(k.name, v); }
inline void set(const PrefKey<float>& k, float v) { Prefs::setFloat(k.name, v); }
inline void set(const PrefKey<std::string_view>& k, std::string_view v) { Prefs::setString(k.name, v); }
template <class T>
bool has(const PrefKey<T>& k) {
  return Prefs::hasKey(k.name);
}
template <class T>
bool has(const PatternPrefKey<T>& k) {
  return Prefs::hasKey(k.name);
}
// Every key of the store (the developer key D, TotalCoins::ClearCoins).
inline void deleteAll() { Prefs::deleteAll(); }

}  // namespace PrefKeys
}  // namespace nb
