/*
 * Chooses the wording for a note's status, environment and emission type from the note's own
 * fields, giving an empty string when no mark applies. The page and cancellation lines each give a
 * single text, while the roll's notice joins two independent ones. A tpEmis other than teNormal
 * counts as contingency throughout.
 */
#include "nfe/danfe_texts/status_marks.h"

#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe.h"

namespace velnor::danfe {

std::string SimplifiedProtocolCaption(int cStat) {
  if (cStat == kUseAuthorised) return "Protocolo de Autorização";
  if (kCancellationHomologated.Holds(cStat)) return "Protocolo de Homologação de Cancelamento";
  if (cStat == kUseDenied) return "Protocolo de Denegação de Uso";
  return "";
}

std::string NFCePageStatusLine(const TNFe& nfe) {
  const bool contingency = nfe.Ide.tpEmis != teNormal;
  if (nfe.Ide.tpAmb == taHomologacao)
    return contingency ? "EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL"
                       : kNFCeHomologationMark;
  return contingency ? kNFCeContingencyMark : "";
}

std::string CancellationStatusLine(const TNFe& nfe) {
  // Homologation is tested first and hides the contingency, unlike the A4 page's line, which has a
  // wording for both together.
  if (nfe.Ide.tpAmb == taHomologacao) return kNFCeHomologationMark;
  return nfe.Ide.tpEmis != teNormal ? kNFCeContingencyMark : "";
}

std::string RollHomologationLines(const TNFe& nfe) {
  return nfe.Ide.tpAmb == taHomologacao ? "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL" : "";
}

std::string RollPendingContingencyLines(const TNFe& nfe) {
  // The line goes away once the note has a protocol number, even though its tpEmis still tells of
  // contingency.
  return nfe.Ide.tpEmis != teNormal && nfe.procNFe.nProt.empty() ? "EMITIDA EM CONTINGÊNCIA\rPendente de Autorização"
                                                                 : "";
}

std::string RollNotice(const TNFe& nfe) {
  const std::string homologation = RollHomologationLines(nfe);
  const std::string contingency = RollPendingContingencyLines(nfe);
  // The separator is added only when both texts are there, so a single one prints without an empty
  // line before or after it.
  return homologation.empty() || contingency.empty() ? homologation + contingency
                                                     : homologation + "\r" + contingency;
}

}  // namespace velnor::danfe
