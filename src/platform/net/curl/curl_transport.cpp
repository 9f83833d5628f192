// The web transport on libcurl's multi interface: the module the web client loads with its first
// request (platform/net/http_transport.h). Every request has a connect timeout, a total timeout
// and a size cap (CURLOPT_MAXFILESIZE for an announced length, the transfer's own cap as the body
// arrives), follows at most the given redirects, speaks http and https only and verifies
// certificates.
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/net/http_transport.h"

namespace nb {

namespace {

// Runs all transfers on one multi handle, moved along only when perform() is called. Each Request
// ties a libcurl easy handle to the caller's HttpTransfer, which is not owned and must stay alive
// until remove() or the destructor drops the request.
class CurlTransport final : public HttpTransport {
 public:
  CurlTransport() : multi_(curl_multi_init()) {}
  ~CurlTransport() override {
    while (!requests_.empty()) drop(requests_.size() - 1);
    // The multi handle goes last, after the loop has detached and freed every easy handle still in
    // it.
    if (multi_) curl_multi_cleanup(multi_);
  }
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  bool started() const { return multi_ != nullptr; }

  bool add(HttpTransfer& t, const HttpLimits& limits, std::string& error) override {
    CURL* easy = curl_easy_init();
    if (!easy) {
      error = "the web request library did not start";
      return false;
    }
    auto r = std::make_unique<Request>();
    r->transfer = &t;
    r->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, t.url().c_str());
    // perform() gets the Request back from the easy handle through this pointer. It stays valid
    // while requests_ grows because the vector holds unique_ptrs, so the Request itself never
    // moves.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    // Keeps libcurl from using signals for its timeouts, which would act on the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // libcurl reads -1 as unlimited redirects, so a negative limit is raised to 0, which follows
    // none.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, std::max(0L, limits.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "nitrobrawl");
    // On failure only the easy handle needs freeing by hand; the Request goes with its unique_ptr.
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      error = "the web request could not be started";
      return false;
    }
    requests_.push_back(std::move(r));
    return true;
  }

  // Does the work that is ready without waiting for the network, then reports each finished
  // transfer. A reported request stays in requests_ until remove() is called for it.
  void perform(std::vector<HttpEnded>& ended) override {
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Request* r = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
      if (!r) continue;
      HttpEnded e;
      e.transfer = r->transfer;
      curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &e.status);
      const CURLcode c = msg->data.result;
      // True only when libcurl itself enforced the size limit. A body refused in onBody ends as a
      // write error instead, so the client also checks the transfer's own overCap_ flag.
      e.tooLarge = c == CURLE_FILESIZE_EXCEEDED;
      // The buffer can be empty even on failure; the general text for the code then keeps the
      // error from being empty, which would read as success.
      if (c != CURLE_OK) e.error = r->error[0] ? std::string(r->error) : std::string(curl_easy_strerror(c));
      ended.push_back(std::move(e));
    }
  }

  void remove(HttpTransfer& t) override {
    // Goes backwards so that erasing an entry does not shift the ones still to be visited.
    for (size_t i = requests_.size(); i-- > 0;)
      if (requests_[i]->transfer == &t) drop(i);
  }

 private:
  struct Request {
    HttpTransfer* transfer = nullptr;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};
  };

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    const size_t n = size * count;
    return appendBody(*r->transfer, data, n) ? n : 0;  // fewer bytes than given ends the transfer
  }

  // Detaches the handle from the multi handle before freeing it, and erases the Request last
  // because the handle points at its error buffer.
  void drop(size_t i) {
    CURL* easy = requests_[i]->easy;
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Request>> requests_;
};

}  // namespace

// C linkage and default visibility let the client find this by name. The caller owns the returned
// transport; null means libcurl gave no multi handle.
extern "C" __attribute__((visibility("default"))) HttpTransport* nb_http_transport() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  auto transport = std::make_unique<CurlTransport>();
  if (!transport->started()) return nullptr;
  return transport.release();
}

}  // namespace nb
