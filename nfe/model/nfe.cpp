/*
 * Presets the country of issuer and recipient in a new note and copies whole notes. The
 * constructor touches only those two addresses. Assign then replaces the presets with whatever the
 * source holds.
 */
#include "nfe/model/nfe.h"

namespace velnor {
namespace {

constexpr std::int32_t kBrazilCountryCode = 1058;
constexpr const char* kBrazilCountryName = "BRASIL";

}  // namespace

TNFe::TNFe() {
  Emit.EnderEmit.cPais = kBrazilCountryCode;
  Emit.EnderEmit.xPais = kBrazilCountryName;
  Dest.EnderDest.cPais = kBrazilCountryCode;
  Dest.EnderDest.xPais = kBrazilCountryName;
}

// Copies group by group, so a member added to TNFe needs its own line here: without it the copy
// keeps its old value while operator== still compares it.
void TNFe::Assign(const TNFe& source) {
  if (&source == this) return;
  infNFe.Assign(source.infNFe);
  Ide.Assign(source.Ide);
  Emit.Assign(source.Emit);
  Avulsa.Assign(source.Avulsa);
  Dest.Assign(source.Dest);
  Retirada.Assign(source.Retirada);
  Entrega.Assign(source.Entrega);
  autXML.Assign(source.autXML);
  Det.Assign(source.Det);
  Total.Assign(source.Total);
  Transp.Assign(source.Transp);
  Cobr.Assign(source.Cobr);
  pag.Assign(source.pag);
  infIntermed.Assign(source.infIntermed);
  InfAdic.Assign(source.InfAdic);
  exporta.Assign(source.exporta);
  compra.Assign(source.compra);
  cana.Assign(source.cana);
  infNFeSupl.Assign(source.infNFeSupl);
  signature.Assign(source.signature);
  procNFe.Assign(source.procNFe);
  infRespTec.Assign(source.infRespTec);
}

}  // namespace velnor
