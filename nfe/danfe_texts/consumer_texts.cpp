#include "nfe/danfe_texts/consumer_texts.h"

#include "fiscal/validators/document_formatters.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/nfe.h"
#include "platform/datetime.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor::danfce {

std::string TextoChaveAcesso(const TNFe& ANFe) { return FormatAccessKey(KeepDigitsOnly(ANFe.infNFe.ID)); }

std::string EnderecoConsumidor(const TDest& ADest) {
  const TenderDest& e = ADest.EnderDest;
  std::string out;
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
  return text::CharCount(text::Trim(ADest.CNPJCPF)) <= 11 ? cpf + FormatCPF(ADest.CNPJCPF)
                                                          : cnpj + FormatCNPJ(ADest.CNPJCPF);
}

}  // namespace

std::string IdentificacaoConsumidorVenda(const TDest& ADest) {
  if (SemIdentificacao(ADest)) return "CONSUMIDOR NÃO IDENTIFICADO";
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
  return DocumentoFormatado(ADest, "CNPJ/CPF/ID Estrangeiro -", "CNPJ/CPF/ID Estrangeiro -") + "\r " + ADest.xNome;
}

std::string QuebrarNoPontoEVirgula(const std::string& texto) { return text::ReplaceAll(texto, ";", "\r"); }

std::string DataHora(double dateTime) { return DateTimeToStr(dateTime); }

}  // namespace velnor::danfce
