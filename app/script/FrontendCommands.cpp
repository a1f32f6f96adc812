// Script commands of the front end: the store's update answer, the addresses opened and the
// text handed to the share sheet.
#include <string>

#include "app/script/ScriptDriver.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoreUpdateService.h"

namespace app {

namespace {

// Makes text visible on one line of an error message: a newline is shown as \n and a quote as \",
// the same escapes tokenize reads back in a script's quoted strings.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  return out + "\"";
}

}  // namespace

void registerFrontendCommands(ScriptDriver& d) {
  d.addCommand(
      "update",
      [](ScriptDriver& s, const auto& a) {
        ScriptDriver::needArgs(a, 1, 1, "update available|none|inprogress|fail");
        using Answer = engine::StoreUpdateService::Answer;
        // Left unset here because each branch below either assigns it or throws.
        Answer answer;
        if (a[0] == "available")
          answer = Answer::Available;
        else if (a[0] == "none")
          answer = Answer::NoUpdate;
        else if (a[0] == "inprogress")
          answer = Answer::InProgress;
        else if (a[0] == "fail")
          answer = Answer::Fail;
        else
          throw ScriptError("unknown update answer \"" + a[0] + "\" (use available, none, inprogress or fail)");
        // Registered as a set-up command, so a leading "update" line stores its answer before the
        // launch scene is loaded.
        engine::StoreUpdateService::of(s.engine()).setAnswer(answer);
      },
      true);
  d.addCommand("expect opened", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect opened \"TEXT\"");
    auto* platform = s.engine().system<engine::Platform>();
    if (!platform) throw ScriptError("the game has no platform services");
    const auto& opened = platform->openedURLs();
    // One match among all opened addresses is enough, whatever their order; a[0] may be just a
    // part of the address.
    for (const std::string& url : opened)
      if (url.find(a[0]) != std::string::npos) return;
    if (opened.empty()) throw ScriptError("no address has been opened");
    std::string list;
    for (const std::string& url : opened) list += (list.empty() ? "" : ", ") + url;
    throw ScriptError("no opened address contains " + quoted(a[0]) + "; opened: " + list);
  });
  d.addCommand("expect shared", [](ScriptDriver& s, const auto& a) {
    ScriptDriver::needArgs(a, 1, 1, "expect shared \"TEXT\"");
    auto* bridge = s.engine().system<engine::AndroidBridge>();
    // A missing bridge and an empty list fail alike, and the test also guards back() below, which
    // needs at least one share.
    if (!bridge || bridge->shares().empty()) throw ScriptError("nothing has been shared");
    // Only the latest share counts, unlike "expect opened", which searches the whole list.
    const std::string& text = bridge->shares().back().text;
    if (text.find(a[0]) == std::string::npos)
      throw ScriptError("the last shared text is " + quoted(text) + ", which does not contain " + quoted(a[0]));
  });
}

}  // namespace app
