#pragma once

// Schemas of the documents the distribution service delivers.

#include <array>
#include <cstdint>
#include <string_view>

namespace velnor {

enum TSchemaDFe : std::uint8_t {
  schresNFe,
  schresEvento,
  schprocNFe,
  schprocEventoNFe,
  schresCTe,
  schprocCTe,
  schprocCTeOS,
  schprocEventoCTe,
  schresMDFe,
  schprocMDFe,
  schprocEventoMDFe,
  schresBPe,
  schprocBPe,
  schprocEventoBPe,
  schprocGTVe,
};

struct SchemaDFeName {
  TSchemaDFe value;
  std::string_view name;
};
inline constexpr auto kTSchemaDFeNames = std::to_array<SchemaDFeName>({
    {schresNFe, "schresNFe"},
    {schresEvento, "schresEvento"},
    {schprocNFe, "schprocNFe"},
    {schprocEventoNFe, "schprocEventoNFe"},
    {schresCTe, "schresCTe"},
    {schprocCTe, "schprocCTe"},
    {schprocCTeOS, "schprocCTeOS"},
    {schprocEventoCTe, "schprocEventoCTe"},
    {schresMDFe, "schresMDFe"},
    {schprocMDFe, "schprocMDFe"},
    {schprocEventoMDFe, "schprocEventoMDFe"},
    {schresBPe, "schresBPe"},
    {schprocBPe, "schprocBPe"},
    {schprocEventoBPe, "schprocEventoBPe"},
    {schprocGTVe, "schprocGTVe"},
});

// The schema attribute of a delivered document ("resNFe_v1.01.xsd"): the text
// before the first "_", with "sch" put in front unless it begins with exactly
// "sch", names the value (ASCII letter case ignored). Raises EKespException
// when no value has that name.
TSchemaDFe StrToTSchemaDFe(std::string_view schema);

}  // namespace velnor
