#pragma once
// Web requests: HTTP GETs of small texts and pictures, run by libcurl's multi interface and
// advanced by the frame loop (the HttpClient is a world system polled at the input step), so a
// request never blocks a frame. Every request has a connect timeout, a total timeout and a size
// cap (counted as the body arrives: a larger body ends the transfer at the cap), follows at most
// a few redirects, speaks http and https only and verifies certificates.
//
//   auto t = HttpClient::get("https://host/file.xml");
//   while (!t->done()) co_await NextFrame{};
//   if (!t->ok()) Log::error(t->error());
//
// A transfer whose last outside holder lets go is cancelled at the next poll. libcurl itself is
// loaded with the first request (http_transport.h): a run that fetches nothing never maps it.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace nb {

struct HttpLimits {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  size_t maxBytes = 1u << 20;
  long maxRedirects = 3;
};

class HttpTransfer;
class HttpTransport;
struct HttpEnded;
using HttpTransferPtr = std::shared_ptr<HttpTransfer>;

class HttpTransfer {
 public:
  const std::string& url() const { return url_; }
  bool done() const { return done_; }
  // Finished with a 2xx answer and a whole body.
  bool ok() const { return done_ && error_.empty(); }
  // One line saying what went wrong; empty while running and on success.
  const std::string& error() const { return error_; }
  long status() const { return status_; }
  const std::string& body() const { return body_; }
  std::string takeBody() { return std::move(body_); }

 private:
  friend class HttpClient;
  friend class HttpTransport;
  friend HttpTransferPtr failedTransfer(std::string_view, std::string);
  // Keeps a piece of the body; false (and the transfer marked over its cap) past the cap.
  bool append(const char* data, size_t n);
  std::string url_;
  std::string body_;
  std::string error_;
  long status_ = 0;
  bool done_ = false;
  bool overCap_ = false;
  bool started_ = false;  // the transport runs it
  size_t maxBytes_ = 0;
};

class HttpClient : public System {
 public:
  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET on the current world's client. With no client in the world, for an address
  // that is not http or https, or when the web library cannot be loaded, the transfer comes back
  // already done with an error.
  static HttpTransferPtr get(std::string_view url, const HttpLimits& limits = {});
  HttpTransferPtr start(std::string_view url, const HttpLimits& limits = {});

  // Moves every transfer on as far as it goes without waiting, and finishes those that ended.
  void poll();
  size_t running() const { return transfers_.size(); }

  void pollInput(World&) override { poll(); }

  // "http" or "https" followed by "://" and a host; nothing else is fetched.
  static bool isFetchableUrl(std::string_view url);

 private:
  // The transport, loaded on the first request; null (with transportError_ saying why) when it
  // could not be.
  HttpTransport* transport();
  void finish(const HttpEnded& ended);
  void remove(size_t i);
  std::unique_ptr<HttpTransport> transport_;
  bool transportTried_ = false;
  std::string transportError_;
  std::vector<HttpTransferPtr> transfers_;
  std::vector<HttpEnded> ended_;  // kept between polls, so a poll allocates nothing once warm
};

}  // namespace nb
