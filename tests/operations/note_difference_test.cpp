// A note sent again is compared with the authorised one field by field, leaving
// out what each send fills in itself.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/note_difference.h"

namespace velnor {
namespace {

constexpr const char* kNote =
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><natOp>Venda</natOp>"
    "<dhEmi>2026-12-15T10:20:30-03:00</dhEmi><dhSaiEnt>2026-12-15T10:20:30-03:00</dhSaiEnt></ide>"
    "<det nItem=\"1\"><prod><xProd>Caneta</xProd><vProd>2.00</vProd></prod></det>"
    "<det nItem=\"2\"><prod><xProd>Lapis</xProd><vProd>1.00</vProd></prod></det>"
    "<infAdic><infCpl>Pedido 1</infCpl></infAdic></infNFe>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>A</SignatureValue></Signature></NFe>";

std::string Replaced(const std::string& from, const std::string& to) {
  std::string text = kNote;
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The note as a second making with another clock, zone and version would
// write it: the emission's time and offset, and the departure's offset.
std::string MadeAgain() {
  std::string text = Replaced("<dhEmi>2026-12-15T10:20:30-03:00", "<dhEmi>2026-12-15T11:21:31+13:59");
  const std::string departure = "<dhSaiEnt>2026-12-15T10:20:30-03:00";
  text.replace(text.find(departure), departure.size(), "<dhSaiEnt>2026-12-15T10:20:30+13:59");
  return text;
}

TEST(FirstChangedField, NamesTheFirstFieldChangedButWhatTheRunFilledIn) {
  const std::string proc = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
                           std::string(kNote) + "<protNFe><infProt><nProt>1</nProt></infProt></protNFe></nfeProc>";
  const FilledInFields filledIn = FilledInFields::Between(kNote, MadeAgain());
  EXPECT_EQ(filledIn.Count(), 2u);
  struct Case {
    const char* what;
    std::string sent;
    std::string field;
  };
  const std::vector<Case> cases{
      {"the same note", kNote, ""},
      {"signed again", Replaced("<SignatureValue>A", "<SignatureValue>B"), ""},
      {"issued at another time of the day, in another zone", Replaced("T10:20:30-03:00</dhEmi>", "T11:00:00-04:00</dhEmi>"),
       ""},
      {"departing in another zone", Replaced("T10:20:30-03:00</dhSaiEnt>", "T10:20:30-04:00</dhSaiEnt>"), ""},
      {"issued on another day", Replaced("<dhEmi>2026-12-15", "<dhEmi>2026-12-16"), "ide/dhEmi"},
      {"departing at a time the input gives", Replaced("<dhSaiEnt>2026-12-15T10:20:30", "<dhSaiEnt>2026-12-15T18:00:00"),
       "ide/dhSaiEnt"},
      {"another nature of operation", Replaced("Venda", "Remessa"), "ide/natOp"},
      {"an item's value", Replaced("<vProd>1.00", "<vProd>1.50"), "det[2]/prod/vProd"},
      {"an item more", Replaced("<infAdic>", "<det nItem=\"3\"><prod/></det><infAdic>"), "det[3]"},
      {"additional information", Replaced("Pedido 1", "Pedido 2"), "infAdic/infCpl"},
      {"another key", Replaced("NFe1", "NFe2"), "infNFe"},
      {"not a note", "<outro/>", "infNFe"},
      {"unreadable", "<NFe", "infNFe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstChangedField(kNote, c.sent, filledIn), c.field) << c.what;
    EXPECT_EQ(FirstChangedField(proc, c.sent, filledIn), c.field) << c.what << ", against the filed document";
  }
  // Without what the run filled in, every difference counts.
  EXPECT_EQ(FirstChangedField(kNote, MadeAgain()), "ide/dhEmi");
}

// A field made again in another shape is the run's whole; notes whose elements
// differ tell nothing of what the run filled in.
TEST(FilledInFields, AreThePartsThatDifferWhenTheNoteIsMadeAgain) {
  EXPECT_EQ(FilledInFields::Parts("2026-12-15T10:20"), (std::vector<std::string>{"2026", "-", "12", "-", "15", "T", "10", ":", "20"}));
  const FilledInFields version = FilledInFields::Between(kNote, Replaced("Venda", "Venda 1.0"));
  EXPECT_EQ(version.Count(), 1u);
  EXPECT_TRUE(version.SameGiven("0/0", "Venda", "Remessa 2"));
  EXPECT_TRUE(FilledInFields::Between(kNote, Replaced("<infAdic>", "<det nItem=\"3\"><prod/></det><infAdic>")).Empty());
  EXPECT_TRUE(FilledInFields::Between(kNote, "<NFe").Empty());
}

}  // namespace
}  // namespace velnor
