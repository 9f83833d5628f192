#pragma once
// A small HTTP server on 127.0.0.1 for the tests of web requests and the configuration feed: it
// serves files and fixed bodies, and the hostile answers a feed host might give (silence, a
// trickle, an endless body, a reset in the middle, a redirect loop), plainly or over TLS with a
// self-signed certificate made at start. The test that makes one starts it; its destructor stops
// it and waits for every connection to end.
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nb::test {

class LoopbackServer {
 public:
  enum class Behaviour {
    Serve,         // 200 with the body
    Status,        // the status given, with the body
    Silent,        // accepts, reads the request and never answers
    Trickle,       // a 200 header, then one byte of the body a second
    Endless,       // a 200 header claiming `size` bytes, then zeros as fast as they are taken
    ResetMidBody,  // a 200 header, half the body, then a connection reset
    Redirect,      // 302 to `body` (a path or an address)
  };
  struct Route {
    Behaviour behaviour = Behaviour::Serve;
    std::string body;
    int status = 200;
    unsigned long long size = 0;  // Endless: the length the header claims
  };

  // tls: answer over TLS with a self-signed certificate (which a verifying client refuses).
  explicit LoopbackServer(bool tls = false);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void route(const std::string& path, Route r);
  void serve(const std::string& path, std::string body) { route(path, {Behaviour::Serve, std::move(body)}); }
  // Every file under `folder`, at its path relative to it ("/ads2018/allcomman.xml"), with
  // "@HOST@" in the files replaced by base().
  void serveFolder(const std::filesystem::path& folder);
  // The sample configuration feed of tests/feed/sample.
  static std::filesystem::path sampleFeed();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (or https).
  std::string base() const;
  std::string url(const std::string& path) const { return base() + path; }
  // Requests seen for a path.
  int hits(const std::string& path);

  // Stops accepting, ends every connection and waits for them (the destructor does this too).
  void stop();

 private:
  struct Connection;
  void acceptLoop();
  void handle(int fd);
  bool sleepUnlessStopping(int ms);

  bool tls_;
  void* sslContext_ = nullptr;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  std::vector<int> openFds_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace nb::test
