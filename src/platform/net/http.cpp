#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/core/log.h"

namespace nb {

namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

size_t httpOnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  const size_t n = size * count;
  return t->append(data, n) ? n : 0;  // fewer bytes than given ends the transfer
}

namespace {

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

HttpClient::HttpClient() {
  globalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  while (!transfers_.empty()) remove(transfers_.size() - 1);
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpTransferPtr HttpClient::get(std::string_view url, const HttpLimits& limits) {
  World* w = World::currentOrNull();
  HttpClient* client = w ? w->system<HttpClient>() : nullptr;
  if (!client) return failedTransfer(url, "no web requests in this run");
  return client->start(url, limits);
}

HttpTransferPtr HttpClient::start(std::string_view url, const HttpLimits& limits) {
  if (!isFetchableUrl(url)) return failedTransfer(url, "not an http or https address");
  if (!multi_) return failedTransfer(url, "the web request library did not start");
  CURL* easy = curl_easy_init();
  if (!easy) return failedTransfer(url, "the web request library did not start");
  auto t = std::make_shared<HttpTransfer>();
  t->url_ = std::string(url);
  t->maxBytes_ = limits.maxBytes;
  t->easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, t->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->curlError_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &httpOnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, std::max(0L, limits.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "nitrobrawl");
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    return failedTransfer(url, "the web request could not be started");
  }
  transfers_.push_back(t);
  return t;
}

void HttpClient::poll() {
  if (transfers_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int stillRunning = 0;
  curl_multi_perform(multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HttpTransfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (t) finish(*t, static_cast<int>(msg->data.result));
  }
  // Finished transfers and those nobody waits for any more leave the multi handle.
  for (size_t i = transfers_.size(); i-- > 0;)
    if (transfers_[i]->done_ || transfers_[i].use_count() == 1) remove(i);
}

void HttpClient::finish(HttpTransfer& t, int code) {
  curl_easy_getinfo(static_cast<CURL*>(t.easy_), CURLINFO_RESPONSE_CODE, &t.status_);
  const auto c = static_cast<CURLcode>(code);
  if (t.overCap_ || c == CURLE_FILESIZE_EXCEEDED) {
    t.error_ = fmt::format("the answer is larger than {} bytes", t.maxBytes_);
  } else if (c != CURLE_OK) {
    t.error_ = t.curlError_[0] ? std::string(t.curlError_) : std::string(curl_easy_strerror(c));
  } else if (t.status_ < 200 || t.status_ > 299) {
    t.error_ = fmt::format("HTTP status {}", t.status_);
  }
  if (!t.error_.empty()) t.body_.clear();
  t.done_ = true;
}

void HttpClient::remove(size_t i) {
  HttpTransferPtr t = transfers_[i];
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
  if (t->easy_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy_));
    curl_easy_cleanup(static_cast<CURL*>(t->easy_));
    t->easy_ = nullptr;
  }
  if (!t->done_) {
    t->error_ = "cancelled";
    t->body_.clear();
    t->done_ = true;
  }
}

}  // namespace nb
