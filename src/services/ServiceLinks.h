#pragma once
// The services' built-in addresses: the static file host of the configuration feed, the link the
// share call hands out and the maker's pages the follow buttons open. They are the defaults of the
// ad manager's fields; a scene may hold others.
namespace nb::services {

inline constexpr const char* kFeedHost = "https://static.nitrobrawl.invalid";
inline constexpr const char* kCommonFeedPath = "/ads2018/allcomman.xml";
inline constexpr const char* kShareUrl = "https://nitrobrawl.invalid/play";
inline constexpr const char* kFacebookPage = "https://www.facebook.com/nitrobrawl.invalid";
inline constexpr const char* kYoutubeChannel = "https://www.youtube.com/nitrobrawl.invalid";
inline constexpr const char* kTwitterAccount = "https://twitter.com/nitrobrawl.invalid";
inline constexpr const char* kInstagramAccount = "https://www.instagram.com/nitrobrawl.invalid";
// The maker's native plug-in class, the target of the share call.
inline constexpr const char* kNativePluginClass = "com.vexor.webviewhandler.WebViewActivity";
// The scene the services scene hands over to.
inline constexpr const char* kMenuScene = "Menu";

}  // namespace nb::services
