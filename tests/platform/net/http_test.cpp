/*
 * Runs an HTTP client against a server on the same machine and checks how transfers end: with a
 * body, with one error line, or cancelled. A test starts a transfer, keeps the returned handle and
 * polls the client until the handle reports done, then reads the result. The handle also keeps the
 * transfer alive, and it can still be read after its client is gone.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/loopback_server.h"

using namespace nb;
using nb::test::LoopbackServer;
using B = LoopbackServer::Behaviour;

namespace {

// Short limits, so the hostile cases end in a second or two.
HttpLimits quick() {
  // The total limit ends a server that keeps sending slowly: 40 bytes at one a second would take
  // about 40 s against 1.5 s here. The byte limit is 64 * 1024 = 65536, the number the oversize
  // case expects in its error text, so change both together.
  HttpLimits l;
  l.connectTimeoutMs = 1000;
  l.totalTimeoutMs = 1500;
  l.maxBytes = 64 * 1024;
  return l;
}

// Polls as a frame loop would until the transfer ends (a guard of 20 s keeps a fault from hanging
// the test; it is not a measurement).
void waitFor(HttpClient& client, const HttpTransferPtr& t) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!t->done() && std::chrono::steady_clock::now() < guard) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A fatal assertion leaves only this helper; the calling test goes on to its own checks.
  ASSERT_TRUE(t->done()) << t->url();
}

struct Hostile {
  const char* what;
  LoopbackServer::Route route;
  const char* errorPart;  // a piece of the error line
};

}  // namespace

TEST(HttpClient, FetchesABodyAndFollowsAShortRedirectChain) {
  LoopbackServer server;
  server.serve("/a.xml", "<GameData/>");
  server.route("/r1", {B::Redirect, "/r2"});
  server.route("/r2", {B::Redirect, "/a.xml"});
  HttpClient client;
  for (const char* path : {"/a.xml", "/r1"}) {
    auto t = client.start(server.url(path), quick());
    waitFor(client, t);
    EXPECT_TRUE(t->ok()) << path << ": " << t->error();
    EXPECT_EQ(t->status(), 200);
    EXPECT_EQ(t->body(), "<GameData/>");
  }
  EXPECT_EQ(client.running(), 0u);
}

TEST(HttpClient, HostileAnswersEndWithOneErrorLineAndNoBody) {
  const std::string body(40, 'x');
  // For a redirect route the body field holds the target. Each route is served at /loop, so the
  // target /loop leads back to itself.
  const Hostile cases[] = {
      {"accepts and never answers", {B::Silent}, "timed out"},
      {"trickles a byte a second", {B::Trickle, body}, "timed out"},
      {"sends 100 MB", {B::Endless, "", 200, 100ull * 1024 * 1024}, "larger than 65536 bytes"},
      {"resets in the middle of the body", {B::ResetMidBody, std::string(4000, 'y')}, ""},
      {"redirects to itself", {B::Redirect, "/loop"}, "redirects"},
      {"answers 404", {B::Status, "gone", 404}, "HTTP status 404"},
      {"answers 500", {B::Status, "oops", 500}, "HTTP status 500"},
      {"redirects to a file", {B::Redirect, "file:///etc/passwd"}, ""},
  };
  for (const Hostile& h : cases) {
    SCOPED_TRACE(h.what);
    LoopbackServer server;
    server.route("/loop", h.route);
    HttpClient client;
    auto t = client.start(server.url("/loop"), quick());
    waitFor(client, t);
    EXPECT_FALSE(t->ok());
    EXPECT_FALSE(t->error().empty());
    EXPECT_EQ(t->error().find('\n'), std::string::npos);
    EXPECT_NE(t->error().find(h.errorPart), std::string::npos) << t->error();
    EXPECT_TRUE(t->body().empty());
    // The redirect to a file has the same behaviour value, so the target is compared too; only the
    // self-redirect comes back to this server.
    if (h.route.behaviour == B::Redirect && h.route.body == "/loop") {
      EXPECT_EQ(server.hits("/loop"), 4);  // 1 + 3 redirects
    }
  }
}

TEST(HttpClient, RefusesACertificateItCannotVerify) {
  LoopbackServer server(/*tls=*/true);
  server.serve("/a.xml", "<GameData/>");
  HttpClient client;
  auto t = client.start(server.url("/a.xml"), quick());
  waitFor(client, t);
  EXPECT_FALSE(t->ok());
  // A timeout or a failed connection would also leave ok() false; the text shows that the
  // certificate was the reason.
  EXPECT_NE(t->error().find("certificate"), std::string::npos) << t->error();
  EXPECT_EQ(server.hits("/a.xml"), 0);  // no request was sent over the unverified connection
}

TEST(HttpClient, FetchesOnlyHttpAndHttpsAddresses) {
  const struct {
    const char* url;
    bool fetchable;
  } cases[] = {
      {"https://host/a.xml", true},     {"HTTP://host:8080/a", true},     {"file:///etc/passwd", false},
      {"ftp://host/a", false},          {"gopher://host/", false},        {"https://", false},
      {"http:///a", false},             {"https://host/a b", false},      {"https://host/a\nb", false},
      {"", false},                      {"javascript:alert(1)", false},   {"market://details?id=x", false},
  };
  HttpClient client;
  for (const auto& c : cases) {
    EXPECT_EQ(HttpClient::isFetchableUrl(c.url), c.fetchable) << c.url;
    // Fetchable addresses are only classified, so the test never contacts the made-up host.
    if (c.fetchable) continue;
    auto t = client.start(c.url, quick());
    EXPECT_TRUE(t->done()) << c.url;  // refused at once, no transfer
    EXPECT_FALSE(t->ok());
  }
  EXPECT_EQ(client.running(), 0u);
}

TEST(HttpClient, ATransferNobodyHoldsIsCancelledAtTheNextPoll) {
  LoopbackServer server;
  server.route("/silent", {B::Silent});
  HttpClient client;
  {
    // The silent route gives the transfer no answer to finish with. While t is held a poll keeps
    // it running; the end of the block drops the handle, and the next poll must clear it.
    auto t = client.start(server.url("/silent"), quick());
    client.poll();
    EXPECT_EQ(client.running(), 1u);
  }
  client.poll();
  EXPECT_EQ(client.running(), 0u);
}

TEST(HttpClient, WithoutAClientInTheWorldARequestFailsAtOnce) {
  World world;
  auto t = HttpClient::get("https://host/a.xml");
  EXPECT_TRUE(t->done());
  EXPECT_FALSE(t->ok());
  HttpTransferPtr u;
  {
    HttpClient client;
    world.addSystem(&client);
    u = HttpClient::get("http://127.0.0.1:1/none", quick());
    EXPECT_FALSE(u->done());
    // The client dies before the world does, so it has to leave the world first; u is declared
    // outside the block to outlive it.
    world.removeSystem(&client);
  }
  EXPECT_TRUE(u->done());  // a client that goes ends what it still runs
  EXPECT_EQ(u->error(), "cancelled");
}
