/*
 * Answers HTTP requests from background threads, so a test can run its frames while a connection
 * is held open. The acceptor thread polls the listening socket and starts one worker per
 * connection; the worker reads a single request, copies the route for its path, plays that
 * behaviour and closes. One mutex guards the routes, the hit counts and the list of open sockets,
 * while the atomic stop flag is polled by the waiting loops. Shutdown runs in a fixed order: flag,
 * acceptor, open sockets, workers.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nb::test {

namespace {

// A fresh EC key and a certificate for 127.0.0.1 signed by itself.
SSL_CTX* makeSelfSignedContext() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from a minute ago to an hour ahead, so the current time lies inside the range.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject is what makes it self-signed. Signing comes last because the signature
  // covers the fields set above.
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  SSL_CTX_use_certificate(ctx, cert);
  SSL_CTX_use_PrivateKey(ctx, key);
  // The context holds its own references to both, so these are released here.
  X509_free(cert);
  EVP_PKEY_free(key);
  return ctx;
}

}  // namespace

// One accepted connection, plain or TLS.
struct LoopbackServer::Connection {
  int fd;
  SSL* ssl = nullptr;
  bool send(const char* data, size_t n) {
    while (n > 0) {
      // A write may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
      // into an error return instead of a SIGPIPE that would end the test process.
      const long k = ssl ? SSL_write(ssl, data, static_cast<int>(n)) : ::send(fd, data, n, MSG_NOSIGNAL);
      if (k <= 0) return false;
      data += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }
  bool send(const std::string& s) { return send(s.data(), s.size()); }
  // Reads up to the end of the request's header (at most 16 KB); false when the peer went away.
  bool readRequest(std::string& out) {
    char buf[2048];
    while (out.find("\r\n\r\n") == std::string::npos && out.size() < 16384) {
      pollfd p{fd, POLLIN, 0};
      // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for them
      // could wait the full 5 seconds and fail.
      if (!ssl || SSL_pending(ssl) == 0)
        if (::poll(&p, 1, 5000) <= 0) return false;
      const long k = ssl ? SSL_read(ssl, buf, sizeof buf) : ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) return false;
      out.append(buf, static_cast<size_t>(k));
    }
    return true;
  }
};

LoopbackServer::LoopbackServer(bool tls) : tls_(tls) {
  if (tls_) sslContext_ = makeSelfSignedContext();
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, which getsockname reads back, so several servers can
  // run side by side.
  a.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0)
    throw std::runtime_error("the loopback server cannot listen");
  socklen_t len = sizeof a;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, since the thread uses the listening socket and the TLS context set up above.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  // The workers use the TLS context, so they must have ended before it is freed.
  stop();
  if (sslContext_) SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
}

void LoopbackServer::stop() {
  if (stopping_.exchange(true)) return;
  // Once the acceptor has ended, no worker or socket can be added, so workers_ can be walked below
  // without the lock.
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Wakes workers blocked in a read or write. The lock is released before the joins, because
    // each worker takes it to remove its socket and would otherwise deadlock.
    for (int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& w : workers_) w.join();
  workers_.clear();
  ::close(listenFd_);
}

std::string LoopbackServer::base() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::route(const std::string& path, Route r) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(r);
}

void LoopbackServer::serveFolder(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string body = ss.str();
    const std::string host = base();
    // The search resumes behind the inserted address, so replaced text is not scanned again.
    for (size_t at = body.find("@HOST@"); at != std::string::npos; at = body.find("@HOST@", at + host.size()))
      body.replace(at, 6, host);
    serve("/" + std::filesystem::relative(e.path(), folder).generic_string(), body);
  }
}

std::filesystem::path LoopbackServer::sampleFeed() { return NB_SAMPLE_FEED_DIR; }

int LoopbackServer::hits(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

bool LoopbackServer::sleepUnlessStopping(int ms) {
  // Sleeps in 10 ms steps, so even a one-second pause notices a stop quickly.
  for (int waited = 0; waited < ms; waited += 10) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !stopping_;
}

void LoopbackServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    // One lock covers both steps, so a worker cannot remove its socket before it is listed.
    std::lock_guard<std::mutex> lock(mutex_);
    openFds_.push_back(fd);
    workers_.emplace_back([this, fd] { handle(fd); });
  }
}

void LoopbackServer::handle(int fd) {
  Connection c{fd};
  bool reset = false;
  if (tls_) {
    c.ssl = SSL_new(static_cast<SSL_CTX*>(sslContext_));
    SSL_set_fd(c.ssl, fd);
    if (SSL_accept(c.ssl) <= 0) goto done;  // a verifying client gives up here
  }
  {
    // This block closes before the done label because a goto may not jump past initialised
    // variables into their scope.
    std::string request;
    if (!c.readRequest(request)) goto done;
    std::string path;
    {
      std::istringstream line(request);
      std::string method;
      line >> method >> path;
    }
    Route r;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Counted before the lookup, so paths answered with 404 have hits too.
      ++hits_[path];
      auto it = routes_.find(path);
      if (it != routes_.end()) {
        // A copy, so that a slow answer does not hold the lock and a later route() leaves it
        // unchanged.
        r = it->second;
        found = true;
      }
    }
    if (!found) {
      c.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      goto done;
    }
    auto header = [&](int status, const char* reason, unsigned long long length) {
      return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(length) +
             "\r\nConnection: close\r\n\r\n";
    };
    switch (r.behaviour) {
      case Behaviour::Serve:
        c.send(header(200, "OK", r.body.size()) + r.body);
        break;
      case Behaviour::Status:
        c.send(header(r.status, "Status", r.body.size()) + r.body);
        break;
      case Behaviour::Silent:
        while (sleepUnlessStopping(50)) {
        }
        break;
      case Behaviour::Trickle:
        if (!c.send(header(200, "OK", r.body.size()))) break;
        for (char ch : r.body)
          if (!c.send(&ch, 1) || !sleepUnlessStopping(1000)) break;
        break;
      case Behaviour::Endless: {
        if (!c.send(header(200, "OK", r.size))) break;
        std::string zeros(64 * 1024, '\0');
        // 100 MB takes 1600 rounds of 64 KB, unless the client hangs up or the server stops.
        for (unsigned long long sent = 0; sent < r.size && !stopping_; sent += zeros.size())
          if (!c.send(zeros)) break;
        break;
      }
      case Behaviour::ResetMidBody:
        // The header claims the full length: of 8000 bytes, 4000 are sent. The pause gives them
        // time to arrive before the reset.
        c.send(header(200, "OK", r.body.size()) + r.body.substr(0, r.body.size() / 2));
        sleepUnlessStopping(100);
        reset = true;
        break;
      case Behaviour::Redirect:
        c.send("HTTP/1.1 302 Found\r\nLocation: " + r.body + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
    }
  }
done:
  if (c.ssl) {
    if (!reset) SSL_shutdown(c.ssl);
    SSL_free(c.ssl);
  }
  if (reset) {
    linger l{1, 0};  // closing with a zero linger sends a reset
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removed before closing, because the system may give the number to a new connection at once
    // and stop() would then shut down the wrong socket.
    std::erase(openFds_, fd);
  }
  ::close(fd);
}

}  // namespace nb::test
