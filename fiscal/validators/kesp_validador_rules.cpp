// The rule of each document type but the state registration.

#include <algorithm>
#include <array>
#include <utility>

#include "fiscal/codes/uf_table.h"
#include "fiscal/validators/gtin_prefix_table.h"
#include "fiscal/validators/kesp_validador.h"
#include "fiscal/validators/state_registration.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// The bounds are inclusive and compared as text. That matches numeric order only because the
// bounds and the checked code all have eight digits, leading zeros included.
struct PostalCodeRange {
  std::string_view first;
  std::string_view last;
  std::string_view uf;
};

// A state may own several ranges, as AM, DF and GO do, and the rows are not strictly ascending, so
// a search must not stop at the first row of a state or assume sorted order. Codes in a gap, such
// as those below 01000000, belong to no state.
constexpr PostalCodeRange kPostalCodeRanges[] = {
    {"01000000", "19999999", "SP"}, {"20000000", "28999999", "RJ"},
    {"29000000", "29999999", "ES"}, {"30000000", "39999999", "MG"},
    {"40000000", "48999999", "BA"}, {"49000000", "49999999", "SE"},
    {"50000000", "56999999", "PE"}, {"57000000", "57999999", "AL"},
    {"58000000", "58999999", "PB"}, {"59000000", "59999999", "RN"},
    {"60000000", "63999999", "CE"}, {"64000000", "64999999", "PI"},
    {"65000000", "65999999", "MA"}, {"66000000", "68899999", "PA"},
    {"68900000", "68999999", "AP"}, {"69000000", "69299999", "AM"},
    {"69300000", "69399999", "RR"}, {"69400000", "69899999", "AM"},
    {"69900000", "69999999", "AC"}, {"70000000", "72799999", "DF"},
    {"72800000", "72999999", "GO"}, {"73000000", "73699999", "DF"},
    {"73700000", "76799999", "GO"}, {"77000000", "77999999", "TO"},
    {"78000000", "78899999", "MT"}, {"76800000", "76999999", "RO"},
    {"79000000", "79999999", "MS"}, {"80000000", "87999999", "PR"},
    {"88000000", "89999999", "SC"}, {"90000000", "99999999", "RS"},
};

// Characters no e-mail address may hold, the blank included.
constexpr std::u32string_view kEmailForbidden =
    U" àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³";

// The index must be within the text and the character a digit; the rules call RequireDigits first
// to ensure both.
int DigitAt(std::string_view digits, std::size_t index) { return digits[index] - '0'; }

// An empty text yields true, and front() is not reached then.
bool AllSameChar(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return c == text.front(); });
}

bool IsValidEmail(std::string_view address) {
  // Decoding to code points lets the accented letters of kEmailForbidden match as whole characters
  // instead of single bytes.
  const std::u32string chars = text::DecodeUtf8Lenient(address);
  const std::size_t at = chars.find(U'@');
  if (at == std::u32string::npos || chars.find(U'@', at + 1) != std::u32string::npos)
    return false;
  if (chars.find(U'.') == std::u32string::npos || chars.find(U"..") != std::u32string::npos)
    return false;
  const auto isDotOrAt = [](char32_t c) { return c == U'.' || c == U'@'; };
  // Refusing "@" at either end also makes the neighbours at - 1 and at + 1 valid to read on the
  // next line.
  if (isDotOrAt(chars.front()) || isDotOrAt(chars.back())) return false;
  if (chars[at - 1] == U'.' || chars[at + 1] == U'.') return false;
  // The earlier dot test looked at the whole address; this one needs a dot in the domain, so
  // "a.b@host" fails here.
  if (chars.find(U'.', at) == std::u32string::npos) return false;
  return chars.find_first_of(kEmailForbidden) == std::u32string::npos;
}

}  // namespace

std::string CheckStateAcronym(std::string_view uf) {
  // "EX" has no code in the table and so is accepted by name.
  if (uf == "EX" || UFAcronymToCode(uf) >= 0) return {};
  return "UF inválido: " + std::string(uf);
}

