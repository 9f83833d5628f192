/*
 * Downloads two XML files side by side and copies their values into the ad manager. Each fetch
 * waits frame by frame, parses the body into a document held by the component and passes the root
 * node to a reader. The readers take values through FeedFile, whose first fault ends that file's
 * reading, while values copied before it stay. A successful read then starts the picture routines:
 * one for the menu ad, and a chain that gets the more-games pictures one after another.
 */
#include "services/XMLReader.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/picture.h"
#include "race/PrefKeys.h"
#include "services/AdManager.h"
#include "services/MenuAdPage.h"
#include "services/NotificationController.h"
#include "services/ServicePorts.h"
#include "services/WelcomeGiftPage.h"

namespace nb {

namespace {

// The feed's value encodings. Numbers are read with a fixed decimal point, whatever the locale.
bool parseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  // The whole text must be one number: "12a", "12 " and a value too large for int all fail. A text
  // such as "12a" may already have put 12 into out, so callers pass a local variable and copy it
  // on success.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseDecimal(std::string_view s, float& out) {
  if (s.empty()) return false;
  double d = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  // from_chars also accepts "inf" and "nan", which are refused here. The 1e30 bound keeps the
  // value well inside the range of float before the cast, and out is written only on success.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d) || std::fabs(d) > 1e30) return false;
  out = static_cast<float>(d);
  return true;
}

// Reads one file's values in order; the first fault stops it, with one log line naming the file,
// the element and the attribute.
class FeedFile {
 public:
  // The file name is kept as a pointer, not copied, so it has to outlive the reader; the callers
  // pass literals.
  FeedFile(const char* file, pugi::xml_node root) : file_(file), root_(root) {}
  bool ok() const { return ok_; }

  // The first child element of that name, or a stop when it is missing.
  pugi::xml_node element(const char* name) {
    if (!ok_) return {};
    pugi::xml_node e = root_ ? root_.child(name) : pugi::xml_node{};
    if (!e) stop(name, "", "the element is missing");
    return e;
  }
  const char* text(pugi::xml_node e, const char* attr) {
    // After a stop each further read fails quietly. That is why callers may take an element
    // without checking it and test only the reads that follow.
    if (!ok_) return nullptr;
    pugi::xml_attribute a = e.attribute(attr);
    if (!a) {
      stop(e.name(), attr, "the attribute is missing");
      return nullptr;
    }
    // Points into the parsed document, so it is valid only as long as that document is kept
    // unchanged.
    return a.value();
  }
  bool text(pugi::xml_node e, const char* attr, std::string& out) {
    const char* v = text(e, attr);
    if (v) out = v;
    return v != nullptr;
  }
  bool integer(pugi::xml_node e, const char* attr, int& out) {
    const char* v = text(e, attr);
    if (!v) return false;
    int n = 0;
    if (!parseInt(v, n)) return stop(e.name(), attr, fmt::format("'{}' is not a whole number", clip(v)));
    // Assigned only after a full parse, so a faulty attribute leaves the ad manager's former value
    // in place.
    out = n;
    return true;
  }
  bool decimal(pugi::xml_node e, const char* attr, float& out) {
    const char* v = text(e, attr);
    if (!v) return false;
    float n = 0.0f;
    if (!parseDecimal(v, n)) return stop(e.name(), attr, fmt::format("'{}' is not a number", clip(v)));
    out = n;
    return true;
  }
  // An int list joined by "_": each entry goes to `put(i, value)` as it is read; at most `cap`
  // entries (a longer list stops at the entry past the cap). An empty value is an empty list.
  template <class Put>
  bool intList(pugi::xml_node e, const char* attr, size_t cap, Put&& put) {
    const char* v = text(e, attr);
    if (!v) return false;
    std::string_view s(v);
    if (s.empty()) return true;
    size_t i = 0;
    for (;;) {
      const size_t cut = s.find('_');
      // Without a further "_" the cut is npos and the entry is the whole rest. "3_7_12" calls
      // put(0, 3), put(1, 7) and put(2, 12); "3__7" and "3_" both stop at entry 2, which is empty.
      const std::string_view entry = s.substr(0, cut);
      // Tested before put, so put never receives an index of cap or above. The entries before the
      // fault have been delivered by then and are not taken back.
      if (i >= cap) return stop(e.name(), attr, fmt::format("more than {} values", cap));
      int n = 0;
      if (!parseInt(entry, n)) return stop(e.name(), attr, fmt::format("entry {} '{}' is not a whole number", i + 1, clip(entry)));
      put(i++, n);
      if (cut == std::string_view::npos) return true;
      s.remove_prefix(cut + 1);
    }
  }
  bool intList(pugi::xml_node e, const char* attr, std::vector<int>& out) {
    // Cleared before the attribute is looked up, so a missing attribute leaves an empty list
    // rather than the former one, and a bad entry leaves just the entries before it.
    out.clear();
    return intList(e, attr, SIZE_MAX, [&](size_t, int n) { out.push_back(n); });
  }
  // Two texts joined by "_".
  bool pair(pugi::xml_node e, const char* attr, std::string& first, std::string& second) {
    const char* v = text(e, attr);
    if (!v) return false;
    std::string_view s(v);
    const size_t cut = s.find('_');
    if (cut == std::string_view::npos) return stop(e.name(), attr, "no '_' between the two parts");
    first = std::string(s.substr(0, cut));
    const std::string_view rest = s.substr(cut + 1);
    // Anything after a second "_" is dropped: "a_b_c" gives "a" and "b". Either part may be empty.
    second = std::string(rest.substr(0, rest.find('_')));
    return true;
  }
  // The result is false in each case, so a reader can return the call directly. Only the first
  // fault is logged; later ones find ok_ already cleared.
  bool stop(std::string_view element, std::string_view attr, std::string_view why) {
    if (!ok_) return false;
    ok_ = false;
    if (attr.empty())
      Log::errorf("---------- {} stops at \"{}\": {}", file_, clip(element), why);
    else
      Log::errorf("---------- {} stops at \"{}\" \"{}\": {}", file_, clip(element), clip(attr), why);
    return false;
  }

