/*
 * Imitates a small part of Android's Java side in C++: a class is a table of callable members
 * looked up by name, and failures are thrown as AndroidJavaException with the Java exception's
 * name in the text. Object and class handles keep a bare pointer to the bridge, which must outlive
 * them, and look the class up again on each call. To share text, a caller fills an Intent with
 * action, type and extra text, fetches currentActivity from the player class and calls
 * startActivity on it. That call checks the intent, records the share and puts the text on the
 * clipboard when a Platform is there.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/platform/Platform.h"

namespace engine {

namespace {

// Both the key in the class table and the type check in startActivity, so the two have to agree.
constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kActivityClass = "android.app.Activity";

// The prefix keeps extras apart from the intent's own entries in the same map: an extra named
// "type" is stored as "extra:type" and cannot overwrite the type.
std::string extraField(std::string_view key) { return "extra:" + std::string(key); }

// A missing field and one that holds something other than a string both read as an empty string,
// so getAction on a fresh intent returns empty.
std::string stringField(const JavaInstance& self, std::string_view name) {
  auto it = self.fields.find(name);
  if (it == self.fields.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

// Java picks a method by its signature, so a wrong argument count is reported as a missing method.
void expectArgCount(const std::vector<JavaValue>& args, size_t n, std::string_view method) {
  if (args.size() != n)
    throw AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method) + " with " +
                               std::to_string(args.size()) + " arguments");
}

}  // namespace

// The result refers into args and is valid only as long as that vector is unchanged. The index in
// the message counts from 0.
const std::string& javaStringArg(const std::vector<JavaValue>& args, size_t i, std::string_view method) {
  if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
    throw AndroidJavaException("java.lang.IllegalArgumentException: " + std::string(method) + " wants a string at " +
                               std::to_string(i));
  return std::get<std::string>(args[i]);
}

// A null pointer in the argument is refused like a wrong type, so callers may dereference the
// result without a test.
std::shared_ptr<JavaInstance> javaObjectArg(const std::vector<JavaValue>& args, size_t i, std::string_view method) {
  auto* p = i < args.size() ? std::get_if<std::shared_ptr<JavaInstance>>(&args[i]) : nullptr;
  if (!p || !*p)
    throw AndroidJavaException("java.lang.IllegalArgumentException: " + std::string(method) + " wants an object at " +
                               std::to_string(i));
  return *p;
}

// A class defined without a constructor, such as the activity, cannot be created this way. The
// class name is set before the constructor runs, so that it sees a named instance.
AndroidJavaObject::AndroidJavaObject(AndroidBridge& bridge, std::string_view className, std::vector<JavaValue> args)
    : bridge_(&bridge) {
  const AndroidBridge::ClassDef& def = bridge.classDef(className);
  if (!def.constructor) throw AndroidJavaException("java.lang.InstantiationException: " + std::string(className));
  ref_ = std::make_shared<JavaInstance>();
  ref_->className = std::string(className);
  def.constructor(*ref_, args);
}

// Shares an existing instance instead of copying it. Refusing null here is what lets call
// dereference ref_ unchecked.
AndroidJavaObject::AndroidJavaObject(AndroidBridge& bridge, std::shared_ptr<JavaInstance> ref)
    : bridge_(&bridge), ref_(std::move(ref)) {
  if (!ref_) throw AndroidJavaException("java.lang.NullPointerException");
}

// Only the instance's own class is searched; there is no superclass lookup.
JavaValue AndroidJavaObject::call(std::string_view method, std::vector<JavaValue> args) {
  const AndroidBridge::ClassDef& def = bridge_->classDef(ref_->className);
  auto it = def.methods.find(method);
  if (it == def.methods.end())
    throw AndroidJavaException("java.lang.NoSuchMethodError: " + ref_->className + "." + std::string(method));
  return it->second(*ref_, args);
}

// A string or an empty result is reported as a null object as well. Chained on an Intent setter,
// the new handle refers to the same intent.
AndroidJavaObject AndroidJavaObject::callObject(std::string_view method, std::vector<JavaValue> args) {
  JavaValue v = call(method, std::move(args));
  auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&v);
  if (!p || !*p)
    throw AndroidJavaException("java.lang.NullPointerException: " + std::string(method) + " gave no object");
  return AndroidJavaObject(*bridge_, *p);
}

AndroidJavaClass::AndroidJavaClass(AndroidBridge& bridge, std::string_view className)
    : bridge_(&bridge), name_(className) {
  bridge.classDef(className);  // throws for an unknown class, as Class.forName would
}

// The value is copied, but an object value copies only the pointer, so callers share the one
// instance.
JavaValue AndroidJavaClass::getStatic(std::string_view field) const {
  const AndroidBridge::ClassDef& def = bridge_->classDef(name_);
  auto it = def.staticFields.find(field);
  if (it == def.staticFields.end())
    throw AndroidJavaException("java.lang.NoSuchFieldError: " + name_ + "." + std::string(field));
  return it->second;
}

std::string AndroidJavaClass::getStaticString(std::string_view field) const {
  JavaValue v = getStatic(field);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  throw AndroidJavaException("java.lang.ClassCastException: " + name_ + "." + std::string(field) + " is no string");
}

AndroidJavaObject AndroidJavaClass::getStaticObject(std::string_view field) const {
  JavaValue v = getStatic(field);
  auto* p = std::get_if<std::shared_ptr<JavaInstance>>(&v);
  if (!p || !*p) throw AndroidJavaException("java.lang.NullPointerException: " + name_ + "." + std::string(field));
  return AndroidJavaObject(*bridge_, *p);
}

JavaValue AndroidJavaClass::callStatic(std::string_view method, std::vector<JavaValue> args) const {
  const AndroidBridge::ClassDef& def = bridge_->classDef(name_);
  auto it = def.staticMethods.find(method);
  if (it == def.staticMethods.end())
    throw AndroidJavaException("java.lang.NoSuchMethodError: " + name_ + "." + std::string(method));
  return it->second(args);
}

AndroidBridge::AndroidBridge() {
  defineIntent();
  definePlayer();
}

// Creates the bridge on first use and hands its ownership to the engine; later calls find that
// same one.
AndroidBridge& AndroidBridge::of(Engine& engine) {
  if (auto* b = engine.system<AndroidBridge>()) return *b;
  return engine.addSystem(std::make_unique<AndroidBridge>());
}

// A second definition under the same name replaces the first whole; their members are not merged.
void AndroidBridge::defineClass(std::string name, ClassDef def) { classes_[std::move(name)] = std::move(def); }

const AndroidBridge::ClassDef& AndroidBridge::classDef(std::string_view name) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) throw AndroidJavaException("java.lang.ClassNotFoundException: " + std::string(name));
  return it->second;
}

bool AndroidBridge::hasClass(std::string_view name) const { return classes_.find(name) != classes_.end(); }

// The setters rely on shared_from_this, so an intent must be owned by a shared_ptr, as the
// instances made by AndroidJavaObject are.
void AndroidBridge::defineIntent() {
  ClassDef intent;
  intent.constructor = [](JavaInstance&, std::vector<JavaValue>& args) { expectArgCount(args, 0, "Intent()"); };
  intent.staticFields["ACTION_SEND"] = std::string(kActionSend);
  intent.staticFields["EXTRA_TEXT"] = std::string(kExtraText);
  // The setters return the intent itself, as Intent's builders do.
  auto self = [](JavaInstance& s) { return s.shared_from_this(); };
  intent.methods["setAction"] = [self](JavaInstance& s, std::vector<JavaValue>& a) -> JavaValue {
    expectArgCount(a, 1, "setAction");
    s.fields["action"] = javaStringArg(a, 0, "setAction");
    return self(s);
  };
  intent.methods["setType"] = [self](JavaInstance& s, std::vector<JavaValue>& a) -> JavaValue {
    expectArgCount(a, 1, "setType");
    s.fields["type"] = javaStringArg(a, 0, "setType");
    return self(s);
  };
  // Only string values are accepted. The text put under kExtraText is the entry that startActivity
  // reads back.
  intent.methods["putExtra"] = [self](JavaInstance& s, std::vector<JavaValue>& a) -> JavaValue {
    expectArgCount(a, 2, "putExtra");
    s.fields[extraField(javaStringArg(a, 0, "putExtra"))] = javaStringArg(a, 1, "putExtra");
    return self(s);
  };
  intent.methods["getAction"] = [](JavaInstance& s, std::vector<JavaValue>&) -> JavaValue {
    return stringField(s, "action");
  };
  intent.methods["getType"] = [](JavaInstance& s, std::vector<JavaValue>&) -> JavaValue {
    return stringField(s, "type");
  };
  intent.methods["getStringExtra"] = [](JavaInstance& s, std::vector<JavaValue>& a) -> JavaValue {
    return stringField(s, extraField(javaStringArg(a, 0, "getStringExtra")));
  };
  defineClass(kIntentClass, std::move(intent));
}

void AndroidBridge::definePlayer() {
  ClassDef activity;
  // The handler keeps a pointer to this bridge, so the bridge must stay at its address while the
  // class table is in use.
  activity.methods["startActivity"] = [this](JavaInstance&, std::vector<JavaValue>& a) -> JavaValue {
    expectArgCount(a, 1, "startActivity");
    return startActivity(*javaObjectArg(a, 0, "startActivity"));
  };
  defineClass(kActivityClass, std::move(activity));

  // Made by hand because the activity class has no constructor. Its className has to match the
  // table key, or call would not find startActivity.
  activity_ = std::make_shared<JavaInstance>();
  activity_->className = kActivityClass;
  ClassDef player;
  player.staticFields["currentActivity"] = activity_;
  defineClass(kPlayerClass, std::move(player));
}

JavaValue AndroidBridge::startActivity(JavaInstance& intent) {
  if (intent.className != kIntentClass)
    throw AndroidJavaException("java.lang.IllegalArgumentException: startActivity wants an Intent");
  // An unset action or type comes back empty and fails the check below, just as "text/html" does.
  // Both must match exactly.
  std::string action = stringField(intent, "action");
  std::string type = stringField(intent, "type");
  // Only the send action has a handler here; the system would report the same for any other.
  if (action != kActionSend || type != "text/plain")
    throw AndroidJavaException("android.content.ActivityNotFoundException: No Activity found to handle Intent { act=" +
                               action + " typ=" + type + " }");
  // A missing text is no error: the share goes ahead with an empty string.
  std::string text = stringField(intent, extraField(kExtraText));
  // Recorded only after the checks, so a refused intent leaves no entry, and before the engine
  // test, so a bridge without an engine still records its shares.
  started_.push_back(action);
  shares_.push_back({text, type});
  if (engine_) {
    if (auto* platform = engine_->system<Platform>()) platform->setClipboardText(text);
    engine_->log().info("Share: the text is on the clipboard, paste it into any app to pass it on");
  }
  return {};
}

}  // namespace engine
