#pragma once
// The script driver: runs a test-automation script (docs/driver.md) against a running game. It
// feeds the same input model a player's pointer, keys and tilt do, reads the game back through
// the class-wide field registry, the inspector, the preference store and the scene, and ends
// with 0 (every expect held), 1 (an expect failed: line and both values on the error stream) or
// 2 (a line it cannot read or carry out: line and reason). Bad input never crashes it. When the
// game asks to quit, `run` and `frames` run no more frames; the other lines still run.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/core/world.h"
#include "platform/headless/headless.h"
#include "platform/loop/stop_request.h"
#include "script.h"

namespace nb {

class ScreenshotSink;

// What the driver runs on: the headless loop, or the window's loop.
class DriverHost {
 public:
  virtual ~DriverHost() = default;
  virtual World& world() = 0;
  // The frame time `run SECONDS` divides by.
  virtual float frameTime() const = 0;
  // Builds the start scene; called once, before the script's first run or frames. False when it
  // cannot (an unknown scene name).
  virtual bool buildStartScene() = 0;
  // Runs one frame. False when the run has to stop (the window was closed, Ctrl-C).
  virtual bool advanceFrame() = 0;
  // Where `screenshot FILE` goes: the window's sink; headless there is none.
  virtual ScreenshotSink* screenshots() { return nullptr; }
};

// The headless loop as a driver host.
class HeadlessHost final : public DriverHost {
 public:
  HeadlessHost(HeadlessLoop& loop, std::string startScene) : loop_(loop), startScene_(std::move(startScene)) {}
  World& world() override { return loop_.world(); }
  float frameTime() const override { return loop_.frameTime(); }
  bool buildStartScene() override { return loop_.buildStartScene(startScene_); }
  bool advanceFrame() override {
    if (StopRequest::requested()) return false;
    loop_.frame();
    return true;
  }

 private:
  HeadlessLoop& loop_;
  std::string startScene_;
};

class Driver {
 public:
  // `out` gets what `print` writes; `err` the failure and error messages.
  Driver(DriverHost& host, std::ostream& out, std::ostream& err);

  // Reads and runs `text`; `name` (the file name) starts every message. Returns 0, 1 or 2.
  int run(std::string_view text, std::string_view name = "script");
  // Runs a script already read.
  int run(const Script& script);
  // Reads the file ("-": standard input) and runs it.
  int runFile(const std::string& path);

  bool sceneBuilt() const { return sceneBuilt_; }

 private:
  struct Value {
    std::string text;
    bool isText = false;  // a text or a name: compared exactly, never as a number
  };
  int execute(const Command& c);
  bool evaluate(const Expr& e, Value& out);
  // Whether `v` compares with the command's value as its operator says; false (with the error
  // written) when the operator needs numbers and they are not.
  bool compare(const Command& c, const Value& v, bool& held);
  int error(int line, const std::string& reason);
  bool ensureScene(int line);

  DriverHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::string name_ = "script";
  std::string reason_;  // the reason the last evaluate() failed
  uint64_t logMark_ = 0;
  bool sceneBuilt_ = false;
};

}  // namespace nb