std::string CalculateGTINCheckDigit(std::string_view digits) {
  // Padding to 13 puts the last digit at index 12, which weighs 3, for each GTIN length. "1234567"
  // sums to 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60 and gives "0".
  const std::string padded = PadLeft(digits, 13, U'0');
  int sum = 0;
  for (std::size_t i = 0; i < padded.size(); ++i) {
    const int value = IsAsciiDigit(static_cast<unsigned char>(padded[i])) ? padded[i] - '0' : 0;
    sum += value * (i % 2 == 0 ? 3 : 1);
  }
  // The outer modulo turns the 10 of a sum that is a multiple of ten into 0.
  return std::to_string((10 - sum % 10) % 10);
}

void TKespValidador::CompareDigits(std::string_view given, std::string_view message,
                                   std::string_view suffix) {
  // A match leaves msgErro_ as it was, so it counts as success only because Validar emptied the
  // message first. The comparison is on text, so a leading zero in a two-digit pair matters.
  if (digitoCalculado_ == given) return;
  msgErro_ = message;
  if (ExibeDigitoCorreto) msgErro_ += std::string(suffix) + digitoCalculado_;
}

void TKespValidador::AdjustLength(int width) {
  if (AjustarTamanho) doctoValidado_ = PadLeft(doctoValidado_, width, U'0');
}

void TKespValidador::CompareModuloDigit(std::string_view weighed, std::string_view given,
                                        std::string_view message, std::string_view suffix) {
  // Weights and formula must be set on Modulo before this call; it keeps whatever the previous
  // rule left there.
  Modulo.Documento = weighed;
  Modulo.Calcular();
  digitoCalculado_ = std::to_string(Modulo.DigitoFinal());
  CompareDigits(given, message, suffix);
}

bool TKespValidador::RequireDigits(int length, std::string_view name) {
  if (IsDigitsOnly(doctoValidado_) && doctoValidado_.size() == static_cast<std::size_t>(length))
    return true;
  msgErro_ = std::string(name) + " deve ter " + std::to_string(length) +
             " dígitos. (Apenas números)";
  return false;
}

void TKespValidador::ValidarCPF() {
  AdjustLength(11);
  if (!RequireDigits(11, "CPF")) return;
  // Repeated digits have to be refused by hand because they satisfy the arithmetic: nine ones sum
  // to 54 and give 1, then ten ones sum to 65 and give 1 again.
  if (AllSameChar(doctoValidado_)) {
    msgErro_ = "CPF inválido !";
    return;
  }
  // Nine digits use the weights 2 to 10; weight 11 is reached only in the second run, over ten
  // digits.
  Modulo.UseWeights(2, 11, TKespCalcDigFormula::frModulo11);
  Modulo.Documento = doctoValidado_.substr(0, 9);
  Modulo.Calcular();
  // The first digit joins the text so that the second run weighs it by 2. For "123456789" the sum
  // 210 leaves 1 and gives 0, then the sum 255 leaves 2 and gives 9, so the pair is "09".
  Modulo.Documento += std::to_string(Modulo.DigitoFinal());
  Modulo.Calcular();
  digitoCalculado_ = Modulo.Documento.substr(9) + std::to_string(Modulo.DigitoFinal());
  CompareDigits(doctoValidado_.substr(9, 2), "CPF inválido.", ".. Dígito calculado: ");
}

void TKespValidador::ValidarCNPJ() { ValidarFourteenDigits("CNPJ", false); }

void TKespValidador::ValidarCAEPF() { ValidarFourteenDigits("CAEPF", true); }

