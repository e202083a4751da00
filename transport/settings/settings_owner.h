#pragma once

#include <string>

namespace velnor {

class TDFeSSL;

// What the settings ask of the component they configure.
class SettingsOwner {
 public:
  // The component's facade; none while the component is still being made.
  virtual TDFeSSL* SSLIfCreated() const = 0;
  // The model's name in the folders of saved documents ("NFe", "NFCe").
  virtual std::string GetNomeModeloDFe() const = 0;

 protected:
  ~SettingsOwner() = default;
};

}  // namespace velnor
