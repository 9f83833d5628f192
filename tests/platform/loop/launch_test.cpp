/*
 * Checks how a command line becomes LaunchOptions. The small parse helper adds the program name
 * and calls the real parser, which fills the options and returns true, or returns false with a
 * reason. The tests cover accepted values and defaults, then refused input, and last that the help
 * text and the parser know the same options. The limits matter most here: they are tried both at
 * the last accepted value and just beyond it.
 */
#include "platform/loop/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


using namespace nb;

namespace {

// The list is taken by value because the program name is inserted in front, where argv[0] belongs;
// the caller's list stays as it was.
bool parse(std::vector<const char*> args, LaunchOptions& o, std::string& error) {
  args.insert(args.begin(), "nitrobrawl");
  return parseLaunchOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(LaunchOptions, ReadsEveryOption) {
  LaunchOptions o;
  std::string error;
  // A value may follow its option as the next argument or after an equals sign, as in --seed=42. A
  // lone "-" counts as a value, not as an option.
  ASSERT_TRUE(parse({"--headless", "--dt", "0.05", "--seed=42", "--data-dir", "/tmp/x", "--fresh-data", "--scene",
                     "Menu", "--script", "-", "--autoplay", "--offline", "--level", "15", "--verbose"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_FLOAT_EQ(o.dt, 0.05f);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_TRUE(o.freshData);
  EXPECT_EQ(o.scene, "Menu");
  EXPECT_EQ(o.script, "-");
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.level, 15);
  EXPECT_TRUE(o.verbose);
  EXPECT_FALSE(o.help);

  LaunchOptions d;
  ASSERT_TRUE(parse({}, d, error));
  EXPECT_FALSE(d.headless);
  EXPECT_FLOAT_EQ(d.dt, 1.0f / 60.0f);
  // The seed and the level have an unset state of their own, so a caller can tell "not given" from
  // a given number.
  EXPECT_FALSE(d.seed);
  EXPECT_FALSE(d.level);
  EXPECT_FALSE(d.verbose);

  LaunchOptions f;
  ASSERT_TRUE(parse({"--frames", "10000000"}, f, error)) << error;  // the longest run
  // 5000000 s in steps of 0.5 s is 10000000 frames, exactly the limit tested above. The same
  // options object is reused on purpose: --frames from the earlier parse does not clash with
  // --seconds here, as the two exclude each other only within one command line.
  ASSERT_TRUE(parse({"--dt", "0.5", "--seconds", "5000000"}, f, error)) << error;
  ASSERT_TRUE(parse({"--frames", "120"}, f, error));
  EXPECT_EQ(f.frames, 120u);
  ASSERT_TRUE(parse({"-h", "--seconds", "2.5"}, f, error));
  EXPECT_TRUE(f.help);
  EXPECT_EQ(f.seconds, 2.5);

  LaunchOptions h;
  // All trailing slashes are cut, not just one, so a path can be joined on without doubling them.
  ASSERT_TRUE(parse({"--feed-host", "https://feed.example:8443//"}, h, error)) << error;
  EXPECT_EQ(h.feedHost, "https://feed.example:8443") << "the paths are added to the host";
  EXPECT_TRUE(d.feedHost.empty());

  LaunchOptions c;
  ASSERT_TRUE(parse({"--clock-offset-hours", "49"}, c, error)) << error;
  EXPECT_EQ(c.clockOffsetHours, 49.0);
  ASSERT_TRUE(parse({"--clock-offset-hours=-2.5"}, c, error)) << error;
  EXPECT_EQ(c.clockOffsetHours, -2.5);
  // 10 x 365 x 24 = 87600 hours is still accepted; 87601 is refused in the next test.
  ASSERT_TRUE(parse({"--clock-offset-hours", "87600"}, c, error)) << error;  // ten years
  EXPECT_EQ(d.clockOffsetHours, 0.0);
}

TEST(LaunchOptions, RefusesWhatItCannotRead) {
  const struct {
    // The length limit counts frames, whichever way the run is given. 5000000.5 s at 0.5 s a frame
    // is 10000001 frames, one too many, and 1 s at 1e-8 is 100 million. That last case gives
    // --seconds before --dt, so the length can only be judged once the whole line is read. 1e-45
    // is tiny but above zero: it passes as a frame time and fails on the length.
    std::vector<const char*> args;
    const char* reason;
  } cases[] = {
      {{"--window"}, "unknown option '--window'"},
      {{"Menu"}, "unexpected argument 'Menu'"},
      {{"--dt"}, "--dt needs a value"},
      {{"--dt", "0"}, "--dt needs a frame time"},
      {{"--dt", "-0.1"}, "--dt needs a frame time"},
      {{"--dt", "2"}, "--dt needs a frame time"},
      {{"--dt", "nan"}, "--dt needs a frame time"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--frames", "1.5"}, "--frames needs a whole number"},
      {{"--seconds", "-3"}, "--seconds needs a number"},
      {{"--seconds", "inf"}, "--seconds needs a number"},
      {{"--scene="}, "--scene needs a scene name"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--level", "0"}, "--level needs a level from 1 to 15"},
      {{"--level", "16"}, "--level needs a level from 1 to 15"},
      {{"--frames", "5", "--seconds", "1"}, "not both"},
      {{"--script", "a.nbs", "--frames", "5"}, "the script says how long"},
      // No run a script could not make either: past kMaxRunFrames frames it would never end.
      {{"--frames", "10000001"}, "--frames 10000001 is longer than a run may be"},
      {{"--seconds", "1e300"}, "is longer than a run may be"},
      {{"--dt", "1e-45", "--seconds", "1"}, "is longer than a run may be"},
      {{"--seconds", "1", "--dt", "1e-8"}, "is longer than a run may be"},
      {{"--dt", "0.5", "--seconds", "5000000.5"}, "is longer than a run may be"},
      {{"--feed-host", "file:///etc"}, "--feed-host needs an http or https address"},
      {{"--feed-host", "ftp://host"}, "--feed-host needs an http or https address"},
      {{"--feed-host", "https://"}, "--feed-host needs an http or https address"},
      {{"--feed-host", "https://host name"}, "--feed-host needs an http or https address"},
      {{"--clock-offset-hours"}, "--clock-offset-hours needs a value"},
      {{"--clock-offset-hours", "two days"}, "--clock-offset-hours needs a number of hours"},
      {{"--clock-offset-hours", "nan"}, "--clock-offset-hours needs a number of hours"},
      {{"--clock-offset-hours", "87601"}, "--clock-offset-hours needs a number of hours"},
      {{"--clock-offset-hours", "-1e300"}, "--clock-offset-hours needs a number of hours"},
  };
  for (const auto& c : cases) {
    LaunchOptions o;
    // This marker would be lost if a failing parse wrote its partial or default options to the
    // caller.
    o.scene = "untouched";
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.reason;
    // The reason is only a part of the message, so wording around it may change freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    EXPECT_EQ(o.scene, "untouched") << "a refused command line leaves the options alone";
  }
}

TEST(LaunchOptions, HelpListsEveryOption) {
  const std::string help = launchHelp();
  for (const char* name : {"--help", "--headless", "--dt", "--seed", "--data-dir", "--fresh-data", "--scene",
                           "--script", "--frames", "--seconds", "--autoplay", "--offline", "--level", "--verbose",
                           "--feed-host", "--clock-offset-hours"}) {
    // Two spaces before and one after make this match an option's own entry in the list, not a
    // mention inside another option's text.
    EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name;
    LaunchOptions o;
    std::string error;
    // Every option the help lists is one the parser knows.
    std::vector<const char*> args{name};
    // An option that takes a value would fail without one, so each gets the simplest value it
    // accepts; 1 is in range for all three here.
    if (std::string(name) == "--dt" || std::string(name) == "--seconds" || std::string(name) == "--clock-offset-hours")
      args.push_back("1");
    // 1 is a whole number and also the lowest level allowed.
    if (std::string(name) == "--seed" || std::string(name) == "--frames" || std::string(name) == "--level")
      args.push_back("1");
    if (std::string(name) == "--data-dir" || std::string(name) == "--scene" || std::string(name) == "--script")
      args.push_back("x");
    if (std::string(name) == "--feed-host") args.push_back("http://127.0.0.1:8000");
    EXPECT_TRUE(parse(args, o, error)) << name << ": " << error;
  }
}


}  // namespace
