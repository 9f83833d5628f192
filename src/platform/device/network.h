#pragma once
// The device's connection state on a desktop: connected when a network interface other than
// loopback is up and running with an internet address.
struct ifaddrs;

namespace nb {

// Looks through an interface list as getifaddrs() gives it.
bool anyNetworkInterfaceUp(const ifaddrs* list);
// Asks the system now.
bool probeNetworkInterfaces();

}  // namespace nb
