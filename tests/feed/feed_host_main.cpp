// feed_host: serves the sample configuration feed (tests/feed/sample) on 127.0.0.1 until Enter or
// Ctrl-C, for playing against it by hand:
//   build/test/tests/feed_host            prints http://127.0.0.1:PORT
//   nitrobrawl --feed-host http://127.0.0.1:PORT
#include <iostream>
#include <string>

#include "support/loopback_server.h"

int main() {
  nb::test::LoopbackServer server;
  server.serveFolder(nb::test::LoopbackServer::sampleFeed());
  std::cout << server.base() << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
