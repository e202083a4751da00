#pragma once

// The base class of the program's components and the event that names its sender.

#include <functional>

namespace velnor {

enum TKespAboutInfo { KespAbout };

// Common base of the program's components. A component belongs to the object that
// creates it (a member or a unique_ptr there) and goes with it; it is never copied.
class TKespComponent {
 public:
  TKespComponent() = default;
  virtual ~TKespComponent() = default;
  TKespComponent(const TKespComponent&) = delete;
  TKespComponent& operator=(const TKespComponent&) = delete;

  // Information only; setting it changes nothing.
  TKespAboutInfo AboutKesp() const { return KespAbout; }
  void SetAboutKesp(TKespAboutInfo) {}
};

// An event that only tells which component fired it.
using TNotifyEvent = std::function<void(TKespComponent& sender)>;

}  // namespace velnor
