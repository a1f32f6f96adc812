/*
 * While the aid is on and the sensors are active, each update() colours the segments by sector and
 * takes the smallest distance, which alone decides the sound. beepInterval() turns it into
 * silence, spaced beeps or a looping tone, and steady_ remembers whether that tone is running, so
 * it starts and stops once.
 */
#include "level/SensorPanel.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "level/ParkingSensors.h"
#include "level/PrefKeys.h"

namespace level {

float SensorPanel::beepInterval(float d) {
  if (d >= kBeepFrom) return -1;
  if (d <= kSteady) return 0;
  // Rises from 0.1 s at kSteady towards 0.8 s at kBeepFrom; 0.9 m gives 0.45 s.
  return 0.1f + 0.7f * (d - kSteady) / (kBeepFrom - kSteady);
}

engine::Color SensorPanel::colourFor(float d) {
  if (d >= ParkingSensors::kNothing) return {0.6f, 0.6f, 0.6f, 0.25f};
  if (d <= kSteady) return {0.95f, 0.15f, 0.1f, 1};
  if (d <= 0.6f) return {1.0f, 0.55f, 0.1f, 1};
  if (d <= kBeepFrom) return {1.0f, 0.9f, 0.2f, 1};
  return {0.3f, 0.85f, 0.35f, 1};
}

void SensorPanel::onEnable() {
  on_ = readInt(prefs(), keys::AidSensors) != 0;
  if (diagram) diagram->setActive(on_);
  untilBeep_ = 0;
  beeps_ = 0;
  steady_ = false;
}

void SensorPanel::onDisable() {
  if (beep) {
    beep->loop = false;
    beep->stop();
  }
  steady_ = false;
}

void SensorPanel::update() {
  // The settings screen may switch the aid while the panel is up.
  const bool on = aidSensors_.read(prefs(), keys::AidSensors) != 0;
  if (on != on_) {
    on_ = on;
    if (diagram) diagram->setActive(on_);
    // Switching the aid off must also silence a looping tone, since update() returns just below.
    if (!on_) onDisable();
  }
  if (!on_ || !sensors || !sensors->gameObject().activeInHierarchy()) return;
  float nearest = ParkingSensors::kNothing;
  for (int i = 0; i < ParkingSensors::kSectors; ++i) {
    const float d = sensors->distance(i);
    nearest = std::min(nearest, d);
    if (engine::Image* seg = segments[static_cast<size_t>(i)]) seg->color = colourFor(d);
  }
  if (!beep) return;
  const float interval = beepInterval(nearest);
  if (interval == 0) {
    if (!steady_) {
      steady_ = true;
      beep->loop = true;
      beep->play();
      ++beeps_;
    }
    return;
  }
  if (steady_) {
    steady_ = false;
    beep->loop = false;
    beep->stop();
  }
  if (interval < 0) {
    // With no wait left over, the first beep sounds as soon as something comes within range.
    untilBeep_ = 0;
    return;
  }
  untilBeep_ -= time().deltaTime();
  if (untilBeep_ <= 0) {
    beep->play();
    ++beeps_;
    untilBeep_ = interval;
  }
}

}  // namespace level
