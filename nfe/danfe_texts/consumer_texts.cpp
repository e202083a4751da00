/*
 * Composes the texts of the consumer DANFE for its sale receipt, cancellation receipt and A4 page.
 * The three identification functions share the same choice, no identification, then foreign id,
 * then CPF or CNPJ, and differ in captions and in whether the name follows. Free texts pass
 * through QuebrarNoPontoEVirgula, which makes ";" a "\r", and times pass through DataHora except
 * on the A4 emission line, which fixes its own format. Each function only reads the note and
 * returns a new string.
 */
#include "nfe/danfe_texts/consumer_texts.h"

#include "fiscal/validators/document_formatters.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/nfe.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/time/datetime.h"

namespace velnor::danfce {

// The note's ID carries the prefix "NFe" before the key, so the digits are taken out before they
// are grouped.
std::string TextoChaveAcesso(const TNFe& ANFe) { return FormatAccessKey(KeepDigitsOnly(ANFe.infNFe.ID)); }

std::string EnderecoConsumidor(const TDest& ADest) {
  const TenderDest& e = ADest.EnderDest;
  std::string out;
  // The order of this list is the printed order. Blank parts are skipped before the separator is
  // added, so a missing complement leaves no double blank: "Rua A", "10", "", "Centro" gives "Rua
  // A 10 Centro".
  for (const std::string* part : {&e.xLgr, &e.nro, &e.xCpl, &e.xBairro, &e.xMun}) {
    const std::string p = text::Trim(*part);
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

namespace {

bool SemIdentificacao(const TDest& ADest) { return ADest.idEstrangeiro.empty() && ADest.CNPJCPF.empty(); }

// The formatted CPF for up to 11 characters, else the formatted CNPJ.
std::string DocumentoFormatado(const TDest& ADest, const char* cpf, const char* cnpj) {
  // A CPF has 11 digits and a CNPJ 14, so the trimmed length decides. The callers first rule out
  // an empty document, which would otherwise count as a CPF.
  return text::CharCount(text::Trim(ADest.CNPJCPF)) <= 11 ? cpf + FormatCPF(ADest.CNPJCPF)
                                                          : cnpj + FormatCNPJ(ADest.CNPJCPF);
}

}  // namespace

std::string IdentificacaoConsumidorVenda(const TDest& ADest) {
  if (SemIdentificacao(ADest)) return "CONSUMIDOR NÃO IDENTIFICADO";
  // Tested before the document, so a foreign id wins when both are filled in.
  if (!ADest.idEstrangeiro.empty()) return "CONSUMIDOR Id. Estrangeiro: " + ADest.idEstrangeiro;
  return DocumentoFormatado(ADest, "CONSUMIDOR CPF: ", "CONSUMIDOR CNPJ: ");
}

std::string IdentificacaoConsumidorCancelamento(const TDest& ADest) {
  if (SemIdentificacao(ADest)) return "CONSUMIDOR NÃO IDENTIFICADO";
  if (!ADest.idEstrangeiro.empty())
    return "CONSUMIDOR ID Estrangeiro: " + ADest.idEstrangeiro + " " + ADest.xNome;
  return DocumentoFormatado(ADest, "CONSUMIDOR CPF: ", "CONSUMIDOR CNPJ: ") + "\r " + ADest.xNome;
}

std::string IdentificacaoConsumidorA4(const TDest& ADest) {
  if (SemIdentificacao(ADest)) return "CONSUMIDOR NÃO IDENTIFICADO";
  if (!ADest.idEstrangeiro.empty()) return "CNPJ/CPF/ID Estrangeiro -" + ADest.idEstrangeiro + " " + ADest.xNome;
  // Both captions are the same because this one already names every kind; the length still decides
  // how the number is formatted.
  return DocumentoFormatado(ADest, "CNPJ/CPF/ID Estrangeiro -", "CNPJ/CPF/ID Estrangeiro -") + "\r " + ADest.xNome;
}

std::string ProtocoloAutorizacao(const TProcNFe& prot, bool comDataHora) {
  std::string out = "Protocolo de Autorização: " + prot.nProt;
  // The blank is added even when there is no receipt time, so the text then ends in it.
  if (comDataHora) out += " " + (prot.dhRecbto != 0 ? DataHora(prot.dhRecbto) : "");
  return out;
}

std::string DataAutorizacao(const TProcNFe& prot) { return "Data de Autorização " + DataHora(prot.dhRecbto); }

std::string ConsultePelaChave(const std::string& url) { return std::string(kConsultePelaChave) + " " + url; }

std::string MensagemFiscalVenda(const TNFe& nfe) {
  std::string texto = danfe::RollHomologationLines(nfe);
  // The break goes in only after homologation lines, so in production the message does not start
  // with an empty line.
  if (!nfe.procNFe.xMsg.empty()) texto += (texto.empty() ? "" : "\r") + nfe.procNFe.xMsg;
  return texto;
}

std::string NumeroCanhotoA4(const TIde& ide) { return "Nº " + FormatFloat(",0", ide.nNF); }

// The leading blank lets NumeroSerieEmissaoA4 append this text directly to the number.
std::string SerieCanhotoA4(const TIde& ide) { return " Série " + FormatFloat("000", ide.serie); }

std::string NumeroSerieEmissaoA4(const TIde& ide) {
  return "Número " + FormatFloat(",0", ide.nNF) + SerieCanhotoA4(ide) + " Emissão " +
         FormatDateTime("dd/mm/yyyy hh:nn:ss", ide.dEmi);
}

std::string NumeroSerieVenda(const TNFe& nfe, bool lateral, bool viaConsumidor) {
  // Starts with its own blank because the single-line form appends it straight after the emission
  // time; with a protocol it is empty.
  const std::string via =
      nfe.procNFe.nProt.empty() ? std::string(" Via ") + (viaConsumidor ? "Consumidor" : "Empresa") : "";
  const std::string numero = IntToZeroPaddedStr(nfe.Ide.nNF, 9);
  const std::string serie = IntToZeroPaddedStr(nfe.Ide.serie, 3);
  const std::string emissao = DataHora(nfe.Ide.dEmi);
  // The break before the copy's text is written even when that text is empty. Number 1234 of
  // series 1 prints as 000001234 and 001 in both forms.
  if (lateral) return "NFC-e nº " + numero + " \rSérie " + serie + " \r" + emissao + "\r" + via;
  return "NFC-e nº " + numero + " Série " + serie + " " + emissao + via;
}

std::string NumeroSerieCancelamento(const TIde& ide) {
  return "Número " + IntToZeroPaddedStr(ide.nNF, 9) + " - Série " + IntToZeroPaddedStr(ide.serie, 3);
}

std::string EmissaoViaCancelamento(const TIde& ide, bool viaConsumidor) {
  return "Emissão " + DataHora(ide.dEmi) + " - Via " + (viaConsumidor ? "Consumidor" : "Estabelecimento");
}

std::string ObservacoesA4(const TNFe& nfe, bool imprimeInfContr) {
  std::string texto;
  if (imprimeInfContr)
    for (const auto* obs : nfe.InfAdic.obsCont)
      texto += obs->xCampo + ": " + QuebrarNoPontoEVirgula(obs->xTexto) + "\r";
  // The break is added even when infCpl is empty; the trim below removes it, along with the one
  // left by the last observation.
  texto += QuebrarNoPontoEVirgula(nfe.InfAdic.infCpl) + "\r";
  return text::TrimRight(texto);
}

std::string ObservacoesVenda(const TNFe& nfe, bool imprimeInfContr) {
  std::string observacoes;
  // Puts the break before every line but the first, so the text neither starts nor ends with one.
  // It captures the result by reference and must not outlive this call.
  auto linha = [&observacoes](const std::string& texto) {
    if (!observacoes.empty()) observacoes += "\n";
    observacoes += QuebrarNoPontoEVirgula(texto);
  };
  if (imprimeInfContr)
    for (const auto* obs : nfe.InfAdic.obsCont) linha(obs->xCampo + ": " + obs->xTexto);
  // The test is needed because an empty infCpl would otherwise add an empty line after the
  // observations.
  if (!nfe.InfAdic.infCpl.empty()) linha(nfe.InfAdic.infCpl);
  return observacoes;
}

std::string DescricaoItemA4(const TDetCollectionItem& det) {
  // Only infAdProd is split into lines; a ";" in the product's name is printed as it is.
  return det.infAdProd.empty() ? det.Prod.xProd : det.Prod.xProd + " - " + QuebrarNoPontoEVirgula(det.infAdProd);
}

// Replaces the character alone, so a blank after it opens the next line: "a; b" becomes "a", a
// break and " b".
std::string QuebrarNoPontoEVirgula(const std::string& texto) { return text::ReplaceAll(texto, ";", "\r"); }

std::string DataHora(double dateTime) { return DateTimeToStr(dateTime); }

}  // namespace velnor::danfce