// CNPJ and CAEPF: two modulo-11 digits over the first twelve; the CAEPF shows
// them as their value plus 12, modulo 100.
void TKespValidador::ValidarFourteenDigits(std::string_view name, bool caepf) {
  AdjustLength(14);
  if (!RequireDigits(14, name)) return;
  const std::string invalid = std::string(name) + " inválido.";
  // Fourteen zeros need their own test because for a CNPJ the calculated digits would be "00" and
  // match.
  if (doctoValidado_ == "00000000000000") {
    msgErro_ = invalid;
    return;
  }
  Modulo.CalculoPadrao();
  Modulo.Documento = doctoValidado_.substr(0, 12);
  Modulo.Calcular();
  const int first = Modulo.DigitoFinal();
  Modulo.Documento += std::to_string(first);
  Modulo.Calcular();
  const int second = Modulo.DigitoFinal();
  if (caepf) {
    // Digits 9 and 5 become 95 + 12 = 107, hence 7, which is padded to "07" to compare with two
    // characters.
    const int pair = (first * 10 + second + 12) % 100;
    digitoCalculado_ = PadLeft(std::to_string(pair), 2, U'0');
  } else {
    digitoCalculado_ = std::to_string(first) + std::to_string(second);
  }
  CompareDigits(doctoValidado_.substr(12, 2), invalid, ".. Digito calculado: ");
}

void TKespValidador::ValidarUF() { msgErro_ = CheckStateAcronym(doctoValidado_); }

void TKespValidador::ValidarInscEst() {
  // The state rule works apart from this object, so it receives both options and hands back the
  // message, the digit and the registration that replaces DoctoValidado.
  StateRegistrationCheck check =
      CheckStateRegistration(doctoValidado_, complemento_, AjustarTamanho, ExibeDigitoCorreto);
  msgErro_ = std::move(check.message);
  digitoCalculado_ = std::move(check.digit);
  doctoValidado_ = std::move(check.registration);
}

void TKespValidador::ValidarCheque() {
  if (!IsDigitsOnly(doctoValidado_)) {
    msgErro_ = "Digite apenas os números do Cheque";
    return;
  }
  Modulo.CalculoPadrao();
  // The last digit is the check digit; Validar stops empty documents, so the subtraction cannot
  // wrap.
  const std::size_t last = doctoValidado_.size() - 1;
  CompareModuloDigit(doctoValidado_.substr(0, last), doctoValidado_.substr(last),
                     "Número de Cheque inválido.", ".. Dígito correto: ");
}

void TKespValidador::ValidarPIS() {
  AdjustLength(11);
  if (!RequireDigits(11, "PIS")) return;
  Modulo.CalculoPadrao();
  // The formula is set after CalculoPadrao, which would otherwise put it back to frModulo11.
  Modulo.FormulaDigito = TKespCalcDigFormula::frModulo10PIS;
  CompareModuloDigit(doctoValidado_.substr(0, 10), doctoValidado_.substr(10, 1), "PIS inválido.",
                     ".. Dígito calculado: ");
}

void TKespValidador::ValidarCEP() {
  AdjustLength(8);
  if (!RequireDigits(8, "CEP")) return;
  // The trimmed complement is stored, so Complemento() returns it that way afterwards, and the
  // comparison with range.uf can be exact.
  complemento_ = text::Trim(complemento_);
  if (!complemento_.empty()) {
    msgErro_ = CheckStateAcronym(complemento_);
    if (!msgErro_.empty()) return;
  }
  for (const PostalCodeRange& range : kPostalCodeRanges) {
    // Without a complement a code in one of the ranges is enough; with one, the range must belong
    // to that state. 69350000 passes alone or with "RR" but fails with "AM". "EX" passes the
    // acronym check yet owns no range, so it always ends in the message below.
    if ((complemento_.empty() || complemento_ == range.uf) && doctoValidado_ >= range.first &&
        doctoValidado_ <= range.last)
      return;
  }
  msgErro_ = complemento_.empty() ? "CEP inválido !" : "CEP inválido para " + complemento_ + " !";
}

