#pragma once
// The configuration feed: two small XML files the maker publishes on a static file host, fetched
// once per launch. The common file ("GameData") carries the prompt levels and rewards, the two
// rotation lists, the prompt texts, the page delays, the cool-down, the share link, the pages
// that show ads, the push ids and the more-games pictures; the category file ("games") carries
// the house ad and the links of the native views, per application with a "common" fallback. The
// values go straight into the ad manager's fields. A file that cannot be fetched leaves the
// built-in values; a file that holds something wrong is read up to that point and no further.
//
// Hooks:
//   onStart  starts "LoadAllCommonXML" and "LoadMenuAdXML" side by side
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/net/http.h"
#include "platform/net/xml.h"

namespace nb {

class AdManager;

class XMLReader : public Component {
 public:
  NB_COMPONENT(XMLReader)

  // What a feed file and a picture may take by default: the files are a few kilobytes, the
  // pictures a few hundred, on a static file host.
  static HttpLimits fileLimits();
  static HttpLimits pictureLimits();
  // The more-games picture attributes run "mgImgLink1" to this.
  static constexpr int kMaxMoreGames = 10;
  // Slots of the "AdIn" list.
  static constexpr int kAdInSlots = 6;

  pugi::xml_node MainNode;        // the common file's "GameData"
  pugi::xml_node MainMenuAdNode;  // the category file's "games"
  pugi::xml_node MoreGamesNode;   // the common file's "moregames"
  int NextMGIndex = 0;

  // The application's own element in the category file.
  std::string ApplicationId;
  // Timeouts and size caps of the requests (editor values).
  HttpLimits FileLimits = fileLimits();
  HttpLimits PictureLimits = pictureLimits();

  Routine LoadAllCommonXML();
  Routine LoadMenuAdXML();
  // Apply the parsed file (the node fields) to the ad manager, stopping at the first fault.
  void ReadAllCommonXmlData();
  void ReadMenuAdXmlData();
  Routine LoadMenuAd();
  Routine DownloadImg(std::string url, int Index);
  // The first other more-games entry with the same picture address whose picture is fetched.
  int IsFoundMGLink(int Index) const;

  void onStart() override;
  void inspect(Inspector& in) override;

 private:
  // Fetches, parses and reads the common file (or the category file).
  Routine fetchFile(bool common);
  bool readCommon(AdManager& m);
  bool readMenuAd(AdManager& m);
  XmlDocument commonDoc_;
  XmlDocument menuAdDoc_;
};

}  // namespace nb
