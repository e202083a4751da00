#pragma once

// The 27 federative units with their IBGE codes. "EX" (abroad) is not one.

#include <array>
#include <string>
#include <string_view>

namespace velnor {

struct UFRow {
  std::string_view acronym;
  int code;
};
inline constexpr auto kUFTable = std::to_array<UFRow>({
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
});

// Case counts: "sp" is not found. -1 when not found.
int UFAcronymToCode(std::string_view acronym);
// The empty text when not found.
std::string UFCodeToAcronym(int code);

}  // namespace velnor