void TKespValidador::ValidarCartao() {
  if (!IsDigitsOnly(doctoValidado_)) {
    msgErro_ = "Cartão deve ter apenas Números";
    return;
  }
  // Luhn: from the right of the digits before the check digit, weights 2, 1, 2, 1 ...
  Modulo.UseWeights(2, 1, TKespCalcDigFormula::frModulo10);
  // The first weight is above the last, so Calcular counts down. For "596" the weighed part is
  // "59": 9 * 2 = 18 counts 9, plus 5 * 1, makes 14, and the digit is 6.
  const std::size_t last = doctoValidado_.size() - 1;
  CompareModuloDigit(doctoValidado_.substr(0, last), doctoValidado_.substr(last),
                     "Numero do Cartão Inválido.", ".. Dígito calculado: ");
}

void TKespValidador::ValidarSuframa() {
  if (doctoValidado_.size() <= 8 || !IsDigitsOnly(doctoValidado_)) {
    msgErro_ = "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)";
    return;
  }
  Modulo.CalculoPadrao();
  // The ninth digit is compared with the modulo-11 digit of the first eight; digits after it take
  // no part.
  CompareModuloDigit(doctoValidado_.substr(0, 8), doctoValidado_.substr(8, 1),
                     "Número SUFRAMA inválido.", " Dígito calculado: ");
}

void TKespValidador::ValidarGTIN() {
  if (!IsDigitsOnly(doctoValidado_)) {
    msgErro_ = "Código GTIN inválido, o código GTIN deve conter somente números.";
    return;
  }
  const std::size_t length = doctoValidado_.size();
  if (length != 8 && length != 12 && length != 13 && length != 14) {
    msgErro_ = "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.";
    return;
  }
  digitoCalculado_ = CalculateGTINCheckDigit(doctoValidado_.substr(0, length - 1));
  CompareDigits(doctoValidado_.substr(length - 1), "Código GTIN inválido.",
                " Dígito calculado: ");
}

void TKespValidador::ValidarPrefixoGTIN() {
  // The full GTIN rule runs first, so a wrong length or check digit is reported before the prefix.
  // It also leaves only digits, which std::stoi below depends on.
  ValidarGTIN();
  if (!msgErro_.empty()) return;
  // A GTIN-8 keeps its prefix after six zeros; the longer codes after their first digit.
  const std::string padded = PadLeft(text::Trim(doctoValidado_), 14, U'0');
  // A padded GTIN-8 such as "12345670" becomes "00000012345670" and has the prefix 123. A GTIN-13
  // starting 789 becomes "0789..." and is read from index 1. The choice rests on the six leading
  // zeros, not on the original length.
  const bool gtin8 = std::stoi(padded.substr(0, 6)) == 0;
  const int prefix = std::stoi(padded.substr(gtin8 ? 6 : 1, 3));
  if (IsKnownGTINPrefix(prefix)) return;
  msgErro_ = "Prefixo \"" + std::to_string(prefix) + "\" do GTIN \"" + documento_ +
             "\" informado inválido";
}

void TKespValidador::ValidarRenavam() {
  AdjustLength(11);
  if (!RequireDigits(11, "RENAVAM")) return;
  // From the right these are the weights 2 to 9 followed by 2 and 3, written out here for reading
  // from left to right.
  constexpr std::string_view kWeights = "3298765432";
  int sum = 0;
  for (std::size_t i = 0; i < kWeights.size(); ++i)
    sum += DigitAt(doctoValidado_, i) * DigitAt(kWeights, i);
  // Multiplying by 10 modulo 11 equals taking 11 minus the remainder. Ten digits with only a final
  // 1 sum to 2, and 20 % 11 gives 9; a result of 10 is shown as 0.
  const int digit = sum * 10 % 11;
  digitoCalculado_ = std::to_string(digit == 10 ? 0 : digit);
  CompareDigits(doctoValidado_.substr(10, 1), "RENAVAM inválido.", ".. Dígito calculado: ");
}

