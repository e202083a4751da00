/*
 * Checks the validator of Brazilian documents, which answers with an error message, empty when the
 * document is valid. Tables of known answers go through ValidateDocument and its wrappers, and
 * further tests work on TKespValidador itself. There the order is to set the type and options,
 * write the document, which is normalised at that moment, call Validar, and then read the message,
 * the digits or the adjusted text. A failure reaches the caller as the result and the message, and
 * on request also through a handler or an exception.
 */
#include "fiscal/validators/kesp_validador.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fiscal/validators/gtin_prefix_table.h"

namespace velnor {
namespace {

using enum TKespValTipoDocto;

// One validation with its exact message; an empty `expected` means the document is valid. The
// complement carries the state for the rules that need one.
struct Case {
  TKespValTipoDocto type;
  std::string_view document;
  std::string_view complement;
  std::string_view expected;
};

// The messages are compared letter for letter, down to the blank before an exclamation mark,
// because that tells which rule refused the document. "CPF inválido !" is for repeated digits and
// "CPF inválido." for a wrong check digit. A GTIN with a wrong digit gets the GTIN message even
// when its prefix is being checked, so the digit is tested before the prefix.
const Case kCases[] = {
    {docCPF, "111.444.777-35", "", ""},
    {docCPF, "11144477735", "", ""},
    {docCPF, "529.982.247-25", "", ""},
    {docCPF, "111.444.777-36", "", "CPF inválido."},
    {docCPF, "111.111.111-11", "", "CPF inválido !"},
    {docCPF, "00000000000", "", "CPF inválido !"},
    {docCPF, "1114447773", "", "CPF deve ter 11 dígitos. (Apenas números)"},
    {docCPF, "111444777350", "", "CPF deve ter 11 dígitos. (Apenas números)"},
    {docCPF, "1114447773x", "", "CPF deve ter 11 dígitos. (Apenas números)"},

    {docCNPJ, "11.222.333/0001-81", "", ""},
    {docCNPJ, "11.222.333/0001-82", "", "CNPJ inválido."},
    {docCNPJ, "00.000.000/0000-00", "", "CNPJ inválido."},
    {docCNPJ, "1122233300018", "", "CNPJ deve ter 14 dígitos. (Apenas números)"},

    {docUF, "SP", "", ""},
    {docUF, "sp", "", ""},  // upper-cased before the rule
    {docUF, "EX", "", ""},
    {docUF, "XX", "", "UF inválido: XX"},
    {docUF, "AC,AL", "", "UF inválido: AC,AL"},

    {docNumCheque, "1234560", "", ""},
    {docNumCheque, "1234561", "", "Número de Cheque inválido."},
    {docNumCheque, "12a", "", "Digite apenas os números do Cheque"},

    {docPIS, "120.56412.54-5", "", ""},
    {docPIS, "12345678900", "", ""},
    {docPIS, "12056412546", "", "PIS inválido."},
    {docPIS, "1205641254", "", "PIS deve ter 11 dígitos. (Apenas números)"},

    {docCEP, "01000-000", "SP", ""},
    {docCEP, "01000-000", "", ""},
    {docCEP, "01000-000", " SP ", ""},
    {docCEP, "01000-000", "RJ", "CEP inválido para RJ !"},
    {docCEP, "01000-000", "XX", "UF inválido: XX"},
    {docCEP, "76800-000", "RO", ""},
    {docCEP, "76800-000", "GO", "CEP inválido para GO !"},
    {docCEP, "99999-999", "RS", ""},
    {docCEP, "00999-999", "", "CEP inválido !"},
    {docCEP, "0100000", "", "CEP deve ter 8 dígitos. (Apenas números)"},

    {docCartaoCredito, "4111111111111111", "", ""},
    {docCartaoCredito, "4111-1111-1111-1111", "", ""},
    {docCartaoCredito, "79927398713", "", ""},  // odd length
    {docCartaoCredito, "79927398710", "", "Numero do Cartão Inválido."},
    {docCartaoCredito, "4111111111111112", "", "Numero do Cartão Inválido."},
    {docCartaoCredito, "4111 1111", "", "Cartão deve ter apenas Números"},

    {docSuframa, "100000002", "", ""},
    {docSuframa, "200100009", "", ""},
    {docSuframa, "1000000029", "", ""},  // characters after the ninth take no part
    {docSuframa, "100000003", "", "Número SUFRAMA inválido."},
    {docSuframa, "10000000", "",
     "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},

    {docGTIN, "7891000315507", "", ""},
    {docGTIN, "12345670", "", ""},
    {docGTIN, "012345678905", "", ""},
    {docGTIN, "17891000315504", "", ""},
    {docGTIN, "7891000315508", "", "Código GTIN inválido."},
    {docGTIN, "78910003155", "",
     "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
    {docGTIN, "789100031550X", "",
     "Código GTIN inválido, o código GTIN deve conter somente números."},

    {docRenavam, "00639884962", "", ""},
    {docRenavam, "00639884963", "", "RENAVAM inválido."},
    {docRenavam, "639884962", "", "RENAVAM deve ter 11 dígitos. (Apenas números)"},

    {docEmail, "fulano@empresa.com.br", "", ""},
    {docEmail, "a@b.com", "", "e-mail não pode conter menos do que 8 caracteres!"},
    {docEmail, " fulano@empresa.com", "", "e-mail inválido!"},
    {docEmail, "fulano@@empresa.com", "", "e-mail inválido!"},
    {docEmail, "fulano@emp@resa.com", "", "e-mail inválido!"},
    {docEmail, "fulano.@empresa.com", "", "e-mail inválido!"},
    {docEmail, "fulano@.empresa.com", "", "e-mail inválido!"},
    {docEmail, "ful.ano@empresacom", "", "e-mail inválido!"},
    {docEmail, "fulanoempresa.com", "", "e-mail inválido!"},
    {docEmail, "fulano@empresa..com", "", "e-mail inválido!"},
    {docEmail, ".fulano@empresa.com", "", "e-mail inválido!"},
    {docEmail, "fulano@empresa.com.", "", "e-mail inválido!"},
    {docEmail, "joão@empresa.com", "", "e-mail inválido!"},
    {docEmail, "ful ano@empresa.com", "", "e-mail inválido!"},
    {docEmail, "ful|ano@empresa.com", "", "e-mail inválido!"},
    {docEmail, "ful\\ano@empresa.com", "", "e-mail inválido!"},
    {docEmail, "fulano@empresa.com˜", "", "e-mail inválido!"},

    {docCNH, "02650306461", "", ""},
    {docCNH, "10000000108", "", ""},  // first remainder 10 corrects the second digit
    {docCNH, "02650306462", "", "C.N.H. Inválida !!"},
    {docCNH, "11111111111", "", "C.N.H. não deve conter números repetidos !"},
    {docCNH, "0265030646", "", "C.N.H. deve ter 11 dígitos. (Apenas números)"},

    {docPrefixoGTIN, "7891000315507", "", ""},
    {docPrefixoGTIN, "12345670", "", ""},
    {docPrefixoGTIN, "012345678905", "", ""},
    {docPrefixoGTIN, "14000003", "", "Prefixo \"140\" do GTIN \"14000003\" informado inválido"},
    {docPrefixoGTIN, "3810000000002", "",
     "Prefixo \"381\" do GTIN \"3810000000002\" informado inválido"},
    {docPrefixoGTIN, "7891000315508", "", "Código GTIN inválido."},

    {docCAEPF, "123.456.789/012-42", "", ""},
    {docCAEPF, "10000000000410", "", ""},  // 98 + 12 wraps to 10
    {docCAEPF, "12345678901243", "", "CAEPF inválido."},
    {docCAEPF, "00000000000000", "", "CAEPF inválido."},
    {docCAEPF, "1234567890124", "", "CAEPF deve ter 14 dígitos. (Apenas números)"},

    {docPlacaMercosul, "ABC1D23", "", ""},
    {docPlacaMercosul, "abc-1234", "", ""},
    {docPlacaMercosul, "ABC1D2", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
    {docPlacaMercosul, "ABÇ1D23", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},

    {docCNS, "100000000000007", "", ""},
    {docCNS, "200000000000003", "", ""},
    {docCNS, "100000000060018", "", ""},  // remainder 1: "001" and the sum plus 2
    {docCNS, "100000000060008", "", "O número do Cartão Nacional do SUS informado é inválido!"},
    {docCNS, "100000000000008", "", "O número do Cartão Nacional do SUS informado é inválido!"},
    {docCNS, "700000000000005", "", ""},
    {docCNS, "898765432100008", "", ""},
    {docCNS, "700000000000004", "", "O número do Cartão Nacional do SUS informado é inválido!"},
    {docCNS, "300000000000007", "", "O número do Cartão Nacional do SUS informado é inválido!"},
    {docCNS, "000000000000000", "", "O número do Cartão Nacional do SUS informado é inválido!"},
    {docCNS, "10000000000000", "", "O número do Cartão Nacional do SUS deve ter 15 dígitos"},
};

TEST(DocumentValidator, KnownAnswers) {
  for (const Case& c : kCases) {
    // Names the document in the output of a failed comparison, which otherwise would not tell
    // which row of the table it was.
    SCOPED_TRACE(std::string(c.document));
    EXPECT_EQ(ValidateDocument(c.type, c.document, c.complement), c.expected);
  }
}

TEST(DocumentValidator, EmptyDocumentNamesItsType) {
  const std::pair<TKespValTipoDocto, std::string_view> labels[] = {
      {docCPF, "CPF"},
      {docCNPJ, "CNPJ"},
      {docUF, "UF"},
      {docInscEst, "Inscrição Estadual"},
      {docNumCheque, "Número de Cheque"},
      {docPIS, "PIS"},
      {docCEP, "CEP"},
      {docCartaoCredito, "Número de Cartão"},
      {docSuframa, "SUFRAMA"},
      {docGTIN, "GTIN"},
      {docRenavam, "Renavam"},
      {docEmail, "E-Mail"},
      {docCNH, "Carteira Nacional de Habilitação"},
      {docPrefixoGTIN, "Prefixo do Código GTIN"},
      {docCAEPF, "CAEPF"},
      {docPlacaMercosul, "Placa"},
      {docCNS, "Número Cartão Nacional do SUS"},
  };
  // Blanks only count as empty, and each type puts its own label in the common message.
  for (const auto& [type, label] : labels)
    EXPECT_EQ(ValidateDocument(type, "  "), std::string(label) + " não pode ser vazio.");
}

TEST(DocumentValidator, Wrappers) {
  EXPECT_EQ(ValidateCPF("111.444.777-35"), "");
  EXPECT_EQ(ValidateCPF(""), "CPF não pode ser vazio.");
  EXPECT_EQ(ValidateCNPJ("11.222.333/0001-81"), "");
  EXPECT_EQ(ValidateGTIN("7891000315507"), "");
  EXPECT_EQ(ValidateGTINPrefix("14000003"),
            "Prefixo \"140\" do GTIN \"14000003\" informado inválido");
  EXPECT_EQ(ValidateStateRegistration("110.042.490.114", "SP"), "");

  EXPECT_EQ(ValidateCNPJOrCPF("111.444.777-35"), "");
  EXPECT_EQ(ValidateCNPJOrCPF("11.222.333/0001-81"), "");
  // The length picks the rule, and the message names it: twelve digits are taken as a CNPJ that is
  // too short, ten as a CPF that is too short.
  EXPECT_EQ(ValidateCNPJOrCPF("111444777355"), "CNPJ deve ter 14 dígitos. (Apenas números)");
  EXPECT_EQ(ValidateCNPJOrCPF("1114447773"), "CPF deve ter 11 dígitos. (Apenas números)");
}

TEST(DocumentValidator, ComputedDigitsWhenAsked) {
  // Some digits by hand: the cheque 123456 sums to 77 = 7 x 11 with weights from 2, so its digit
  // is 0. For SUFRAMA 10000000 the sum is 1 x 9, and 11 - 9 = 2. The GTIN 789100031550 sums to 73
  // with weights 3 and 1 in turn from the right, and 7 are missing to 80.
  const Case cases[] = {
      {docCPF, "111.444.777-36", "", "CPF inválido... Dígito calculado: 35"},
      {docCNPJ, "11.222.333/0001-82", "", "CNPJ inválido... Digito calculado: 81"},
      {docNumCheque, "1234561", "", "Número de Cheque inválido... Dígito correto: 0"},
      {docPIS, "12056412546", "", "PIS inválido... Dígito calculado: 5"},
      {docCartaoCredito, "79927398710", "", "Numero do Cartão Inválido... Dígito calculado: 3"},
      {docSuframa, "100000003", "", "Número SUFRAMA inválido. Dígito calculado: 2"},
      {docGTIN, "7891000315508", "", "Código GTIN inválido. Dígito calculado: 7"},
      {docRenavam, "00639884963", "", "RENAVAM inválido... Dígito calculado: 2"},
      {docCAEPF, "12345678901243", "", "CAEPF inválido... Digito calculado: 42"},
      {docCNPJ, "00000000000000", "", "CNPJ inválido."},  // no digits computed
  };
  for (const Case& c : cases) {
    // A new validator for each case, so that no digits or message of the one before can remain.
    TKespValidador v;
    // The type must be set before the document: SetDocumento normalises by type, and an e-mail
    // address keeps the dots and dashes that other documents lose.
    v.TipoDocto = c.type;
    v.ExibeDigitoCorreto = true;
    v.SetDocumento(c.document);
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), c.expected);
  }
}

TEST(DocumentValidator, DocumentIsNormalisedWhenWritten) {
  TKespValidador v;
  // A validator that has been given no document yet has no message either; the reminder to call
  // Validar comes with the first text written.
  EXPECT_EQ(v.MsgErro(), "");
  v.SetDocumento(" 111.444.777-3x ");
  // Outer blanks, dots and the dash are gone and the letter is in upper case. The X itself stays,
  // for Validar to refuse.
  EXPECT_EQ(v.DoctoValidado(), "1114447773X");
  EXPECT_EQ(v.MsgErro(), "Função Validar não foi chamada");
  EXPECT_FALSE(v.Validar());

  v.SetDocumento("111.444.777-35");
  EXPECT_TRUE(v.Validar());
  // The first digit comes from 162, which leaves 8 when divided by 11, and 11 - 8 = 3. With that 3
  // included the sum is 204, which leaves 6, and 11 - 6 = 5.
  EXPECT_EQ(v.DigitoCalculado(), "35");
  v.SetDocumento("111.444.777-35");  // the same text changes nothing
  EXPECT_EQ(v.MsgErro(), "");
  EXPECT_EQ(v.DigitoCalculado(), "35");

  v.TipoDocto = docEmail;  // e-mail addresses are only trimmed
  v.SetDocumento(" a.b-c@empresa.com ");
  EXPECT_EQ(v.DoctoValidado(), "a.b-c@empresa.com");

  v.TipoDocto = docCPF;
  // With the blank added to the characters to drop, the blanks between the digits go too and not
  // only the outer ones.
  v.IgnorarChar = "./- ";
  v.SetDocumento("111 444 777 35");
  EXPECT_TRUE(v.Validar());
}

TEST(DocumentValidator, EmptyAllowedWhenAsked) {
  TKespValidador v;
  v.PermiteVazio = true;
  // Blanks are trimmed to nothing first, so they pass as an empty document when one is allowed.
  v.SetDocumento("  ");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "");
}

TEST(DocumentValidator, AdjustedLength) {
  TKespValidador v;
  // Validar brings the text to the length of its type before applying the rule, and DoctoValidado
  // then gives the adjusted text.
  v.AjustarTamanho = true;
  v.SetDocumento("111444777350");  // cut to its first 11
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), "11144477735");

