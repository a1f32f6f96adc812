/*
 * Checks how a list of network interfaces is reduced to one reachability answer, and where a
 * Platform takes that answer from. Hand-made lists give fixed expectations, while the live probe
 * is only compared with the machine's own list. The last two tests cover a backend's precedence
 * over the set value and the desktop backend's callbacks.
 */
#include <gtest/gtest.h>

#include "engine/platform/NetworkInterfaces.h"
#include "tests/support/WasmSkips.h"

namespace {

using engine::NetworkInterface;
using engine::NetworkReachability;

TEST(Reachability, FromInterfaces) {
  // The flags read in order as up, carrier, loopback and has an address; the eth0 variants below
  // clear one or two of them.
  const NetworkInterface lo{"lo", true, true, true, true};
  const NetworkInterface eth{"eth0", true, true, false, true};
  const NetworkInterface ethDown{"eth0", false, false, false, true};
  const NetworkInterface ethNoCarrier{"eth0", true, false, false, true};
  const NetworkInterface ethNoAddress{"eth0", true, true, false, false};
  // Same flags as eth, so only the name can lead to the carrier answer.
  const NetworkInterface wwan{"wwan0", true, true, false, true};
  struct Case {
    const char* what;
    std::vector<NetworkInterface> list;
    NetworkReachability want;
  };
  // "both" lists mobile first, so picking the first usable entry would fail: the wired one has to
  // win.
  const Case cases[] = {
      {"nothing at all", {}, NetworkReachability::NotReachable},
      {"loopback only", {lo}, NetworkReachability::NotReachable},
      {"cable unplugged", {lo, ethNoCarrier}, NetworkReachability::NotReachable},
      {"interface down", {lo, ethDown}, NetworkReachability::NotReachable},
      {"no address", {lo, ethNoAddress}, NetworkReachability::NotReachable},
      {"wired", {lo, eth}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {"mobile broadband", {lo, wwan}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {"both", {wwan, eth}, NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::reachabilityOf(c.list), c.want) << c.what;
}

TEST(Reachability, ThisMachineAgreesWithItsInterfaceList) {
  CARPARK_SKIP_IN_WASM("the machine's network interfaces");
  EXPECT_EQ(engine::probeReachability(), engine::reachabilityOf(engine::listNetworkInterfaces()));
  // Two empty lists would also agree above, so a loopback entry must turn up as well.
  bool sawLoopback = false;
  for (const auto& n : engine::listNetworkInterfaces()) sawLoopback |= n.loopback;
  EXPECT_TRUE(sawLoopback);
}

struct FixedBackend : engine::Platform::Backend {
  std::optional<NetworkReachability> answer;
  std::vector<std::string> opened;
  void openURL(const std::string& u) override { opened.push_back(u); }
  std::optional<NetworkReachability> reachability() override { return answer; }
};

TEST(Reachability, ABackendWithAnAnswerOverridesTheScriptedValue) {
  engine::Platform p;
  p.setReachability(NetworkReachability::NotReachable);
  FixedBackend b;
  p.setBackend(&b);
  EXPECT_EQ(p.reachability(), NetworkReachability::NotReachable);  // no answer: the set value
  b.answer = NetworkReachability::ReachableViaCarrierDataNetwork;
  EXPECT_EQ(p.reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  p.openURL("https://example.org");
  EXPECT_EQ(b.opened, std::vector<std::string>{"https://example.org"});
  EXPECT_EQ(p.openedURLs(), std::vector<std::string>{"https://example.org"});
}

TEST(DesktopBackend, HandsAddressesAndClipboardToItsFunctions) {
  engine::DesktopPlatformBackend b;
  // Has to be a no-op: the exact match on got below fails if this address is ever delivered, even
  // late.
  b.openURL("ignored before a function is set");
  std::vector<std::string> got;
  // Captures nothing, so it converts to a plain function pointer; the target vector arrives
  // through ctx.
  auto record = [](const std::string& s, void* ctx) { static_cast<std::vector<std::string>*>(ctx)->push_back(s); };
  b.setOpener(record, &got);
  b.setClipboardWriter(record, &got);
  b.openURL("https://a");
  b.setClipboard("text");
  EXPECT_EQ(got, (std::vector<std::string>{"https://a", "text"}));
  EXPECT_TRUE(b.reachability().has_value());
}

}  // namespace
