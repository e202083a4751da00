/*
 * Checks how a certificate record derives the holder, the number and the authority from the
 * subject and issuer texts, how clearing resets it, and how the list hands out its entries. The
 * name tests are tables: a row goes in through one setter and comes out through the derived
 * getters, and the input text is printed when a row fails.
 */
#include <gtest/gtest.h>

#include "transport/security/dados_certificado.h"

namespace velnor {
namespace {

struct NameCase {
  const char* subject;
  const char* razaoSocial;
  const char* cnpj;
};

TEST(TDadosCertificado, DerivesHolderAndCnpjFromTheFirstCommonName) {
  const NameCase cases[] = {
      {"C=BR, O=ICP-Brasil, CN=EMPRESA LTDA:11222333000181", "EMPRESA LTDA", "11222333000181"},
      // A CPF after the colon, cut off by the next attribute.
      {"CN=FULANO DE TAL:12345678909, OU=RFB e-CPF A1, C=BR", "FULANO DE TAL", "12345678909"},
      {"C=BR, CN=EMPRESA SEM NUMERO, OU=X", "EMPRESA SEM NUMERO", ""},
      {"C=BR, CN=SO O NOME", "SO O NOME", ""},
      {"CN=EMPRESA:11222333000182", "EMPRESA", ""},  // invalid check digits
      {"CN=A:11.222.333/0001-81", "A", ""},           // 14 characters hold only 11 digits
      {"O=SEM NOME COMUM", "", ""},
      {"CN=PRIMEIRO:11222333000181, CN=SEGUNDO:12345678909", "PRIMEIRO", "11222333000181"},
      {"cn=minusculas:11222333000181", "", ""},
  };
  // A new record for each row, so nothing derived from an earlier subject can answer for this one.
  for (const NameCase& c : cases) {
    TDadosCertificado data;
    data.SetSubjectName(c.subject);
    EXPECT_EQ(data.RazaoSocial(), c.razaoSocial) << c.subject;
    EXPECT_EQ(data.CNPJ(), c.cnpj) << c.subject;
  }
}

TEST(TDadosCertificado, DerivesTheAuthorityFromTheIssuer) {
  // The tail " RFB v5" is cut off, the blanks around a name are trimmed, and an issuer without CN
  // gives an empty authority.
  const std::pair<const char*, const char*> cases[] = {
      {"C=BR, O=ICP-Brasil, CN=AC SOLUTI Multipla RFB v5", "AC SOLUTI Multipla"},
      {"CN=AC TESTE, O=ICP-Brasil", "AC TESTE"},
      {"C=BR, CN= AC SEM VIRGULA ", "AC SEM VIRGULA"},
      {"C=BR, O=SEM CN", ""},
  };
  for (const auto& [issuer, authority] : cases) {
    TDadosCertificado data;
    data.SetIssuerName(issuer);
    EXPECT_EQ(data.Certificadora(), authority) << issuer;
  }
}

TEST(TDadosCertificado, ClearEmptiesEveryField) {
  TDadosCertificado data;
  data.SetSubjectName("CN=EMPRESA:11222333000181");
  data.SetTipo(tpcA1);
  data.SetDataVenc(46000);
  data.Clear();
  EXPECT_EQ(data.SubjectName(), "");
  // The number was derived from the subject, so it has to go together with it.
  EXPECT_EQ(data.CNPJ(), "");
  EXPECT_EQ(data.Tipo(), tpcDesconhecido);
  EXPECT_EQ(data.DataVenc(), 0);
}

TEST(TListaCertificados, NewAppendsOwnedEntries) {
  TListaCertificados list;
  list.New()->SetNumeroSerie("01");
  list.New()->SetNumeroSerie("02");
  // Stops here on a wrong count, because GetItem(1) below needs the second entry; the index starts
  // at 0.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(1)->NumeroSerie(), "02");
}

}  // namespace
}  // namespace velnor
