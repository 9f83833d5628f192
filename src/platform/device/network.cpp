/*
 * Decides whether the machine is connected by walking the system's interface list, without sending
 * any traffic. The walk is separate from fetching the list, so it also works on a list built by
 * hand.
 */
#include "network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace nb {

bool anyNetworkInterfaceUp(const ifaddrs* list) {
  for (const ifaddrs* p = list; p; p = p->ifa_next) {
    // An interface can be listed without an address.
    if (!p->ifa_addr) continue;
    const int family = p->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = p->ifa_flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    return true;
  }
  return false;
}

bool probeNetworkInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  const bool up = anyNetworkInterfaceUp(list);
  freeifaddrs(list);
  return up;
}

}  // namespace nb
