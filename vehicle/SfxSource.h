#pragma once
// The car's sound-effects switch. The collision watcher on the car's object answers it; the car
// finds it as the component on its own object implementing this interface.
namespace vehicle {
struct SfxSource {
  virtual ~SfxSource() = default;
  virtual bool getSFX() = 0;
};
}  // namespace vehicle