 private:
  // Shown values are kept short: a hostile file may hold megabytes in one attribute.
  static std::string clip(std::string_view s) {
    std::string out(s.substr(0, 40));
    // Line breaks and other control characters become '?', which keeps the message on one log
    // line.
    for (char& c : out)
      if (static_cast<unsigned char>(c) < ' ') c = '?';
    if (s.size() > 40) out += "...";
    return out;
  }
  const char* file_;
  pugi::xml_node root_;
  bool ok_ = true;
};

SpritePtr spriteOf(const TexturePtr& texture) { return texture ? makeSprite(texture->name, texture) : nullptr; }

}  // namespace

HttpLimits XMLReader::fileLimits() {
  HttpLimits l;
  l.connectTimeoutMs = 5000;
  l.totalTimeoutMs = 10000;
  l.maxBytes = 256 * 1024;  // the published files are a few kilobytes
  return l;
}

HttpLimits XMLReader::pictureLimits() {
  HttpLimits l;
  l.connectTimeoutMs = 5000;
  l.totalTimeoutMs = 20000;
  l.maxBytes = 8 * 1024 * 1024;
  return l;
}

void XMLReader::onStart() {
  startRoutine<&XMLReader::LoadAllCommonXML>();
  startRoutine<&XMLReader::LoadMenuAdXML>();
}

Routine XMLReader::LoadAllCommonXML() { return fetchFile(true); }

Routine XMLReader::LoadMenuAdXML() { return fetchFile(false); }