void TKespValidador::ValidarEmail() {
  // This rule reads the text as set, not the trimmed DoctoValidado, so a space at either end is
  // refused through kEmailForbidden.
  if (text::CharCount(documento_) < 8) {
    msgErro_ = "e-mail não pode conter menos do que 8 caracteres!";
    return;
  }
  if (!IsValidEmail(documento_)) msgErro_ = "e-mail inválido!";
}

void TKespValidador::ValidarCNH() {
  // There is no zero-filling here, so the number must arrive with its eleven digits even when
  // AjustarTamanho is set.
  if (!RequireDigits(11, "C.N.H.")) return;
  if (AllSameChar(doctoValidado_)) {
    msgErro_ = "C.N.H. não deve conter números repetidos !";
    return;
  }
  int s1 = 0;
  int s2 = 0;
  for (int i = 0; i < 9; ++i) {
    // The first sum weighs the nine digits 9 down to 1, the second 1 up to 9. For "110000000" they
    // are 17 and 3, which gives the pair "63".
    s1 += DigitAt(doctoValidado_, i) * (9 - i);
    s2 += DigitAt(doctoValidado_, i) * (i + 1);
  }
  const int r = s1 % 11;
  // A first remainder of 10 is shown as 0 and takes 2 from the second digit.
  const int correction = r == 10 ? -2 : 0;
  const int first = r > 9 ? 0 : r;
  int v = s2 % 11 + correction;
  // The correction can go below zero: a second remainder of 1 becomes -1, then 10, which is shown
  // as 0.
  if (v < 0) v += 11;
  const int second = v > 9 ? 0 : v;
  if (std::to_string(first) + std::to_string(second) != doctoValidado_.substr(9, 2))
    msgErro_ = "C.N.H. Inválida !!";
}

void TKespValidador::ValidarPlaca() {
  // Only the count and kind of characters are tested, not where letters and digits stand; a hyphen
  // has already gone with the default IgnorarChar.
  if (text::CharCount(doctoValidado_) != 7 || !IsLettersAndDigitsOnly(doctoValidado_))
    msgErro_ = "Placa deve ter 7 dígitos. (Somente letras e números)";
}

void TKespValidador::ValidarCNS() {
  AdjustLength(15);
  if (text::CharCount(doctoValidado_) != 15) {
    msgErro_ = "O número do Cartão Nacional do SUS deve ter 15 dígitos";
    return;
  }
  bool valid = false;
  // The first digit selects the card kind, and a number starting with a digit not listed here is
  // invalid.
  switch (doctoValidado_.front()) {
    case '1':
    case '2': {
      // Definitive card: eleven digits, "000" or "001", check digit.
      const std::string base(text::LeftChars(doctoValidado_, 11));
      // The eleven digits take the weights 15 down to 5, their places in the fifteen-digit number;
      // the last four places would weigh 4 to 1.
      Modulo.UseWeights(5, 15, TKespCalcDigFormula::frModulo11);
      Modulo.Documento = base;
      Modulo.Calcular();
      // A remainder of 1 would need the check digit 10. The filler "001" avoids that by adding 1 *
      // 2 to the sum, so the remainder becomes 3 and the digit 8.
      const std::string expected =
          Modulo.ModuloFinal() == 1
              ? base + "001" + std::to_string(11 - (Modulo.SomaDigitos() + 2) % 11)
              : base + "000" + std::to_string(Modulo.DigitoFinal());
      valid = expected == doctoValidado_;
      break;
    }
    case '7':
    case '8':
    case '9':
      // Provisional card: the whole number weighs to a multiple of 11.
      Modulo.UseWeights(1, 15, TKespCalcDigFormula::frModulo11);
      Modulo.Documento = doctoValidado_;
      Modulo.Calcular();
      // The check digit is already in the sum with weight 1, so the remainder itself is tested.
      // DigitoFinal would not do, as it is 0 for a remainder of 1 too.
      valid = Modulo.ModuloFinal() == 0;
      break;
    default:
      break;
  }
  if (!valid) msgErro_ = "O número do Cartão Nacional do SUS informado é inválido!";
}

}  // namespace velnor
