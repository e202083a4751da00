#pragma once

// Validator of Brazilian document numbers: one number, its type and an optional
// complement (the UF of a state registration or postal code). A validation
// leaves an empty MsgErro when the number is valid, else a Portuguese message.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_component.h"
#include "fiscal/validators/kesp_calc_digito.h"

namespace velnor {

enum class TKespValTipoDocto : std::uint8_t {
  docCPF,
  docCNPJ,
  docUF,
  docInscEst,
  docNumCheque,
  docPIS,
  docCEP,
  docCartaoCredito,
  docSuframa,
  docGTIN,
  docRenavam,
  docEmail,
  docCNH,
  docPrefixoGTIN,
  docCAEPF,
  docPlacaMercosul,
  docCNS,
};

using TKespValidadorMsg = std::function<void(const std::string& Mensagem)>;

class TKespValidador : public TKespComponent {
 public:
  TKespValidador() = default;

  // True when the document is valid; otherwise MsgErro holds the reason,
  // OnMsgErro is called and, with RaiseExcept, EKespException is thrown.
  bool Validar();
  // The document in its printed form.
  std::string Formatar() const;

  const std::string& Documento() const { return documento_; }
  // A new text resets MsgErro and DigitoCalculado and normalises DoctoValidado.
  void SetDocumento(std::string_view value);
  const std::string& Complemento() const { return complemento_; }
  void SetComplemento(std::string_view value) { complemento_ = value; }

  const std::string& DoctoValidado() const { return doctoValidado_; }
  std::string MsgErro() const;
  const std::string& DigitoCalculado() const { return digitoCalculado_; }

  TKespValTipoDocto TipoDocto = TKespValTipoDocto::docCPF;
  bool ExibeDigitoCorreto = false;
  // Characters removed from the document before any rule.
  std::string IgnorarChar = "./-";
  // Fixed-length rules first left-fill the number with "0" to their length.
  bool AjustarTamanho = false;
  bool PermiteVazio = false;
  bool RaiseExcept = false;
  TKespValidadorMsg OnMsgErro;
  TKespCalcDigito Modulo;

 private:
  std::string Normalized() const;
  void ApplyRule();
  // When DigitoCalculado differs from `given`: MsgErro = message, followed by
  // suffix and DigitoCalculado when asked.
  void CompareDigits(std::string_view given, std::string_view message, std::string_view suffix);
  // DigitoCalculado = Modulo's digit of `weighed`, then CompareDigits.
  void CompareModuloDigit(std::string_view weighed, std::string_view given,
                          std::string_view message, std::string_view suffix);
  // Left-fills DoctoValidado with "0" to `width` when AjustarTamanho is set.
  void AdjustLength(int width);
  // True when DoctoValidado is exactly `length` digits, else the length message.
  bool RequireDigits(int length, std::string_view name);

  void ValidarCPF();
  void ValidarCNPJ();
  void ValidarUF();
  void ValidarInscEst();
  void ValidarCheque();
  void ValidarPIS();
  void ValidarCEP();
  void ValidarCartao();
  void ValidarSuframa();
  void ValidarGTIN();
  void ValidarRenavam();
  void ValidarEmail();
  void ValidarCNH();
  void ValidarPrefixoGTIN();
  void ValidarCAEPF();
  void ValidarFourteenDigits(std::string_view name, bool caepf);
  void ValidarPlaca();
  void ValidarCNS();

  std::string documento_;
  std::string complemento_;
  std::string doctoValidado_;
  std::string msgErro_;
  std::string digitoCalculado_;
};

// The message of a failed "UF" rule, empty when `uf` is one of the 27 states or "EX".
std::string CheckStateAcronym(std::string_view uf);

// GTIN check digit of `digits` (the code without its last digit).
std::string CalculateGTINCheckDigit(std::string_view digits);

// One validation with a fresh validator: empty when valid, else the message.
std::string ValidateDocument(TKespValTipoDocto type, std::string_view number,
                             std::string_view complement = "");
std::string ValidateCPF(std::string_view number);
std::string ValidateCNPJ(std::string_view number);
std::string ValidateStateRegistration(std::string_view registration, std::string_view uf);
std::string ValidateGTIN(std::string_view code);
std::string ValidateGTINPrefix(std::string_view code);
// The CNPJ rule for more than 11 digits, else the CPF rule.
std::string ValidateCNPJOrCPF(std::string_view number);

// Modulo-11 check digit of `digits` with the weights first..last from the right.
std::string CalculateModulo11Digit(std::string_view digits, int firstWeight, int lastWeight);

}  // namespace velnor
