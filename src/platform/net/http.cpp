/*
 * Starts web requests and follows them to their end without blocking the frame. get() finds the
 * current world's client, start() checks the address and hands a new transfer to the transport,
 * and poll() collects what has ended. The client and the caller share each transfer, and the
 * transport holds only a plain reference, so a transfer leaves the transport before the client
 * lets it go. Failures come back as finished transfers with an error, not as null.
 */
#include "platform/net/http.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/net/http_transport.h"

namespace nb {

HttpTransport::~HttpTransport() = default;

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

HttpTransferPtr failedTransfer(std::string_view url, std::string error) {
  auto t = std::make_shared<HttpTransfer>();
  t->url_ = std::string(url);
  t->error_ = std::move(error);
  t->done_ = true;
  return t;
}

bool HttpTransfer::append(const char* data, size_t n) {
  // A body of exactly maxBytes_ is accepted. With a cap of 100 and 90 bytes held, 10 more fit,
  // while 11 are refused whole and set overCap_.
  if (body_.size() + n > maxBytes_) {
    overCap_ = true;
    return false;
  }
  body_.append(data, n);
  return true;
}

bool HttpClient::isFetchableUrl(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (startsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  if (rest.empty() || rest[0] == '/') return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

HttpClient::HttpClient() = default;

// Transfers still under way end as "cancelled", so a caller holding one sees it done.
HttpClient::~HttpClient() {
  while (!transfers_.empty()) remove(transfers_.size() - 1);
}

HttpTransport* HttpClient::transport() {
  // Loading is tried once per client: after a failure every later request gets the same stored
  // error, and the log gets it once.
  if (!transportTried_) {
    transportTried_ = true;
    std::string error;
    void* entry = loadModuleEntry(kHttpTransportModule, kHttpTransportEntry, error);
    if (entry) transport_.reset(reinterpret_cast<HttpTransportEntry*>(entry)());
    if (!entry) {
      transportError_ = "the web request library could not be loaded: " + error;
    } else if (!transport_) {
      transportError_ = "the web request library did not start";
    }
    if (!transportError_.empty()) Log::error(transportError_);
  }
  return transport_.get();
}

HttpTransferPtr HttpClient::get(std::string_view url, const HttpLimits& limits) {
  World* w = World::currentOrNull();
  HttpClient* client = w ? w->system<HttpClient>() : nullptr;
  if (!client) return failedTransfer(url, "no web requests in this run");
  return client->start(url, limits);
}

HttpTransferPtr HttpClient::start(std::string_view url, const HttpLimits& limits) {
  if (!isFetchableUrl(url)) return failedTransfer(url, "not an http or https address");
  HttpTransport* tr = transport();
  if (!tr) return failedTransfer(url, transportError_);
  auto t = std::make_shared<HttpTransfer>();
  t->url_ = std::string(url);
  t->maxBytes_ = limits.maxBytes;
  std::string error;
  if (!tr->add(*t, limits, error)) return failedTransfer(url, error);
  t->started_ = true;
  transfers_.push_back(t);
  return t;
}

void HttpClient::poll() {
  // Besides saving work, this guards the call below: transfers_ gains entries only once a
  // transport exists.
  if (transfers_.empty()) return;
  ended_.clear();
  transport_->perform(ended_);
  for (const HttpEnded& e : ended_)
    if (e.transfer) finish(e);
  // Finished transfers and those nobody waits for any more leave the transport.
  for (size_t i = transfers_.size(); i-- > 0;)
    if (transfers_[i]->done_ || transfers_[i].use_count() == 1) remove(i);
}

void HttpClient::finish(const HttpEnded& e) {
  HttpTransfer& t = *e.transfer;
  t.status_ = e.status;
  // Size is tested first, since an over-long body also carries a less helpful transport error. The
  // status counts only when the transfer itself succeeded, so a 404 becomes "HTTP status 404" and
  // its body is dropped.
  if (t.overCap_ || e.tooLarge) {
    t.error_ = fmt::format("the answer is larger than {} bytes", t.maxBytes_);
  } else if (!e.error.empty()) {
    t.error_ = e.error;
  } else if (t.status_ < 200 || t.status_ > 299) {
    t.error_ = fmt::format("HTTP status {}", t.status_);
  }
  if (!t.error_.empty()) t.body_.clear();
  t.done_ = true;
}

void HttpClient::remove(size_t i) {
  // This copy keeps the transfer alive after the erase, when the list may have held the last
  // reference.
  HttpTransferPtr t = transfers_[i];
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
  if (t->started_) {
    transport_->remove(*t);
    t->started_ = false;
  }
  if (!t->done_) {
    t->error_ = "cancelled";
    t->body_.clear();
    t->done_ = true;
  }
}

}  // namespace nb
