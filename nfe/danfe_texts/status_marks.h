#pragma once

// The marks of a note's status, environment and emission the DANFE and DANFCe
// forms print: cancelled, denied, not sent, homologation, contingency, and the
// captions that change with them.

#include <string>

namespace velnor {

class TNFe;

namespace danfe {

// The NF-e DANFE's, on every layout; the A4 DANFCe's cancelled note too.
inline constexpr const char* kCancelledMark = "NF-e CANCELADA";
inline constexpr const char* kDeniedMark = "NF-e DENEGADA";
// The portrait's and the landscape's.
inline constexpr const char* kHomologationMark = "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL";
inline constexpr const char* kNotSentMark = "NF-E NÃO ENVIADA PARA SEFAZ";
inline constexpr const char* kNotProtocolledMark = "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL";
inline constexpr const char* kContingencyNotice = "DANFE em Contingência - Impresso em decorrência de problemas técnicos";
// The caption of the protocol's cell, and of the protocol in the additional data.
inline constexpr const char* kAuthorisationProtocolCaption = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
// The simplified DANFE's, as its design words them.
inline constexpr const char* kSimplifiedHomologationMark = "HOMOLOGAÇÂO - SEM VALOR FISCAL";
inline constexpr const char* kSimplifiedContingencyMark =
    "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos";
inline constexpr const char* kSimplifiedContingencyEmission = "CONTINGENCIA FS-DA";
// The simplified DANFE's caption of the protocol by the note's status: of the
// authorisation, the cancellation or the denial; empty for another status.
std::string SimplifiedProtocolCaption(int cStat);

// The DANFCe's, on the roll and the A4 page.
inline constexpr const char* kNFCeNotSentMark = "NFC-E NÃO ENVIADA PARA SEFAZ";
inline constexpr const char* kNFCeCancelledMark = "NFC-e CANCELADA";
inline constexpr const char* kNFCeHomologationMark = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
inline constexpr const char* kNFCeContingencyMark = "EMITIDA EM CONTINGÊNCIA";
// The A4 page's: homologation (with its contingency), else contingency.
std::string NFCePageStatusLine(const TNFe& nfe);
// The cancellation receipt's: homologation, else contingency.
std::string CancellationStatusLine(const TNFe& nfe);
// The sale receipt's homologation lines ("\r" between them), in homologation.
std::string RollHomologationLines(const TNFe& nfe);
// The sale receipt's lines of a note in contingency with no protocol yet.
std::string RollPendingContingencyLines(const TNFe& nfe);
// The sale receipt's notice: both of the above, one after the other.
std::string RollNotice(const TNFe& nfe);

}  // namespace danfe
}  // namespace velnor