Routine XMLReader::fetchFile(bool common) {
  AdManager* m = AdManager::instance.get();
  if (!AdManager::isWifi_OR_Data_Availble()) {
    Log::debug("No Internet Connection to get XML data");
    co_return;
  }
  // The address is copied before the first wait, and the ad manager pointer is not used after it;
  // the Read methods look the manager up again.
  const std::string url = m ? (common ? m->AllCommonUrl : m->MenuAdUrl) : std::string();
  if (url.empty()) {
    Log::debug("---------- no feed host set: the built-in values stay");
    co_return;
  }
  Log::error(common ? "------------------------XML Reader Start" : "------------------------MenuAdXML Reader Start");
  HttpTransferPtr t = HttpClient::get(url, FileLimits);
  while (!t->done()) co_await NextFrame{};
  if (!t->ok()) {
    Log::error("---------- error DoSomething");
    Log::errorf("---------- {}: {}", t->url(), t->error());
    co_return;
  }
  // The documents are members because MainNode, MainMenuAdNode and MoreGamesNode are handles into
  // them and stay in use after this routine ends.
  XmlDocument& doc = common ? commonDoc_ : menuAdDoc_;
  if (!doc.parse(t->body())) {
    Log::error("----------------Error loading :\n" + doc.error());
    if (!common) ServicePorts::call(ServicePorts::InitPushLocally, "NotificationController.initPushLocally");
  }
  t.reset();
  Log::error("------------------------ loaded");
  if (common) {
    MainNode = doc.root("GameData");
    ReadAllCommonXmlData();
  } else {
    MainMenuAdNode = doc.root("games");
    ReadMenuAdXmlData();
  }
}

void XMLReader::ReadAllCommonXmlData() {
  Log::error("---------- ReadingXmlData ------------");
  AdManager* m = AdManager::instance.get();
  if (!m) return;
  readCommon(*m);
}

bool XMLReader::readCommon(AdManager& m) {
  FeedFile f("allcomman.xml", MainNode);
  if (!MainNode) return f.stop("GameData", "", "the file has no \"GameData\" root");
  pugi::xml_node e = f.element("PopUpLvls");
  if (!f.intList(e, "RateInLvls", m.RatingPopInLevels) || !f.intList(e, "ShareInLvls", m.SharingPopInLevels)) return false;
  e = f.element("Coins");
  // Values take effect one by one. If ShareCoins is faulty, RateCoins is already the new one,
  // while everything from "AdType" down, the more-games pictures included, is not read.
  if (!f.integer(e, "RateCoins", m.RateCoins) || !f.integer(e, "ShareCoins", m.ShareCoins)) return false;
  e = f.element("AdType");
  if (!f.intList(e, "RotationType", m.RotationAdsList) || !f.intList(e, "RotationRewardType", m.RotationVideoAdsList))
    return false;
  // Called once both rotation lists are replaced, and not at all when either holds a fault.
  m.SetInitialAdIndex();
  e = f.element("Desc");
  if (!f.text(e, "RateDesc", m.RateDesc) || !f.text(e, "ShareDesc", m.ShareDesc)) return false;
  e = f.element("Addelay");
  if (!f.decimal(e, "lcaddelay", m.LcAdDelay) || !f.decimal(e, "lfaddelay", m.LfAdDelay) ||
      !f.decimal(e, "prelfdelay", m.PreLfAdDelay) || !f.decimal(e, "upldelay", m.LsAdDelay) ||
      !f.integer(e, "Addelay", m.AdDelay))
    return false;
  // Has to follow the reading of AdDelay. A delay of 30 gives -30, so at time 0 the difference is
  // already the full 30.
  m.LastAdShownTime = -static_cast<float>(m.AdDelay);  // an interstitial is allowed at once
  e = f.element("shareLink");
  if (!f.text(e, "urlFB", m.ShareUrl)) return false;
  e = f.element("AdIn");
  // The cap holds i between 0 and 5; a shorter list leaves the remaining slots as they were.
  if (!f.intList(e, "pages", kAdInSlots, [&](size_t i, int v) { m.AdInPages[i] = v; })) return false;
  // Optional, as is "moregames" below: both are looked up with child() and not element(), so their
  // absence is no fault.
  if (pugi::xml_node n = MainNode.child("Notification")) {
    std::string appId, projectId;
    if (!f.pair(n, "onesignal", appId, projectId)) return false;
    NotificationController::PushAppID = appId;
    NotificationController::GoogleProjectID = projectId;
  }
  if (pugi::xml_node mg = MainNode.child("moregames")) {
    MoreGamesNode = mg;
    m.MgImgLinkList.clear();
    for (int i = 1; i <= kMaxMoreGames; ++i)
      if (pugi::xml_attribute a = mg.attribute(fmt::format("mgImgLink{}", i).c_str())) m.MgImgLinkList.emplace_back(a.value());
    const int n = static_cast<int>(m.MgImgLinkList.size());
    m.MgLinkToList.clear();
    for (int i = 1; i <= n; ++i)
      if (pugi::xml_attribute a = mg.attribute(fmt::format("mgLinkto{}", i).c_str())) m.MgLinkToList.emplace_back(a.value());
    // One empty slot per picture address lets DownloadImg store by index and lets IsFoundMGLink
    // tell a fetched picture from one that is not there.
    m.MgImgList.assign(static_cast<size_t>(n), nullptr);
    // Only the first download starts here; each one starts its successor when it is done.
    if (n > 0) startRoutine<&XMLReader::DownloadImg>(m.MgImgLinkList[0], 0);
  }
  return true;
}

