#pragma once

// Non-owning links between components: an object that others link to tells
// them when it goes, so that no link outlives its object.

#include <algorithm>
#include <vector>

namespace velnor {

class TKespLinkable;

// Receives the news that a linked object is being destroyed.
class FreeNotificationSink {
 public:
  virtual void Notification(TKespLinkable& going) = 0;

 protected:
  ~FreeNotificationSink() = default;
};

// An object that other components may link to without owning it.
class TKespLinkable {
 public:
  TKespLinkable() = default;
  TKespLinkable(const TKespLinkable&) = delete;
  TKespLinkable& operator=(const TKespLinkable&) = delete;
  virtual ~TKespLinkable() {
    // A sink may remove itself while being told; work on a copy.
    const auto sinks = sinks_;
    sinks_.clear();
    for (FreeNotificationSink* sink : sinks) sink->Notification(*this);
  }

  // The sink is told once when this object goes; asking twice registers once.
  void FreeNotification(FreeNotificationSink& sink) {
    if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) sinks_.push_back(&sink);
  }
  void RemoveFreeNotification(FreeNotificationSink& sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
  }

 private:
  std::vector<FreeNotificationSink*> sinks_;
};

}  // namespace velnor