  // Ten digits get a zero in front. That shifts the number and its check digits no longer fit, but
  // the adjusted text is kept although the validation fails.
  v.SetDocumento("1144477735");  // filled with a zero
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), "01144477735");

  v.TipoDocto = docCEP;
  v.SetDocumento("1000000");
  EXPECT_TRUE(v.Validar()) << v.MsgErro();
  EXPECT_EQ(v.DoctoValidado(), "01000000");

  v.TipoDocto = docRenavam;
  // Nine digits become 00639884962, the valid RENAVAM from the table above.
  v.SetDocumento("639884962");
  EXPECT_TRUE(v.Validar()) << v.MsgErro();
}

TEST(DocumentValidator, PostalCodeRuleTrimsTheComplement) {
  TKespValidador v;
  v.TipoDocto = docCEP;
  v.SetDocumento("01000-000");
  // The state must be recognised in spite of the blanks around it. After the validation
  // Complemento gives the trimmed text, so reading it can differ from what was written.
  v.SetComplemento(" SP ");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.Complemento(), "SP");
}

// OnMsgErro is called at each failed validation, whether or not RaiseExcept is set; the exception
// carries the same message.
TEST(DocumentValidator, FailureReachesTheHandlerAndTheException) {
  TKespValidador v;
  std::vector<std::string> messages;
  v.OnMsgErro = [&](const std::string& m) { messages.push_back(m); };
  v.SetDocumento("111.111.111-11");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(messages, std::vector<std::string>{"CPF inválido !"});

  v.RaiseExcept = true;
  try {
    v.Validar();
    // Reached only if Validar returned normally, which it must not do here.
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "CPF inválido !");
  }
  // The second message shows that the handler was called before the exception left Validar.
  EXPECT_EQ(messages.size(), 2u);

  // RaiseExcept is still on: a valid document returns true and throws nothing.
  v.SetDocumento("111.444.777-35");
  EXPECT_TRUE(v.Validar());
}