void XMLReader::ReadMenuAdXmlData() {
  AdManager* m = AdManager::instance.get();
  if (!m) return;
  readMenuAd(*m);
}

bool XMLReader::readMenuAd(AdManager& m) {
  FeedFile f("menu ad file", MainMenuAdNode);
  if (!MainMenuAdNode) return f.stop("games", "", "the file has no \"games\" root");
  // An empty id skips the lookup and goes straight to the "common" element.
  pugi::xml_node e = ApplicationId.empty() ? pugi::xml_node{} : MainMenuAdNode.child(ApplicationId.c_str());
  if (e) {
    Log::debug("---------- found");
    // Push ids are optional and are taken only from the application's own element, not from
    // "common".
    if (e.attribute("onesignal")) {
      std::string appId, projectId;
      if (!f.pair(e, "onesignal", appId, projectId)) return false;
      NotificationController::PushAppID = appId;
      NotificationController::GoogleProjectID = projectId;
    }
  } else {
    Log::debug("not found");
    e = f.element("common");
  }
  // All four attributes must be present, or neither the preloads nor the picture start below. They
  // may be empty, though: an empty "mimg" just skips the picture.
  if (!f.text(e, "mimg", m.MenuAdImgLink) || !f.text(e, "linkto", m.MenuAdLinkTo) || !f.text(e, "MgLink", m.MgLink) ||
      !f.text(e, "exitLink", m.ExitLink))
    return false;
  // Comes after MgLink and ExitLink are stored, because the preloads read both from the ad
  // manager.
  ServicePorts::call(ServicePorts::LoadDummyUrls, "WebViewController.LoadDummyUrls");
  if (!m.MenuAdImgLink.empty()) startRoutine<&XMLReader::LoadMenuAd>();
  ServicePorts::call(ServicePorts::InitPushLocally, "NotificationController.initPushLocally");
  return true;
}

Routine XMLReader::LoadMenuAd() {
  AdManager* start = AdManager::instance.get();
  if (!start) co_return;
  HttpTransferPtr t = HttpClient::get(start->MenuAdImgLink, PictureLimits);
  while (!t->done()) co_await NextFrame{};
  if (!t->ok()) {
    Log::debugf("menuAd not loaded={}", t->error());
    co_return;
  }
  PictureJobPtr job = PictureDecoder::decode(t->takeBody(), "menuAdImg");
  t.reset();
  while (!job->done()) co_await NextFrame{};
  if (!job->texture()) {
    Log::debugf("menuAd not loaded={}", job->error());
    co_return;
  }
  // Looked up again because frames have passed since the start and the manager may be gone.
  AdManager* m = AdManager::instance.get();
  if (!m) co_return;
  Log::debugf("---------- OpenMenuScene from XML Reader is Menuloaded={}", m->IsMenuLoaded ? "true" : "false");
  // Stored before the page is told, so the new picture is in place when SetMenuAdTexture runs.
  m->menuAdImg = spriteOf(job->texture());
  if (MenuAdPage* page = MenuAdPage::instance.get()) page->SetMenuAdTexture();
  WelcomeGiftPage* gift = WelcomeGiftPage::instance.get();
  const bool giftShowing = gift && gift->object().activeInHierarchy();
  // While the gift page shows, moving on is left to its Close, which calls LoadFirstScene.
  if (!giftShowing && PrefKeys::get(PrefKeys::IsGotWelcomeGift) == "true")
    m->startRoutine<&AdManager::OpenMenuScene>(0.0f, true);
}

