/*
 * Takes a document number through normalising, the rule of its type and the reporting of a
 * failure. Validar clears the message, rebuilds the normalised text and lets ApplyRule run one
 * rule, which signals failure only by leaving text in msgErro_; an empty message means valid. The
 * Validate functions at the end go through ValidateDocument, which builds a new validator with
 * exceptions off, so no state passes from one call to the next.
 */
#include "fiscal/validators/kesp_validador.h"

#include <array>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/validators/document_formatters.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// Label of each document type, in the enumeration's order, for the empty-document message.
constexpr std::array<std::string_view, 17> kTypeLabels{
    "CPF",
    "CNPJ",
    "UF",
    "Inscrição Estadual",
    "Número de Cheque",
    "PIS",
    "CEP",
    "Número de Cartão",
    "SUFRAMA",
    "GTIN",
    "Renavam",
    "E-Mail",
    "Carteira Nacional de Habilitação",
    "Prefixo do Código GTIN",
    "CAEPF",
    "Placa",
    "Número Cartão Nacional do SUS",
};
// The labels are indexed by the enumerator's value and their count is tied to docCNS, so docCNS
// must stay the last type for this check to cover the whole enumeration. The order of the labels
// is not checked.
static_assert(kTypeLabels.size() == static_cast<std::size_t>(TKespValTipoDocto::docCNS) + 1);

}  // namespace

void TKespValidador::SetDocumento(std::string_view value) {
  // Setting the same text again keeps the message and digit of the last validation.
  if (value == documento_) return;
  documento_ = value;
  msgErro_ = "Função Validar não foi chamada";
  digitoCalculado_.clear();
  // This uses the type and ignored characters set at this moment; both are public fields that may
  // change later, so Validar normalises again.
  doctoValidado_ = Normalized();
}

std::string TKespValidador::MsgErro() const { return PassTextThrough(msgErro_); }

std::string TKespValidador::Normalized() const {
  // An e-mail keeps its case and its dots and hyphens, which the default IgnorarChar would remove.
  if (TipoDocto == TKespValTipoDocto::docEmail) return text::Trim(documento_);
  const std::u32string ignored = text::DecodeUtf8Lenient(IgnorarChar);
  std::string kept;
  std::size_t pos = 0;
  while (pos < documento_.size()) {
    const char32_t c = text::NextChar(documento_, pos);
    if (ignored.find(c) == std::u32string::npos) text::AppendUtf8(kept, text::UpperChar(c));
  }
  // Trimming comes last because removing characters can expose blanks at the ends: "- 12" becomes
  // "12".
  return text::Trim(kept);
}

bool TKespValidador::Validar() {
  msgErro_.clear();
  doctoValidado_ = Normalized();
  digitoCalculado_.clear();

  if (doctoValidado_.empty()) {
    // An allowed empty document returns before any rule runs, and a refused one already has its
    // message and skips ApplyRule. The rules can therefore rely on at least one character when
    // they call front() or subtract 1 from the size.
    if (PermiteVazio) return true;
    msgErro_ = std::string(kTypeLabels[static_cast<std::size_t>(TipoDocto)]) +
               " não pode ser vazio.";
  }
  if (msgErro_.empty()) ApplyRule();
  if (msgErro_.empty()) return true;

  // The callback runs before the throw, so it is told of the failure even when RaiseExcept is set.
  if (OnMsgErro) OnMsgErro(MsgErro());
  if (RaiseExcept) throw EKespException(MsgErro());
  return false;
}

void TKespValidador::ApplyRule() {
  using enum TKespValTipoDocto;
  switch (TipoDocto) {
    case docCPF: return ValidarCPF();
    case docCNPJ: return ValidarCNPJ();
    case docUF: return ValidarUF();
    case docInscEst: return ValidarInscEst();
    case docNumCheque: return ValidarCheque();
    case docPIS: return ValidarPIS();
    case docCEP: return ValidarCEP();
    case docCartaoCredito: return ValidarCartao();
    case docSuframa: return ValidarSuframa();
    case docGTIN: return ValidarGTIN();
    case docRenavam: return ValidarRenavam();
    case docEmail: return ValidarEmail();
    case docCNH: return ValidarCNH();
    case docPrefixoGTIN: return ValidarPrefixoGTIN();
    case docCAEPF: return ValidarCAEPF();
    case docPlacaMercosul: return ValidarPlaca();
    case docCNS: return ValidarCNS();
  }
}

std::string TKespValidador::Formatar() const {
  // Formatting starts from the text as set, so it needs no earlier Validar and does not show the
  // zeros that AjustarTamanho adds.
  const std::string docto = Normalized();
  using enum TKespValTipoDocto;
  switch (TipoDocto) {
    case docCPF: return FormatCPF(docto);
    case docCNPJ: return FormatCNPJ(docto);
    case docInscEst: return FormatStateRegistration(docto, complemento_);
    case docNumCheque: return FormatCheque(docto);
    case docPIS: return FormatPIS(docto);
    case docCEP: return FormatCEP(docto);
    case docSuframa: return FormatSUFRAMA(docto);
    case docCAEPF: return FormatCAEPF(docto);
    case docPlacaMercosul: return FormatPlate(docto);
    default: return docto;
  }
}

std::string ValidateDocument(TKespValTipoDocto type, std::string_view number,
                             std::string_view complement) {
  TKespValidador validator;
  validator.RaiseExcept = false;
  validator.PermiteVazio = false;
  validator.TipoDocto = type;
  validator.SetDocumento(number);
  validator.SetComplemento(complement);
  return validator.Validar() ? std::string() : validator.MsgErro();
}

std::string ValidateCPF(std::string_view number) {
  return ValidateDocument(TKespValTipoDocto::docCPF, number);
}

std::string ValidateCNPJ(std::string_view number) {
  return ValidateDocument(TKespValTipoDocto::docCNPJ, number);
}

std::string ValidateStateRegistration(std::string_view registration, std::string_view uf) {
  return ValidateDocument(TKespValTipoDocto::docInscEst, registration, uf);
}

std::string ValidateGTIN(std::string_view code) {
  return ValidateDocument(TKespValTipoDocto::docGTIN, code);
}

std::string ValidateGTINPrefix(std::string_view code) {
  return ValidateDocument(TKespValTipoDocto::docPrefixoGTIN, code);
}

std::string ValidateCNPJOrCPF(std::string_view number) {
  // Counting digits alone keeps punctuation from deciding: a CPF written 000.000.000-00 has 14
  // characters but 11 digits.
  const bool cnpj = KeepDigitsOnly(number).size() > 11;
  return ValidateDocument(cnpj ? TKespValTipoDocto::docCNPJ : TKespValTipoDocto::docCPF, number);
}

std::string CalculateModulo11Digit(std::string_view digits, int firstWeight, int lastWeight) {
  TKespCalcDigito modulo;
  modulo.Documento = digits;
  modulo.UseWeights(firstWeight, lastWeight, TKespCalcDigFormula::frModulo11);
  // For "12" with weights 2 to 9 the sum is 2 * 2 + 1 * 3 = 7, which gives "4".
  modulo.Calcular();
  return std::to_string(modulo.DigitoFinal());
}

}  // namespace velnor
