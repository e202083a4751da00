#pragma once

// The DANFCe's texts of the consumer, the access key and its consultation, the
// number and series, the protocol, the fiscal message, observations and dates.

#include <string>

namespace velnor {

class TNFe;
class TDest;
class TDetCollectionItem;
class TIde;
class TProcNFe;

namespace danfce {

// The 44 digits in groups of four.
std::string TextoChaveAcesso(const TNFe& ANFe);
// Street, number, complement, district and city of the consumer, trimmed and
// joined by single blanks.
std::string EnderecoConsumidor(const TDest& ADest);
// The consumer's identification on the sale receipt: "CONSUMIDOR NÃO
// IDENTIFICADO", or the foreign id, CPF or CNPJ after "CONSUMIDOR ".
std::string IdentificacaoConsumidorVenda(const TDest& ADest);
// The same on the cancellation receipt, with the name: on the same line after
// a foreign id, else on a second line after one blank.
std::string IdentificacaoConsumidorCancelamento(const TDest& ADest);
// The same on the A4 page, after "CNPJ/CPF/ID Estrangeiro -".
std::string IdentificacaoConsumidorA4(const TDest& ADest);
// "Protocolo de Autorização: " and the protocol; then, when `comDataHora`, a
// blank and its receipt time when there is one.
std::string ProtocoloAutorizacao(const TProcNFe& prot, bool comDataHora);
// "Data de Autorização " and the receipt time.
std::string DataAutorizacao(const TProcNFe& prot);
// The A4 page's stub: "Nº 1.234" and " Série 001".
std::string NumeroCanhotoA4(const TIde& ide);
std::string SerieCanhotoA4(const TIde& ide);
// The A4 page's "Número 1.234 Série 001 Emissão dd/mm/yyyy hh:nn:ss".
std::string NumeroSerieEmissaoA4(const TIde& ide);
// The sale receipt's number of 9 digits, series of 3 and emission, then the
// copy's "Via" when the note has no protocol; `lateral`, beside the QR code,
// on lines of their own.
std::string NumeroSerieVenda(const TNFe& nfe, bool lateral, bool viaConsumidor);
// The cancellation receipt's "Número 000001234 - Série 001".
std::string NumeroSerieCancelamento(const TIde& ide);
// The cancellation receipt's emission and its copy's "Via".
std::string EmissaoViaCancelamento(const TIde& ide, bool viaConsumidor);
// The caption of the consultation's address.
inline constexpr const char* kConsultePelaChave = "Consulte pela Chave de Acesso em";
// The caption, a blank and the consultation's address.
std::string ConsultePelaChave(const std::string& url);
// The sale receipt's fiscal message: "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO" and
// "SEM VALOR FISCAL" in homologation, and the note's xMsg, each on a line ("\r").
std::string MensagemFiscalVenda(const TNFe& nfe);
// The A4 page's observations: "campo: texto" of each taxpayer's observation
// when they are printed, each with "\r" after it, then infCpl; each ";" of a
// text made a line break, the end's blanks and breaks off.
std::string ObservacoesA4(const TNFe& nfe, bool imprimeInfContr);
// The sale receipt's observations: "campo: texto" of each taxpayer's
// observation when they are printed and infCpl when present, one a line
// ("\n"); each ";" made a line break.
std::string ObservacoesVenda(const TNFe& nfe, bool imprimeInfContr);
// The A4 page's item: xProd and, when there is one, " - " and the infAdProd
// with its ";" made line breaks.
std::string DescricaoItemA4(const TDetCollectionItem& det);
// Every ";" made a line break.
std::string QuebrarNoPontoEVirgula(const std::string& texto);
// The process's date and time text of a value.
std::string DataHora(double dateTime);

}  // namespace danfce
}  // namespace velnor
