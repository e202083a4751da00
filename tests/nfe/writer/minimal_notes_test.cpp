// Whole minimal notes (NF-e and NFC-e, layouts 3.10 and 4.00) with the payment
// shapes a shop uses, validated against the national schemas.

#include <gtest/gtest.h>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/note_schema_helpers.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using test::Money;

// Cash keeps the payment that the base note already has; the others alter it or add to it.
enum class Payments { Cash, Card, Other, Several };

struct NoteCase {
  double versao;
  int modelo;
  Payments payments;
};

// Needs a note that already has its first payment, so it has to run after FillMinimalNote. Card
// and Other change how that payment is made and keep its amount.
void SetPayments(TNFe& nfe, Payments payments) {
  TpagCollectionItem& first = *nfe.pag.GetItem(0);
  switch (payments) {
    case Payments::Cash: break;
    case Payments::Card:
      first.tPag = fpCartaoCredito;
      first.tpIntegra = tiPagNaoIntegrado;
      first.CNPJ = "11222333000181";
      first.tBand = bcVisa;
      first.cAut = "123456";
      break;
    case Payments::Other:
      first.tPag = fpOutro;
      first.xPag = "Outro";
      break;
    case Payments::Several: {
      first.vPag = Money(6000);
      // A second payment is appended to the collection. The change of 10.00 belongs to the
      // collection as a whole, not to either payment.
      TpagCollectionItem& second = *nfe.pag.New();
      second.tPag = fpCartaoDebito;
      second.vPag = Money(5000);
      second.tpIntegra = tiPagIntegrado;
      nfe.pag.vTroco = Money(1000);
      break;
    }
  }
}

class MinimalNote : public testing::TestWithParam<NoteCase> {};

TEST_P(MinimalNote, ValidatesAgainstTheSchema) {
  const NoteCase& c = GetParam();
  TNFe nfe;
  test::FillMinimalNote(nfe, {.modelo = c.modelo, .versao = c.versao});
  SetPayments(nfe, c.payments);
  TNFeW writer(nfe);
  writer.GerarXml();
  const std::string& xml = writer.Gerador.ArquivoFormatoXML;
  // Comparing with an empty list, instead of checking a count, makes a failure print the schema
  // messages.
  EXPECT_EQ(test::SchemaErrors(xml, test::NoteSchema(c.versao)), std::vector<std::string>{})
      << xml;
  // The writer's own checks are separate from the schema, so a note has to pass both.
  EXPECT_EQ(writer.Gerador.ListaDeAlertas, std::vector<std::string>{});
}

// The card and other shapes run on model 65 in both layouts; model 55 gets cash in both and
// several payments in 4.00 only.
INSTANTIATE_TEST_SUITE_P(
    Notes, MinimalNote,
    testing::Values(NoteCase{4.0, 55, Payments::Cash}, NoteCase{4.0, 65, Payments::Cash},
                    NoteCase{3.10, 55, Payments::Cash}, NoteCase{3.10, 65, Payments::Cash},
                    NoteCase{4.0, 65, Payments::Card}, NoteCase{3.10, 65, Payments::Card},
                    NoteCase{4.0, 65, Payments::Other}, NoteCase{3.10, 65, Payments::Other},
                    NoteCase{4.0, 65, Payments::Several}, NoteCase{3.10, 65, Payments::Several},
                    NoteCase{4.0, 55, Payments::Several}));

}  // namespace
}  // namespace velnor
