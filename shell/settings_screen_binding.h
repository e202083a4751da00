#pragma once

// How each control of the settings screen shows a loaded value (Configura)
// and takes it back for OK: the screen column of shell/settings.def names one
// of these with its field.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_file.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/settings_screen_controller.h"

namespace velnor::screen_binding {

struct Context {
  RunContext& run;
  SettingsScreenController& screen;
};

using Handler = void (SettingsScreenController::*)();

// The position of `value` among `values`, else `otherwise`.
inline int PositionOf(std::string_view value, std::span<const std::string_view> values, int otherwise) {
  const auto found = std::find(values.begin(), values.end(), value);
  return found == values.end() ? otherwise : static_cast<int>(found - values.begin());
}

// An edit, a picker, a combo box or a radio group kept as loaded.
struct Text {
  void Show(Context, std::string& field, const std::string& value) const { field = value; }
  std::string Take(Context, std::string& field) const { return field; }
};

// The same, whose change runs its handler as a click would.
struct TextClick : Text {
  Handler handler;
  void Show(Context x, std::string& field, const std::string& value) const {
    if (field == value) return;
    field = value;
    (x.screen.*handler)();
  }
};

// The default certificate, stored empty when the default is not used.
struct DefaultCertificate : Text {
  std::string Take(Context x, std::string& field) const {
    if (x.screen.Fields.EdUtilizaCertPadrao == "N") field.clear();
    return field;
  }
};

// A folder stored with one final "/" (the control shows it so).
struct FinalSlash : Text {
  std::string Take(Context, std::string& field) const {
    if (!field.empty() && field.back() != '/') field += '/';
    return field;
  }
};

// A radio group of values; one outside them selects the first.
struct Choice {
  std::span<const std::string_view> values;
  void Show(Context, std::string& field, const std::string& value) const {
    field = values[static_cast<std::size_t>(PositionOf(value, values, 0))];
  }
  std::string Take(Context, std::string& field) const { return field; }
};

// A number shown as its text and stored as typed.
struct NumberText {
  void Show(Context, std::string& field, int value) const { field = std::to_string(value); }
  std::string Take(Context, std::string& field) const { return field; }
};

struct Spin {
  SpinRange range;
  void Show(Context, int& field, int value) const { field = ClampToRange(value, range); }
  std::string Take(Context, int& field) const { return std::to_string(field); }
};

struct Check {
  void Show(Context, bool& field, bool value) const { field = value; }
  std::string Take(Context, bool& field) const { return field ? "1" : "0"; }
};

struct CheckClick : Check {
  Handler handler;
  void Show(Context x, bool& field, bool value) const {
    if (field == value) return;
    field = value;
    (x.screen.*handler)();
  }
};

// The memo of the mail body: a numbered key per line.
struct Memo {
  void Show(Context, std::vector<std::string>& field, const std::vector<std::string>& value) const { field = value; }
  std::vector<std::string> Take(Context, std::vector<std::string>& field) const { return field; }
};

// The memo's line count, which Memo shows.
struct MemoCount {
  void Show(Context, std::vector<std::string>&, int) const {}
  std::string Take(Context, std::vector<std::string>& field) const { return std::to_string(field.size()); }
};

// A radio group whose items stand for `values`; one outside them selects the
// last item, no item stores the first value.
struct Items {
  std::span<const std::string_view> values;
  void Show(Context, int& field, const std::string& value) const {
    field = PositionOf(value, values, static_cast<int>(values.size()) - 1);
  }
  std::string Take(Context, int& field) const {
    const bool inRange = field >= 0 && static_cast<std::size_t>(field) < values.size();
    return std::string(values[inRange ? static_cast<std::size_t>(field) : 0]);
  }
};

// The environment's radio group: production only for the first value; a
// change runs its click, which keeps the run's environment, stored by OK.
struct Environment {
  std::span<const std::string_view> values;
  void Show(Context x, int& field, int value) const {
    const int item = PositionOf(std::to_string(value), values, static_cast<int>(values.size()) - 1);
    if (field == item) return;
    field = item;
    x.screen.RdgAmbienteClick();
  }
  std::string Take(Context x, int&) const { return x.run.mVersao; }
};

// A list whose position is stored; a value outside it selects none (-1).
struct ListPosition {
  std::span<const std::string_view> values;
  void Show(Context, int& field, int value) const {
    field = value >= 0 && static_cast<std::size_t>(value) < values.size() ? value : -1;
  }
  std::string Take(Context, int& field) const { return std::to_string(field); }
};

// "Sim" (0) / "Não" (1) over the log switch, which takes effect at once.
struct LogSwitch {
  void Show(Context x, int& field, bool value) const {
    x.run.SetLogEnabled(value);
    field = value ? 0 : 1;
  }
  std::string Take(Context x, int& field) const {
    x.run.SetLogEnabled(field == 0);
    return x.run.LogEnabled() ? "1" : "0";
  }
};

// A key the screen does not show, and the value of a key the model does not
// load, which no control takes.
struct NoControl {};
struct NoValue {};

template <class Control, class Field, class Value>
void Show(Context x, const Control& control, Field&& field, const Value& value) {
  if constexpr (!std::is_same_v<Control, NoControl>) control.Show(x, field, value);
}

// OK's write of one key: a text, or numbered lines.
template <class Key, class Control, class Field>
void Write(Context x, IniFile& ini, const Key& key, const Control& control, Field&& field) {
  if constexpr (std::is_same_v<Control, NoControl>) {
    return;
  } else if constexpr (std::is_same_v<decltype(control.Take(x, field)), std::vector<std::string>>) {
    const std::vector<std::string> lines = control.Take(x, field);
    for (std::size_t i = 0; i < lines.size(); ++i) WriteNumbered(ini, key, i, lines[i]);
  } else {
    WriteString(ini, key, control.Take(x, field));
  }
}

}  // namespace velnor::screen_binding

// The screen column of shell/settings.def as a control and its field, where
// `s` names the SettingsScreenFields.
#define VELNOR_BIND_Text(field) screen_binding::Text{}, s.field
#define VELNOR_BIND_TextClick(field, handler) \
  screen_binding::TextClick{{}, &SettingsScreenController::handler}, s.field
#define VELNOR_BIND_DefaultCertificate(field) screen_binding::DefaultCertificate{}, s.field
#define VELNOR_BIND_FinalSlash(field) screen_binding::FinalSlash{}, s.field
#define VELNOR_BIND_Choice(field, values) screen_binding::Choice{values}, s.field
#define VELNOR_BIND_NumberText(field) screen_binding::NumberText{}, s.field
#define VELNOR_BIND_Spin(field, range) screen_binding::Spin{range}, s.field
#define VELNOR_BIND_Check(field) screen_binding::Check{}, s.field
#define VELNOR_BIND_CheckClick(field, handler) \
  screen_binding::CheckClick{{}, &SettingsScreenController::handler}, s.field
#define VELNOR_BIND_Memo(field) screen_binding::Memo{}, s.field
#define VELNOR_BIND_MemoCount(field) screen_binding::MemoCount{}, s.field
#define VELNOR_BIND_Items(field, values) screen_binding::Items{values}, s.field
#define VELNOR_BIND_Environment(field, values) screen_binding::Environment{values}, s.field
#define VELNOR_BIND_ListPosition(field, values) screen_binding::ListPosition{values}, s.field
#define VELNOR_BIND_LogSwitch(field) screen_binding::LogSwitch{}, s.field
#define VELNOR_BIND_None(why) screen_binding::NoControl{}, nullptr
