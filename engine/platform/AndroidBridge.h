#pragma once
// A bridge to Android classes, in the shape of a JNI bridge: classes by their Java name, their
// constructors, static fields and methods, and the current activity. This machine has no Java VM,
// so the bridge carries small stand-ins of the few classes the game uses ("android.content.Intent"
// and the activity's "startActivity"); an unknown class, field or method throws, as a Java
// exception would. A send intent with plain text is the share sheet: the text goes to the
// clipboard (the desktop's nearest thing), the player is told in the log, and the hand-over is
// recorded so that tests and scripts can read it.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/System.h"

namespace engine {

class AndroidBridge;
class AndroidJavaObject;

// What a Java call failed with (no such class, field or method, wrong arguments, no activity
// for an intent).
struct AndroidJavaException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One Java object on the stand-in side: its class and its fields.
struct JavaInstance;

// A value crossing the bridge: nothing (void or null), a boolean, an int, a string or an object.
using JavaValue = std::variant<std::monostate, bool, int, std::string, std::shared_ptr<JavaInstance>>;

struct JavaInstance : std::enable_shared_from_this<JavaInstance> {
  std::string className;
  std::map<std::string, JavaValue, std::less<>> fields;
};

// A reference to a Java object.
class AndroidJavaObject {
 public:
  // Creates a new object of className with the constructor that takes args.
  AndroidJavaObject(AndroidBridge& bridge, std::string_view className, std::vector<JavaValue> args = {});
  // Wraps an object the bridge already holds (a method's result, a static field).
  AndroidJavaObject(AndroidBridge& bridge, std::shared_ptr<JavaInstance> ref);

  // Calls an instance method; the result is JavaValue's monostate for void.
  JavaValue call(std::string_view method, std::vector<JavaValue> args = {});
  // Calls a method that returns an object.
  AndroidJavaObject callObject(std::string_view method, std::vector<JavaValue> args = {});

  const std::string& className() const { return ref_->className; }
  const std::shared_ptr<JavaInstance>& ref() const { return ref_; }
  // Passes this object as an argument of another call.
  operator JavaValue() const { return ref_; }

 private:
  AndroidBridge* bridge_;
  std::shared_ptr<JavaInstance> ref_;
};

// A Java class: its static fields and static methods.
class AndroidJavaClass {
 public:
  // Throws AndroidJavaException when the bridge knows no such class.
  AndroidJavaClass(AndroidBridge& bridge, std::string_view className);

  JavaValue getStatic(std::string_view field) const;
  std::string getStaticString(std::string_view field) const;
  AndroidJavaObject getStaticObject(std::string_view field) const;
  JavaValue callStatic(std::string_view method, std::vector<JavaValue> args = {}) const;

  const std::string& className() const { return name_; }

 private:
  AndroidBridge* bridge_;
  std::string name_;
};

// The bridge itself, an engine system. Game code reaches it through AndroidBridge::of(engine).
class AndroidBridge : public EngineSystem {
 public:
  // The engine's own player class; its static field "currentActivity" is the app's activity.
  static constexpr const char* kPlayerClass = "carpark.engine.GamePlayer";
  static constexpr const char* kActionSend = "android.intent.action.SEND";
  static constexpr const char* kExtraText = "android.intent.extra.TEXT";

  AndroidBridge();

  // The bridge of this engine, created on first use. Call it outside the engine's loops over its
  // systems (scene building, start, frame hooks, routines); the launch scene creates it up front.
  static AndroidBridge& of(Engine& engine);

  void onAttach(Engine& e) override { engine_ = &e; }

  // One share hand-over: the text and type of a send intent that an activity was started with.
  struct Share {
    std::string text;
    std::string type;
  };
  const std::vector<Share>& shares() const { return shares_; }
  // Activities started, by their intent's action.
  const std::vector<std::string>& startedActions() const { return started_; }

  // The stand-in side of a class: constructor, static fields, static and instance methods.
  struct ClassDef {
    using Method = std::function<JavaValue(JavaInstance& self, std::vector<JavaValue>& args)>;
    using StaticMethod = std::function<JavaValue(std::vector<JavaValue>& args)>;
    std::function<void(JavaInstance& self, std::vector<JavaValue>& args)> constructor;  // none: not creatable
    std::map<std::string, JavaValue, std::less<>> staticFields;
    std::map<std::string, StaticMethod, std::less<>> staticMethods;
    std::map<std::string, Method, std::less<>> methods;
  };
  // Adds or replaces a class (tests add their own).
  void defineClass(std::string name, ClassDef def);
  const ClassDef& classDef(std::string_view name) const;
  bool hasClass(std::string_view name) const;

 private:
  void defineIntent();
  void definePlayer();
  JavaValue startActivity(JavaInstance& intent);

  Engine* engine_ = nullptr;
  std::map<std::string, ClassDef, std::less<>> classes_;
  std::shared_ptr<JavaInstance> activity_;
  std::vector<Share> shares_;
  std::vector<std::string> started_;
};

// Argument helpers for class definitions: the string or object at index i, or an exception
// naming the method.
const std::string& javaStringArg(const std::vector<JavaValue>& args, size_t i, std::string_view method);
std::shared_ptr<JavaInstance> javaObjectArg(const std::vector<JavaValue>& args, size_t i, std::string_view method);

}  // namespace engine
