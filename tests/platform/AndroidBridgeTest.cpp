#include <gtest/gtest.h>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Platform.h"

namespace {

using engine::AndroidBridge;
using engine::AndroidJavaClass;
using engine::AndroidJavaException;
using engine::AndroidJavaObject;
using engine::JavaValue;

struct BridgeTest : ::testing::Test {
  // Members are initialised in the order they are declared: the engine must exist before the
  // platform is added to it, and the platform is in place before the bridge is fetched.
  engine::Engine e;
  engine::Platform& platform = e.addSystem(std::make_unique<engine::Platform>());
  AndroidBridge& bridge = AndroidBridge::of(e);

  // The calls a share button makes: a send intent with plain text, started on the activity.
  void share(const std::string& text, const std::string& type = "text/plain") {
    AndroidJavaClass intentClass(bridge, "android.content.Intent");
    AndroidJavaObject intent(bridge, "android.content.Intent");
    intent.call("setAction", {intentClass.getStatic("ACTION_SEND")});
    intent.call("putExtra", {intentClass.getStatic("EXTRA_TEXT"), text});
    intent.call("setType", {std::string(type)});
    AndroidJavaClass player(bridge, AndroidBridge::kPlayerClass);
    AndroidJavaObject activity = player.getStaticObject("currentActivity");
    // Sharing takes effect here. The calls before it only fill in the intent, so a throw at this
    // point must leave no trace of the text.
    activity.call("startActivity", {intent});
  }
};

TEST_F(BridgeTest, OfReturnsTheOneBridgeOfTheEngine) { EXPECT_EQ(&AndroidBridge::of(e), &bridge); }

TEST_F(BridgeTest, SendIntentHandsTheTextToTheClipboardAndRecordsIt) {
  share(" Hello\nhttps://example.org/x");
  ASSERT_EQ(bridge.shares().size(), 1u);
  EXPECT_EQ(bridge.shares()[0].text, " Hello\nhttps://example.org/x");
  EXPECT_EQ(bridge.shares()[0].type, "text/plain");
  EXPECT_EQ(platform.clipboardText(), " Hello\nhttps://example.org/x");
  EXPECT_TRUE(e.log().contains("clipboard"));
  // Shares are appended, so the newest is at the back.
  share("second");
  EXPECT_EQ(bridge.shares().back().text, "second");
}

TEST_F(BridgeTest, IntentKeepsWhatItWasGiven) {
  AndroidJavaObject intent(bridge, "android.content.Intent");
  // The result is a variant. Comparing the shared pointer inside it with the intent's own
  // reference tests identity, so a copy with equal contents would fail.
  JavaValue same = intent.call("setAction", {std::string("a.b")});
  // The builder methods return the intent itself.
  EXPECT_EQ(std::get<std::shared_ptr<engine::JavaInstance>>(same), intent.ref());
  intent.call("putExtra", {std::string("k"), std::string("v")});
  EXPECT_EQ(std::get<std::string>(intent.call("getAction")), "a.b");
  EXPECT_EQ(std::get<std::string>(intent.call("getStringExtra", {std::string("k")})), "v");
  EXPECT_EQ(AndroidJavaClass(bridge, "android.content.Intent").getStaticString("EXTRA_TEXT"),
            "android.intent.extra.TEXT");
}

TEST_F(BridgeTest, WrongCallsThrowAsJavaWouldAndShareNothing) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // Each message is looked for as a part of the exception's text, so wording around the Java name
  // may change freely. The image case differs from a working share in its type alone, which shows
  // that the type decides whether an activity is found.
  const Case cases[] = {
      {"unknown class", [&] { AndroidJavaClass(bridge, "android.nope.Thing"); }, "ClassNotFoundException"},
      {"unknown field", [&] { AndroidJavaClass(bridge, "android.content.Intent").getStatic("ACTION_FLY"); },
       "NoSuchFieldError"},
      {"unknown method", [&] { AndroidJavaObject(bridge, "android.content.Intent").call("fly"); }, "NoSuchMethodError"},
      {"constructor arguments", [&] { AndroidJavaObject(bridge, "android.content.Intent", {std::string("x")}); },
       "NoSuchMethodError"},
      {"extra of the wrong type",
       [&] {
         AndroidJavaObject(bridge, "android.content.Intent").call("putExtra", {std::string("k"), 3});
       },
       "IllegalArgumentException"},
      {"no activity for the action", [&] { share("x", "image/png"); }, "ActivityNotFoundException"},
      {"activity given no intent",
       [&] {
         AndroidJavaClass(bridge, AndroidBridge::kPlayerClass)
             .getStaticObject("currentActivity")
             .call("startActivity", {1});
       },
       "IllegalArgumentException"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // This failure does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const AndroidJavaException& ex) {
      EXPECT_NE(std::string(ex.what()).find(c.message), std::string::npos) << ex.what();
    }
  }
  // Checked once after the loop: a single case that shared something would show up here.
  EXPECT_TRUE(bridge.shares().empty());
  EXPECT_EQ(platform.clipboardText(), "");
}

}  // namespace
