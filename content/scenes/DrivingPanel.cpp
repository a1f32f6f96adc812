#include "content/scenes/DrivingPanel.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "vehicle/BreakButton.h"
#include "vehicle/GearShift.h"
#include "vehicle/RaceButton.h"
#include "vehicle/SteerWheel.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace {

constexpr int kSampleRate = 22050;

// A short mechanical click: a decaying noise burst.
std::shared_ptr<engine::AudioClip> clickClip() {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "gearClick";
  clip->sampleRate = kSampleRate;
  int n = kSampleRate * 40 / 1000;
  clip->samples.resize(n);
  uint32_t r = 12345;
  for (int i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    float noise = static_cast<float>(r >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    clip->samples[i] = 0.6f * noise * std::exp(-static_cast<float>(i) / (n * 0.15f));
  }
  clip->length = static_cast<float>(n) / kSampleRate;
  return clip;
}

// The reverse warning: a 1 kHz beep of 0.3 s and 0.3 s of silence, looped.
std::shared_ptr<engine::AudioClip> reverseBeepClip() {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "reverseBeep";
  clip->sampleRate = kSampleRate;
  int n = kSampleRate * 600 / 1000, on = n / 2;
  clip->samples.resize(n);
  for (int i = 0; i < n; ++i)
    clip->samples[i] = i < on ? 0.4f * std::sin(2.0f * engine::kPi * 1000.0f * i / kSampleRate) : 0.0f;
  clip->length = static_cast<float>(n) / kSampleRate;
  return clip;
}

// A steering wheel: rim, hub and three spokes on a transparent square.
std::shared_ptr<engine::Texture> wheelTexture() {
  const int size = 128;
  auto t = std::make_shared<engine::Texture>("steerWheel", size, size);
  t->fill({0, 0, 0, 0});
  const Color rim{0.15f, 0.15f, 0.17f, 1}, mark{0.85f, 0.2f, 0.15f, 1};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = std::atan2(dx, dy) * engine::kRad2Deg;  // 0 straight up, clockwise positive
      bool onRim = r > 0.78f && r < 0.98f;
      bool onHub = r < 0.22f;
      bool onSpoke =
          r < 0.8f && (std::fabs(std::fabs(a) - 90) < 8 / (r + 0.1f) || std::fabs(std::fabs(a) - 180) < 8 / (r + 0.1f));
      if (onRim && std::fabs(a) < 6)
        t->setPixel(x, y, mark);  // top mark shows the turn
      else if (onRim || onHub || onSpoke)
        t->setPixel(x, y, rim);
    }
  t->markChanged();
  return t;
}

GameObject& uiChild(GameObject& parent, const char* name, RectTransform*& rt) {
  GameObject& o = parent.createChild(name);
  rt = &o.add<RectTransform>();
  return o;
}

void label(GameObject& parent, const char* name, const char* text, float size, Vec2 anchor, Vec2 box) {
  RectTransform* rt;
  GameObject& o = uiChild(parent, name, rt);
  rt->place(anchor, {0, 0}, box);
  auto& t = o.add<Text>(text, size, engine::TextAnchor::MiddleCenter);
  t.color = Color::white();
}

}  // namespace

DrivingPanel buildDrivingPanel(GameObject& parent) {
  DrivingPanel p;
  RectTransform* rt;

  // Steering wheel, bottom-left.
  GameObject& control = uiChild(parent, "direksiyonControl", rt);
  rt->place({0, 0}, {40, 40}, {260, 260}, {0, 0});
  p.direksiyonControl = &control;
  GameObject& wheel = uiChild(control, "SteerWheel", rt);
  rt->stretch();
  auto& wheelImage = wheel.add<Image>(Color::white());
  wheelImage.sprite = wheelTexture();
  p.steerWheel = &wheel.add<vehicle::SteerWheel>();

  // Pedals, bottom-right: the accelerator at the edge, the brake inside it.
  GameObject& race = uiChild(parent, "RaceButton", rt);
  rt->place({1, 0}, {-40, 40}, {130, 210}, {1, 0});
  race.add<Image>(Color{0.25f, 0.6f, 0.3f, 0.9f});
  label(race, "Label", "GAS", 26, {0.5f, 0.5f}, {130, 40});
  p.raceButton = &race.add<vehicle::RaceButton>();

  GameObject& brake = uiChild(parent, "BreakButton", rt);
  rt->place({1, 0}, {-190, 40}, {130, 160}, {1, 0});
  brake.add<Image>(Color{0.7f, 0.2f, 0.2f, 0.9f});
  label(brake, "Label", "BRAKE", 24, {0.5f, 0.5f}, {130, 40});
  p.breakButton = &brake.add<vehicle::BreakButton>();

  // Gear selector beside the pedals: D at the bottom, then P, N and R at the top.
  GameObject& gearObj = uiChild(parent, "GearShift", rt);
  rt->place({1, 0}, {-360, 40}, {80, 280}, {1, 0});
  gearObj.add<Image>(Color{0.1f, 0.1f, 0.12f, 0.85f});
  auto& bar = gearObj.add<engine::Scrollbar>();
  bar.direction = engine::Scrollbar::Direction::BottomToTop;
  bar.numberOfSteps = 4;
  bar.size = 0.25f;
  GameObject& area = uiChild(gearObj, "Sliding Area", rt);
  rt->stretch(6, 6, 6, 6);
  GameObject& handle = uiChild(area, "Handle", rt);
  rt->stretch();
  handle.add<Image>(Color{0.85f, 0.85f, 0.85f, 1});
  bar.handleRect = rt;
  bar.setValueWithoutNotify(0.0f);
  // Gear letters to the left of the bar, each at the height of its step.
  const char* letters[] = {"D", "P", "N", "R"};
  for (int i = 0; i < 4; ++i) {
    std::string name = std::string("Gear") + letters[i];
    label(gearObj, name.c_str(), letters[i], 30, {-0.35f, (i + 0.5f) / 4.0f}, {40, 40});
  }
  p.gear = &bar;

  GameObject& shiftSound = parent.createChild("gearShiftSound");
  p.gearShiftSound = &shiftSound.add<engine::AudioSource>();
  p.gearShiftSound->clip = clickClip();
  GameObject& backSound = parent.createChild("carBackSound");
  p.carBackSound = &backSound.add<engine::AudioSource>();
  p.carBackSound->clip = reverseBeepClip();
  p.carBackSound->loop = true;

  p.gearShift = &gearObj.add<vehicle::GearShift>();
  p.gearShift->Gear = &bar;
  p.gearShift->gearShiftSound = p.gearShiftSound;
  p.gearShift->carBackSound = p.carBackSound;
  bar.onValueChanged.bind(*p.gearShift, "OnClickGear");
  p.raceButton->Gearbtn = p.gearShift;
  return p;
}

}  // namespace content
