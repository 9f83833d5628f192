/*
 * Builds the sign-in dialog, the leaderboard and achievements screens and the banners as objects
 * on two canvases, created when first needed and kept across scene loads. Handles to the dialog,
 * the screen and the banner let a new one replace the old. Button presses close what they belong
 * to and then call back into the caller. update() has to run regularly: it times the banners,
 * shows the queued ones in turn, and answers for a dialog that has vanished.
 */
#include "game_service_window.h"

#include <tuple>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/ui_build.h"
#include "window_style.h"

namespace nb {

namespace {

using namespace window_style;
const Vec4 kRow{1.0f, 1.0f, 1.0f, 0.05f};
const Vec4 kLocked{0.3f, 0.32f, 0.36f, 1.0f};
const Vec4 kUnlockedTile{0.35f, 0.28f, 0.06f, 0.9f};

constexpr Vec2 kDialogSize{660.0f, 330.0f};
constexpr Vec2 kBoardSize{900.0f, 680.0f};
constexpr Vec2 kAchievementsSize{1200.0f, 680.0f};
constexpr Vec2 kScreenButton{240.0f, 70.0f};
constexpr float kRowStep = 36.0f;
constexpr Vec2 kTileSize{570.0f, 80.0f};
constexpr float kTileStep = 86.0f;

Text& leftLabel(Object& parent, const std::string& name, const std::string& text, float font, const Vec2& at,
                const Vec2& size) {
  return ui::label(parent, name, text, font, at, size, TextAnchor::MiddleLeft);
}

}  // namespace

// "2026-12-05T09:40:00Z" becomes "5 DEC 2026". A text of another form, or with a month outside 1
// to 12, gives an empty string, so a label shows nothing rather than a wrong date.
std::string shownDate(const std::string& universal) {
  static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  if (!isUniversalDate(universal)) return "";
  // The form was checked above, so the fixed positions hold digits: 5 and 6 the month, 8 and 9 the
  // day, 0 to 3 the year.
  const int month = (universal[5] - '0') * 10 + (universal[6] - '0');
  if (month < 1 || month > 12) return "";
  const std::string day = universal[8] == '0' ? universal.substr(9, 1) : universal.substr(8, 2);
  return day + " " + kMonths[month - 1] + " " + universal.substr(0, 4);
}

GameServiceWindow::~GameServiceWindow() { clear(); }

Object* GameServiceWindow::canvas(Handle<Object>& handle, const char* name, int sortOrder) {
  // The handle is asked each time instead of keeping a pointer, because the canvas can go with its
  // world; the next call then builds a new one.
  if (Object* c = handle.get()) return c;
  World* w = World::currentOrNull();
  // Without a world there is nothing to draw in, and callers have to cope with null.
  if (!w) return nullptr;
  Object& c = w->create(name);
  // The canvas outlives a scene change, and with it an open dialog or a running banner.
  c.keepOnLoad = true;
  Canvas& canvas = c.add<Canvas>();
  canvas.sortOrder = sortOrder;
  canvas.scaleMode = CanvasScaleMode::FitInside;
  handle = &c;
  return &c;
}

Object* GameServiceWindow::canvas() { return canvas(canvas_, "GameServiceCanvas", kSortOrder); }

bool GameServiceWindow::showSignIn(std::function<void(bool accepted)> answer) {
  Object* c = canvas();
  // False tells the caller that no dialog is up and that `answer` will not be called.
  if (!c) return false;
  // One dialog at a time: a second call takes down the first and puts its own answer in place.
  if (Object* old = dialog_.get()) old->world().destroy(*old);
  answer_ = std::move(answer);
  Object& root = ui::fill(*c, "SignInDialog");
  ui::image(root, kDim).setRaycastTarget(true);  // nothing beneath can be pressed
  Object& panel = ui::rect(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, kDialogSize);
  ui::image(panel, kPanel, "rounded").setRaycastTarget(true);
  ui::label(panel, "Title", "SIGN IN", 46.0f, {0.0f, 115.0f}, {600.0f, 60.0f}).color = kGold;
  ui::label(panel, "Body", "SIGN IN TO KEEP YOUR BEST SCORES ON THE LEADERBOARD AND TO COLLECT ACHIEVEMENTS.", 26.0f,
            {0.0f, 25.0f}, {590.0f, 100.0f});
  // The answer is given once, by whichever button is pressed first; the dialog goes with it.
  auto decide = [this](bool accepted) {
    if (!answer_) return;
    // The callback is moved to a local and the members are cleared before it runs, so it may
    // itself call showSignIn() without its new dialog being wiped afterwards.
    std::function<void(bool)> fn = std::move(answer_);
    // A moved-from std::function has no specified state, and both the test above and update() read
    // answer_ to see whether an answer is still owed.
    answer_ = nullptr;
    if (Object* d = dialog_.get()) d->world().destroy(*d);
    dialog_ = Handle<Object>();
    fn(accepted);
  };
  Button& accept = ui::button(panel, "SignInAccept", "SIGN IN", {-150.0f, -100.0f}, {260.0f, 78.0f}, kGo, 32.0f);
  accept.onClick([decide] { decide(true); });
  Button& decline = ui::button(panel, "SignInDecline", "NOT NOW", {150.0f, -100.0f}, {260.0f, 78.0f}, kNeutral, 32.0f);
  decline.onClick([decide] { decide(false); });
  // The keys press the same two buttons, so they go through `decide` as well; going back counts as
  // NOT NOW.
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = &accept;
  keys.backButton = &decline;
  dialog_ = &root;
  return true;
}

// The frame both screens share: dimmed background, panel, title, player line and the two buttons.
// It returns the panel for the caller to fill. The canvas is dereferenced unchecked, so callers
// test canvas() first.
Object& GameServiceWindow::screenFrame(const char* name, const char* title, const Vec2& size, const std::string& player,
                                       std::function<void()> signOut) {
  // Only one screen is open at a time; showing the achievements closes the leaderboard.
  closeScreen();
  Object& root = ui::fill(*canvas(), name);
  ui::image(root, kDim).setRaycastTarget(true);
  Object& panel = ui::rect(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
  ui::image(panel, kPanel, "rounded").setRaycastTarget(true);
  ui::label(panel, "Title", title, 50.0f, {0.0f, 292.0f}, {size.x - 60.0f, 64.0f}).color = kGold;
  ui::label(panel, "Player", "SIGNED IN AS " + player, 22.0f, {0.0f, 212.0f}, {size.x - 60.0f, 30.0f}).color = kGrey;
  // Measured up from the panel's bottom edge: for a height of 680 this is -340 + 48 = -292,
  // mirroring the title at 292.
  const float buttonsAt = -size.y * 0.5f + 48.0f;
  Button& out = ui::button(panel, "SignOut", "SIGN OUT", {-160.0f, buttonsAt}, kScreenButton, kNeutral, 28.0f);
  out.onClick([this, signOut] {
    // The screen goes first, so signOut runs with no screen left that names the player.
    closeScreen();
    if (signOut) signOut();
  });
  Button& close = ui::button(panel, "CloseScreen", "CLOSE", {160.0f, buttonsAt}, kScreenButton, kGo, 28.0f);
  close.onClick([this] { closeScreen(); });
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = &close;
  keys.backButton = &close;
  screen_ = &root;
  return panel;
}

void GameServiceWindow::showLeaderboard(const std::string& title, const std::string& player,
                                        const std::vector<ScoreEntry>& scores, std::function<void()> signOut) {
  if (!canvas()) return;
  Object& panel = screenFrame("LeaderboardScreen", "LEADERBOARD", kBoardSize, player, std::move(signOut));
  ui::label(panel, "Board", title, 30.0f, {0.0f, 250.0f}, {840.0f, 40.0f});
  const float header = 170.0f;
  // The 60 added to x below gives label centres of -270, -50 and 260, the same as the labels in
  // each row. Moving a column means changing both places.
  for (auto [name, text, x] : {std::tuple{"RankHeader", "RANK", -330.0f}, std::tuple{"ScoreHeader", "SCORE", -110.0f},
                               std::tuple{"DateHeader", "DATE", 200.0f}})
    leftLabel(panel, name, text, 22.0f, {x + 60.0f, header}, {200.0f, 30.0f}).color = kGold;
  if (scores.empty()) {
    ui::label(panel, "NoScores", "NO SCORES YET: COMPLETE A LEVEL TO POST ONE", 28.0f, {0.0f, 20.0f}, {800.0f, 60.0f})
        .color = kGrey;
    return;
  }
  for (size_t i = 0; i < scores.size(); ++i) {
    // The first row is at 170 - 42 = 128 and the tenth at 128 - 9 * 36 = -196, which stays clear
    // of the buttons at -292. More than ten rows would need a smaller step or a taller panel.
    const float y = header - 42.0f - kRowStep * static_cast<float>(i);
    Object& row = ui::rect(panel, "Score" + std::to_string(i + 1), {0.5f, 0.5f}, {0.0f, y}, {800.0f, kRowStep - 4.0f});
    // Shades every other row, beginning with the first.
    if (i % 2 == 0) ui::image(row, kRow, "rounded");
    leftLabel(row, "Rank", std::to_string(i + 1), 26.0f, {-270.0f, 0.0f}, {200.0f, 32.0f}).color = i == 0 ? kGold : kGrey;
    leftLabel(row, "Value", std::to_string(scores[i].score), 26.0f, {-50.0f, 0.0f}, {240.0f, 32.0f});
    leftLabel(row, "Date", shownDate(scores[i].date), 24.0f, {260.0f, 0.0f}, {240.0f, 32.0f}).color = kGrey;
  }
}

void GameServiceWindow::showAchievements(const std::string& player, const std::vector<AchievementRow>& rows,
                                         std::function<void()> signOut) {
  if (!canvas()) return;
  Object& panel = screenFrame("AchievementsScreen", "ACHIEVEMENTS", kAchievementsSize, player, std::move(signOut));
  // Counted from the rows passed in, so the total follows the list and not a fixed ten.
  size_t unlocked = 0;
  for (const AchievementRow& r : rows) unlocked += r.state.unlocked() ? 1 : 0;
  ui::label(panel, "Unlocked", std::to_string(unlocked) + " OF " + std::to_string(rows.size()) + " UNLOCKED", 30.0f,
            {0.0f, 250.0f}, {1000.0f, 40.0f});
  for (size_t i = 0; i < rows.size(); ++i) {
    const AchievementRow& r = rows[i];
    // Two columns: even indexes go left and odd ones right, centred at -293 and 293, which leaves
    // a gap of 16 between the 570 wide tiles.
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kTileSize.x * 0.5f + 8.0f);
    // The integer division puts two tiles on a line: 0 and 1 at y 150, 8 and 9 at 150 - 4 * 86 =
    // -194, still above the buttons.
    const float y = 150.0f - kTileStep * static_cast<float>(i / 2);
    Object& tile = ui::rect(panel, "Achievement" + std::to_string(i + 1), {0.5f, 0.5f}, {x, y}, kTileSize);
    ui::image(tile, r.state.unlocked() ? kUnlockedTile : kRow, "rounded");
    Object& badge = ui::rect(tile, "Badge", {0.5f, 0.5f}, {-kTileSize.x * 0.5f + 46.0f, 0.0f}, {60.0f, 60.0f});
    ui::image(badge, r.state.unlocked() ? kGold : kLocked, "circle");
    ui::label(badge, "Number", std::to_string(i + 1), 26.0f, {0.0f, 0.0f}, {60.0f, 60.0f}).color =
        r.state.unlocked() ? Vec4(0.1f, 0.08f, 0.02f, 1.0f) : kGrey;
    leftLabel(tile, "Name", r.name, 26.0f, {-20.0f, 18.0f}, {340.0f, 34.0f}).color = r.state.unlocked() ? kGold : Vec4(1.0f);
    leftLabel(tile, "Description", r.description, 20.0f, {-20.0f, -18.0f}, {340.0f, 30.0f}).color = kGrey;
    // An unlock date outranks the percentage. Progress is cut, not rounded, so 99.9 shows as "99%"
    // and never as a full 100 while still locked; anything above 0 but below 1 shows as "0%".
    std::string status = "LOCKED";
    if (r.state.unlocked())
      status = "UNLOCKED\n" + shownDate(r.state.unlockedAt);
    else if (r.state.percent > 0.0)
      status = std::to_string(static_cast<int>(r.state.percent)) + "%";
    Text& s = ui::label(tile, "Status", status, 20.0f, {kTileSize.x * 0.5f - 80.0f, 0.0f}, {140.0f, 64.0f});
    s.color = r.state.unlocked() ? kGold : kGrey;
  }
}

void GameServiceWindow::closeScreen() {
  if (Object* s = screen_.get()) s->world().destroy(*s);
  // Cleared at once, so a second call finds no screen and does nothing.
  screen_ = Handle<Object>();
}

// Only queues the text; update() puts it up once the banners before it have had their time.
void GameServiceWindow::banner(const std::string& title, const std::string& line) { banners_.emplace_back(title, line); }

void GameServiceWindow::update(double realNow) {
  now_ = realNow;
  // An answer owed with no dialog left would keep the caller waiting for good, so it is given as a
  // refusal. It is moved out first, as in showSignIn(), since the callback may ask again.
  if (answer_ && !dialog_.valid()) {
    // The dialog went with its world (a test's teardown, the game closing): no answer came.
    std::function<void(bool)> fn = std::move(answer_);
    answer_ = nullptr;
    fn(false);
  }
  // The current banner keeps its place until its time is up. One whose object is already gone does
  // not hold up the queue.
  if (banner_.valid() && now_ < bannerEnds_) return;
  if (Object* b = banner_.get()) b->world().destroy(*b);
  banner_ = Handle<Object>();
  if (banners_.empty()) return;
  // Its own canvas, over the dialog and the screens.
  Object* c = canvas(bannerCanvas_, "GameServiceBannerCanvas", kSortOrder + 1);
  // Without a world the queue is left as it is, and the banner is tried again on the next update.
  if (!c) return;
  // Copies the pair, since the erase on the next line destroys the queued one.
  auto [title, line] = banners_.front();
  banners_.erase(banners_.begin());
  // Along the top, clear of the pages' buttons; it does not take the pointer.
  Object& b = ui::rect(*c, "GameServiceBanner", {0.5f, 1.0f}, {0.0f, -64.0f}, {460.0f, 96.0f});
  ui::image(b, kPanel, "rounded");
  ui::label(b, "Title", title, 22.0f, {0.0f, 22.0f}, {430.0f, 30.0f}).color = kGold;
  ui::label(b, "Line", line, 30.0f, {0.0f, -16.0f}, {430.0f, 40.0f});
  banner_ = &b;
  // Counted from the moment it appears, not from when it was queued, so each banner gets its full
  // time.
  bannerEnds_ = now_ + kBannerSeconds;
}

void GameServiceWindow::clear() {
  // Everything is on the two canvases and goes with them.
  for (Handle<Object>* c : {&canvas_, &bannerCanvas_})
    if (Object* o = c->get()) o->world().destroy(*o);
  // Resets the handles to the children too, as their objects went with the canvases.
  for (Handle<Object>* h : {&dialog_, &screen_, &banner_, &canvas_, &bannerCanvas_}) *h = Handle<Object>();
  // A pending answer is dropped without being called. The destructor comes through here as well,
  // when the callback's owner may be going away too.
  answer_ = nullptr;
  banners_.clear();
}

}  // namespace nb
