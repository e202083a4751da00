#pragma once

// What the settings screen's controls allow: the spin edits' limits and the
// values of the choices whose items stand for fixed texts.

#include <string_view>

namespace velnor {

// Limits of the spin edits; each starts at its key's default (settings.def).
struct SpinRange {
  int minimum;
  int maximum;
};
inline constexpr SpinRange kCasasDecVlUnitRange{2, 10};
inline constexpr SpinRange kCasasDecQdteRange{2, 4};
inline constexpr SpinRange kTimeOutRange{1000, 60000};
inline constexpr SpinRange kTentativasRange{1, 50};
inline constexpr SpinRange kIntervaloTentativasRange{1000, 60000};
inline constexpr SpinRange kAguardaConsRetRange{0, 15000};

// The texts stored for each item, in the items' order.
inline constexpr std::string_view kMostraErrosValues[] = {"T", "A"};
inline constexpr std::string_view kAmbienteValues[] = {"1", "2"};
inline constexpr std::string_view kVersaoLeiauteValues[] = {"3.10", "4.00"};
inline constexpr std::string_view kTagsRejeicao938Values[] = {"0", "1", "2", "3"};

}  // namespace velnor
