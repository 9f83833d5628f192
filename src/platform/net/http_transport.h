#pragma once
// The seam between the web client (http.h) and the library that moves its bytes. libcurl, with
// the TLS, HTTP/2 and name-lookup libraries it brings, lives in a module of its own
// (kHttpTransportModule, built from platform/net/curl/) that the client loads when a run makes its
// first web request: most runs make none, and so never load those libraries.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/net/http.h"

namespace nb {

// How a request the transport ran ended.
struct HttpEnded {
  HttpTransfer* transfer = nullptr;
  long status = 0;         // the HTTP status, 0 when none came
  bool tooLarge = false;   // the body passed the transfer's cap
  std::string error;       // the library's own words when the request failed; empty when it did not
};

class HttpTransport {
 public:
  virtual ~HttpTransport();

  // Starts a GET of t.url() under `limits`, the body going to appendBody(t, ...). False with a
  // one-line reason in `error` when it could not start.
  virtual bool add(HttpTransfer& t, const HttpLimits& limits, std::string& error) = 0;
  // Moves every request on as far as it goes without waiting, and appends one entry to `ended` for
  // each request that ended since the last call.
  virtual void perform(std::vector<HttpEnded>& ended) = 0;
  // Stops a request that add started (ended or not) and forgets it.
  virtual void remove(HttpTransfer& t) = 0;

 protected:
  // Keeps a piece of t's body; false once the body passes t's cap (the transport then ends it).
  static bool appendBody(HttpTransfer& t, const char* data, size_t n) { return t.append(data, n); }
};

// The module's file (its name in cmake/targets.cmake) and its entry point, which makes a transport
// (null when the library does not start).
inline constexpr char kHttpTransportModule[] = "nitrobrawl-web.so";
inline constexpr char kHttpTransportEntry[] = "nb_http_transport";
extern "C" HttpTransport* nb_http_transport();
using HttpTransportEntry = decltype(nb_http_transport);

}  // namespace nb