int XMLReader::IsFoundMGLink(int Index) const {
  const AdManager* m = AdManager::instance.get();
  // An index outside the list gives -1, the same answer as finding no match.
  if (!m || Index < 0 || Index >= static_cast<int>(m->MgImgLinkList.size())) return -1;
  for (int k = 0; k < static_cast<int>(m->MgImgLinkList.size()); ++k) {
    if (k == Index || m->MgImgLinkList[static_cast<size_t>(k)] != m->MgImgLinkList[static_cast<size_t>(Index)]) continue;
    // A match without a picture is passed over and the search goes on. For addresses A, B, A,
    // index 2 yields 0 once picture 0 is there; if that download failed the answer is -1 and A is
    // requested again.
    if (k < static_cast<int>(m->MgImgList.size()) && m->MgImgList[static_cast<size_t>(k)]) return k;
  }
  return -1;
}

// Fills one slot, by reuse or by download, then starts the next index. The address is taken by
// value because the routine lives on across frames while the list it came from may change.
Routine XMLReader::DownloadImg(std::string url, int Index) {
  const int k = IsFoundMGLink(Index);
  NextMGIndex = Index + 1;
  // Stays null when the transfer or the decoding fails. The chain goes on regardless, with an
  // empty slot for that entry.
  SpritePtr picture;
  if (k == -1) {
    HttpTransferPtr t = HttpClient::get(url, PictureLimits);
    while (!t->done()) co_await NextFrame{};
    if (t->ok()) {
      PictureJobPtr job = PictureDecoder::decode(t->takeBody(), fmt::format("MoreGames{}", Index + 1));
      while (!job->done()) co_await NextFrame{};
      picture = spriteOf(job->texture());
      if (!picture) Log::errorf("---------- more games picture {} not loaded={}", Index + 1, job->error());
    } else {
      Log::errorf("---------- more games picture {} not loaded={}", Index + 1, t->error());
    }
  }
  AdManager* m = AdManager::instance.get();
  if (!m) co_return;
  auto& pictures = m->MgImgList;
  // The size is checked after the waits, since the list may have been replaced meanwhile.
  if (Index >= 0 && Index < static_cast<int>(pictures.size()))
    pictures[static_cast<size_t>(Index)] = k == -1 ? picture : pictures[static_cast<size_t>(k)];
  // The chain goes on only while the next index has both a picture address and a link target.
  if (NextMGIndex < static_cast<int>(m->MgLinkToList.size()) && NextMGIndex < static_cast<int>(m->MgImgLinkList.size()))
    startRoutine<&XMLReader::DownloadImg>(m->MgImgLinkList[static_cast<size_t>(NextMGIndex)], NextMGIndex);
  const bool created = ServicePorts::IsCreatedMGList && ServicePorts::IsCreatedMGList();
  // With three pictures, the run for index 2 has set NextMGIndex to 3, so the list is created with
  // 3 entries. An unset IsCreatedMGList hook counts as not created.
  if (!created && NextMGIndex >= static_cast<int>(pictures.size()))
    ServicePorts::call(ServicePorts::CreateMGList, "LCMoreGames.CreateMGList", static_cast<int>(pictures.size()));
}

void XMLReader::inspect(Inspector& in) {
  in("NextMGIndex", NextMGIndex);
  in("ApplicationId", ApplicationId);
}

}  // namespace nb
