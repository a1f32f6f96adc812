/*
 * Reads the machine's interface list from the system and reduces it to one reachability value.
 * Each probe takes a new snapshot, so nothing is kept between calls, and a failed read gives an
 * empty list, which counts as not reachable.
 */
#include "engine/platform/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>

namespace engine {

namespace {

struct IfaddrsFree {
  void operator()(ifaddrs* p) const { freeifaddrs(p); }
};

bool isMobileBroadband(const std::string& name) {
  for (const char* prefix : {"wwan", "ppp", "rmnet", "wwp"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

std::vector<NetworkInterface> listNetworkInterfaces() {
  std::vector<NetworkInterface> out;
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return out;
  std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
  for (ifaddrs* a = list.get(); a; a = a->ifa_next) {
    NetworkInterface n;
    n.name = a->ifa_name ? a->ifa_name : "";
    n.up = (a->ifa_flags & IFF_UP) != 0;
    n.running = (a->ifa_flags & IFF_RUNNING) != 0;
    n.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    // An entry may come without an address, so the pointer is tested before its family is read.
    n.hasAddress = a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    out.push_back(std::move(n));
  }
  return out;
}

NetworkReachability reachabilityOf(const std::vector<NetworkInterface>& interfaces) {
  bool carrier = false;
  for (const NetworkInterface& n : interfaces) {
    if (n.loopback || !n.up || !n.running || !n.hasAddress) continue;
    // The first qualifying interface that is not mobile settles the answer, while a mobile one is
    // only remembered: ppp0 and eth0 give the local network in either order.
    if (!isMobileBroadband(n.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability probeReachability() { return reachabilityOf(listNetworkInterfaces()); }

}  // namespace engine
