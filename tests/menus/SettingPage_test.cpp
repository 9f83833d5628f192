// The settings page's sound switch: the label names the action, the image the state, and the
// listener volume follows; values other than "true" and "false" change nothing.
#include "menus/SettingPage.h"

#include "menus/MenuPage.h"
#include "menus/UIManager.h"
#include "menus_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"

namespace nb::test {
namespace {

// Wires a settings page to a label and an image that start with markers, "unchanged" and the
// sprite "neither". The page writes neither of these, so a test can tell a widget that was left
// alone from one that was set.
struct SettingPageTest : MenusTest {
  SettingPage* p = nullptr;
  Text* label = nullptr;
  Image* image = nullptr;
  SpritePtr on = makeSprite("on"), off = makeSprite("off"), neither = makeSprite("neither");

  SettingPageTest() {
    p = &page<SettingPage>("SettingPage");
    label = &p->object().addChild("SoundTxt").add<Text>();
    label->text = "unchanged";
    image = &p->object().addChild("SoundImage").add<Image>();
    image->sprite = neither;
    p->SoundTxt = label;
    p->SoundImage = image;
    p->SoundOn = on;
    p->SoundOff = off;
  }
};

TEST_F(SettingPageTest, TheFirstShowingStoresTrueAndOpeningAloneDoesNot) {
  p->Open();
  EXPECT_FALSE(PrefKeys::has(PrefKeys::IsPlayingSound));  // until the page's first start
  EXPECT_EQ(label->text, "unchanged");
  // The first frame runs the page's start step, which fills in the missing key and then brings the
  // label and image in line with it.
  frames(1);
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsPlayingSound), "true");
  EXPECT_EQ(label->text, "SOUND OFF");
  EXPECT_EQ(image->sprite, on);
}

TEST_F(SettingPageTest, AStoredFalseIsKeptAtTheFirstShowing) {
  PrefKeys::set(PrefKeys::IsPlayingSound, "false");
  p->Open();
  // The start step writes "true" only where no value is stored, so a player's "false" survives and
  // mutes the listener.
  frames(1);
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsPlayingSound), "false");
  EXPECT_EQ(AudioListener::volume, 0.0f);
}

TEST_F(SettingPageTest, CheckSoundAndTheSoundButtonFollowTheStoredValue) {
  struct Case {
    const char* stored;
    const char* afterClick;  // what the button leaves stored
    const char* label;       // after CheckSound on `stored`
    const char* sprite;
    float volume;
  };
  // The stored text is compared exactly, including case. For "TRUE" and for an empty value,
  // CheckSound leaves all three outputs alone and the button leaves the stored text as it is.
  const Case cases[] = {
      {"true", "false", "SOUND OFF", "on", 1.0f},
      {"false", "true", "SOUND ON", "off", 0.0f},
      {"TRUE", "TRUE", "unchanged", "neither", 0.5f},
      {"", "", "unchanged", "neither", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PrefKeys::set(PrefKeys::IsPlayingSound, c.stored);
    label->text = "unchanged";
    image->sprite = neither;
    // 0.5 is neither of the two volumes the page sets, so it reveals whether CheckSound touched
    // the listener.
    AudioListener::volume = 0.5f;
    p->CheckSound();
    EXPECT_EQ(label->text, c.label);
    EXPECT_EQ(image->sprite->name, c.sprite);
    EXPECT_EQ(AudioListener::volume, c.volume);
    p->OnSoundClick();
    EXPECT_EQ(PrefKeys::get(PrefKeys::IsPlayingSound), c.afterClick);
  }
}

TEST_F(SettingPageTest, TheButtonTogglesTheVolumeBothWays) {
  PrefKeys::set(PrefKeys::IsPlayingSound, "true");
  // A click stores the opposite value and applies it at once: "true" becomes "false", the volume
  // drops to 0 and the label offers "SOUND ON". No separate CheckSound call is needed.
  p->OnSoundClick();
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_EQ(label->text, "SOUND ON");
  EXPECT_EQ(image->sprite, off);
  p->OnSoundClick();
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_EQ(label->text, "SOUND OFF");
}

TEST_F(SettingPageTest, AMissingLabelIsSkippedButTheImageAndVolumeAreSet) {
  // An empty handle stands for a label that is not in the scene. The steps for the image and the
  // volume must not depend on it.
  p->SoundTxt = Handle<Text>();
  PrefKeys::set(PrefKeys::IsPlayingSound, "false");
  p->CheckSound();
  EXPECT_EQ(image->sprite, off);
  EXPECT_EQ(AudioListener::volume, 0.0f);
}

TEST_F(SettingPageTest, ClosingReappliesTheSettingAndBackNeedsAPageManager) {
  PrefKeys::set(PrefKeys::IsPlayingSound, "false");
  p->Open();
  AudioListener::volume = 1.0f;  // changed behind the page's back
  // Closing applies the stored "false" again, so a volume changed elsewhere does not outlast the
  // page.
  p->Close();
  EXPECT_FALSE(shown(p));
  EXPECT_EQ(AudioListener::volume, 0.0f);

  p->ShowMenu();  // no page manager: nothing happens
  UIManager& m = world.create("UIManager").add<UIManager>();
  MenuPage& menu = page<MenuPage>("MenuPage");
  m._menupage = menu;
  m._settingpage = *p;
  p->Open();
  // The page goes back through the manager, which closes it and opens the main menu. The test runs
  // no frame after adding the manager, so the page must be able to find it before its start step.
  p->ShowMenu();
  EXPECT_FALSE(shown(p));
  EXPECT_TRUE(shown(&menu));
}

}  // namespace
}  // namespace nb::test