TEST(DocumentValidator, PrefixTableCoversItsRanges) {
  EXPECT_EQ(GTINPrefixTable().size(), 127u);
  EXPECT_TRUE(IsKnownGTINPrefix(0));
  // 139 and 140 lie on either side of an edge, as do 790 and 791. Both ends of a range belong to
  // it, so a comparison that is off by one fails here.
  EXPECT_TRUE(IsKnownGTINPrefix(139));
  EXPECT_FALSE(IsKnownGTINPrefix(140));
  EXPECT_FALSE(IsKnownGTINPrefix(199));
  EXPECT_TRUE(IsKnownGTINPrefix(789));
  EXPECT_TRUE(IsKnownGTINPrefix(790));
  EXPECT_FALSE(IsKnownGTINPrefix(791));
  EXPECT_TRUE(IsKnownGTINPrefix(999));
  int special = 0;
  for (const TRangePrefixGTIN& r : GTINPrefixTable()) {
    // A range with its ends swapped would hold no prefix at all and go unnoticed in the lookups.
    EXPECT_LE(r.fxPrefixIni, r.fxPrefixFim);
    special += r.indEsp;
  }
  EXPECT_EQ(special, 12);
}

TEST(DocumentValidator, Formatar) {
  TKespValidador v;
  v.SetDocumento("11144477735");
  EXPECT_EQ(v.Formatar(), "111.444.777-35");
  v.TipoDocto = docCNPJ;
  // Formatar goes by the type at the time of the call, not by the one the document was written
  // under. The eleven digits get three zeros in front: 00011144477735.
  EXPECT_EQ(v.Formatar(), "00.011.144/4777-35");  // as a CNPJ, filled to 14
  v.TipoDocto = docInscEst;
  // The state registration takes its mask from the state in the complement.
  v.SetComplemento("SP");
  v.SetDocumento("110042490114");
  EXPECT_EQ(v.Formatar(), "110.042.490.114");
  v.TipoDocto = docPlacaMercosul;
  v.SetDocumento("abc-1d23");
  // The dash was dropped when the plate was written; the layout puts it back.
  EXPECT_EQ(v.Formatar(), "ABC-1D23");
  v.TipoDocto = docCNS;
  // The SUS card number has no layout, so only the normalised digits come back.
  v.SetDocumento("1000.0000-0000007");
  EXPECT_EQ(v.Formatar(), "100000000000007");
}

}  // namespace
}  // namespace velnor
