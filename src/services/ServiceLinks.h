#pragma once
// The services' built-in addresses: the path of the configuration feed's common file (its host is
// a setting, AdManager.FeedHost), the link the share call hands out and the maker's pages the
// follow buttons open. They are the defaults of the ad manager's fields; a scene may hold others.
namespace nb::services {

inline constexpr const char* kCommonFeedPath = "/ads2018/allcomman.xml";
inline constexpr const char* kShareUrl = "https://nitrobrawl.invalid/play";
inline constexpr const char* kFacebookPage = "https://www.facebook.com/nitrobrawl.invalid";
inline constexpr const char* kYoutubeChannel = "https://www.youtube.com/nitrobrawl.invalid";
inline constexpr const char* kTwitterAccount = "https://twitter.com/nitrobrawl.invalid";
inline constexpr const char* kInstagramAccount = "https://www.instagram.com/nitrobrawl.invalid";
// The maker's native plug-in class, the target of the share call.
inline constexpr const char* kNativePluginClass = "com.vexor.webviewhandler.WebViewActivity";
// The game's application identifier: its element in the category feed file and its store page
// ("market://details?id=" followed by it).
inline constexpr const char* kApplicationId = "com.nitrobrawl.game";
inline constexpr const char* kStorePagePrefix = "market://details?id=";
// The scene the services scene hands over to.
inline constexpr const char* kMenuScene = "Menu";

}  // namespace nb::services
