/*
 * Checks that the NF-e code tables and their conversion functions agree, first row by row and then
 * on chosen cases and on input outside the tables. The first test feeds the .def files through a
 * shared include, with the CheckCodeColumns overloads comparing the columns beside the codes;
 * later tests walk the constant arrays. Functions that read a code return a value even when they
 * reject it and report the outcome through ok, so the tests look at both. The last test works on a
 * registry shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "fiscal/codes/event_converter_registry.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/model/nfe_event_codes.h"
#include "nfe/model/nfe_services.h"
#include "tests/support/code_table_checks.h"

namespace velnor {
namespace {

// The columns besides the codes, each through its own conversion.
void CheckCodeColumns(const LayOutRow& row) { EXPECT_EQ(MapLayOutToSchema(row.value), row.schema); }
// The row type selects the overload. This one goes both ways, since a version can also be read
// from its number, and ok starts false so that a conversion which never sets it is noticed.
void CheckCodeColumns(const NumberedCodeEntry<TpcnVersaoDF>& row) {
  EXPECT_EQ(ConvertVersaoDFToNumber(row.value), row.number);
  bool ok = false;
  EXPECT_EQ(ConvertNumberToVersaoDF(ok, row.number), row.value);
  EXPECT_TRUE(ok);
}
// Compares the QR code version with its number in the writing direction.
void CheckCodeColumns(const NumberedCodeEntry<TpcnVersaoQrCode>& row) {
  EXPECT_EQ(ConvertVersaoQrCodeToNumber(row.value), row.number);
}

// Every conversion of every code table of the NF-e model, both ways, from the
// rows of their .def files.
TEST(NFeCodeTables, EveryRowConvertsBothWays) {
  test::CodeRowsTally tally;
// The included file takes the rows from the path in this macro. Defining it again below with
// another path is legal only if it has been undefined in between.
#define VELNOR_CODE_ROWS "nfe/model/nfe_codes.def"
#include "tests/support/code_row_checks.inc"
#define VELNOR_CODE_ROWS "nfe/model/nfe_services.def"
#include "tests/support/code_row_checks.inc"
  // Has to follow both includes, so that the tally has seen the rows of both .def files.
  tally.ExpectRowsOfEveryTable();
}

TEST(NFeCodeTables, WrittenOnlyVersions) {
  for (const auto& row : kTpcnVersaoDFCodes) EXPECT_EQ(TpcnVersaoDFToStr(row.value), row.code);
  EXPECT_EQ(TpcnVersaoDFToStr(ve310), "3.10");
  // A value outside the table gives an empty text instead of an exception.
  EXPECT_EQ(TpcnVersaoDFToStr(static_cast<TpcnVersaoDF>(4)), "");
  for (const auto& row : kTpcnVersaoQrCodeCodes)
    EXPECT_EQ(TpcnVersaoQrCodeToStr(row.value), row.code);
  EXPECT_EQ(TpcnVersaoQrCodeToStr(veqr200), "2");
  EXPECT_EQ(TpcnVersaoQrCodeToStr(static_cast<TpcnVersaoQrCode>(3)), "");
}

TEST(NFeCodeTables, KnownCases) {
  bool ok = false;
  // Lower case is accepted when reading.
  EXPECT_EQ(StrToTpcnIndEscala(ok, "s"), ieRelevante);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnIndEscala(ok, ""), ieNenhum);
  EXPECT_TRUE(ok);
  // The rejected X returns the same value as the valid s above, so ok alone tells them apart.
  EXPECT_EQ(StrToTpcnIndEscala(ok, "X"), ieRelevante);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TpcnIndEscalaToStr(ieNenhum), "");

  EXPECT_EQ(StrToTindIntermed(ok, ""), iiSemOperacao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTtpAto(ok, ""), taNenhum);
  EXPECT_TRUE(ok);
  // Here the fallback equals the value for empty text, which is valid; again the difference is
  // only in ok.
  EXPECT_EQ(StrToTtpAto(ok, "8"), taNenhum);
  EXPECT_FALSE(ok);
  // The fallback differs from table to table and can be an ordinary value, as here and in the next
  // rejected cases. Callers that ignore ok would treat a bad code as a real one.
  EXPECT_EQ(StrToTpcnModalidadeFrete(ok, "5"), mfContaEmitente);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTpcnTipoOperacao(ok, "0"), toOutros);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnTipoOperacao(ok, "4"), toVendaConcessionaria);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTpcnModeloDF(ok, "57"), moNFe);
  EXPECT_FALSE(ok);

  EXPECT_EQ(TpcnModeloDFToPrefix(moNFe), "NFe");
  EXPECT_EQ(TpcnModeloDFToPrefix(moNFCe), "NFCe");
  // An unknown model gets the NFe prefix and not an empty one.
  EXPECT_EQ(TpcnModeloDFToPrefix(static_cast<TpcnModeloDF>(7)), "NFe");
}

TEST(NFeCodeTables, VersionNumbers) {
  // Each version covers the range from its own number up to the next one: 2.999 is still ve200,
  // 3.05 is ve300 and 3.99 is ve310. Numbers below 2 give ve200, and 4 or more gives ve400, even
  // infinity; ok is true for all of them.
  struct Case {
    double number;
    TpcnVersaoDF version;
  } const cases[] = {
      {0.0, ve200},  {2.0, ve200},  {2.5, ve200}, {2.999, ve200}, {3.0, ve300},
      {3.05, ve300}, {3.1, ve310},  {3.10, ve310}, {3.99, ve310}, {4.0, ve400},
      {5.0, ve400},  {-1.0, ve200}, {std::numeric_limits<double>::infinity(), ve400},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(ConvertNumberToVersaoDF(ok, c.number), c.version) << c.number;
    EXPECT_TRUE(ok) << c.number;
  }
  // ok starts true here to show that it is cleared. NaN is the one number rejected in this test,
  // with ve310 as its fallback.
  bool ok = true;
  EXPECT_EQ(ConvertNumberToVersaoDF(ok, std::nan("")), ve310);
  EXPECT_FALSE(ok);

  for (const auto& row : kTpcnVersaoDFCodes) {
    const double number = ConvertVersaoDFToNumber(row.value);
    // Parsing the code text ties the two columns together: 3.10 must equal the number 3.1.
    EXPECT_DOUBLE_EQ(number, std::stod(std::string(row.code))) << row.code;
    EXPECT_EQ(ConvertNumberToVersaoDF(ok, number), row.value) << row.code;
  }
  EXPECT_EQ(ConvertVersaoDFToNumber(static_cast<TpcnVersaoDF>(9)), 0.0);
  for (const auto& row : kTpcnVersaoQrCodeCodes) {
    EXPECT_DOUBLE_EQ(ConvertVersaoQrCodeToNumber(row.value), std::stod(std::string(row.code)));
  }
}

TEST(NFeCodeTables, LayoutsAndSchemas) {
  for (const LayOutRow& row : kTLayOutRows) {
    SCOPED_TRACE(std::string(row.code));
    EXPECT_EQ(MapLayOutToSchema(row.value), row.schema);
  }
  EXPECT_EQ(MapLayOutToSchema(static_cast<TLayOut>(17)), schErro);

  // Three layouts share one service name, so writing loses information, and reading the name back
  // can give just one of them, LayNFeEventoAN.
  for (TLayOut layout : {LayNFeCCe, LayNFeEvento, LayNFeEventoAN})
    EXPECT_EQ(TLayOutToStr(layout), "RecepcaoEvento");
  bool ok = false;
  EXPECT_EQ(StrToTLayOut(ok, "RecepcaoEvento"), LayNFeEventoAN);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TLayOutToStr(LayNfeConsulta), "NfeConsultaProtocolo");
  EXPECT_EQ(TSchemaNFeToStr(MapLayOutToSchema(LayNfeRetRecepcao)), "consReciNFe");

  // A fixed size, so a schema added to or removed from the table has to be reflected here.
  ASSERT_EQ(kTSchemaNFeIdentifiers.size(), 31u);
  for (const auto& row : kTSchemaNFeIdentifiers) {
    SCOPED_TRACE(std::string(row.code));
    ASSERT_TRUE(row.code.starts_with("sch"));
    // The text is the identifier without its three-letter prefix: schNfe becomes Nfe.
    EXPECT_EQ(TSchemaNFeToStr(row.value), row.code.substr(3));
  }
  EXPECT_EQ(TSchemaNFeToStr(schNfe), "Nfe");
  EXPECT_EQ(TSchemaNFeToStr(schconsReciNFe), "consReciNFe");
  EXPECT_EQ(TSchemaNFeToStr(static_cast<TSchemaNFe>(31)), "");

  // Collects the event schemas. Its final size shows that no schema is listed twice, and the
  // second loop uses it to check that the remaining schemas have no event name.
  std::set<TSchemaNFe> events;
  for (const auto& row : kEventSchemas) {
    events.insert(row.value);
    // The name is "e" followed by the event's code, which the NF-e reads back.
    const std::string name = TSchemaNFeToEventSchemaName(row.value);
    SCOPED_TRACE(name);
    ASSERT_TRUE(name.starts_with("e"));
    bool ok = false;
    EXPECT_EQ(StrToTpcnTpEvento(ok, name.substr(1)), row.event);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(events.size(), kEventSchemas.size());
  for (const auto& row : kTSchemaNFeIdentifiers) {
    if (!events.contains(row.value)) {
      EXPECT_EQ(TSchemaNFeToEventSchemaName(row.value), "");
    }
  }
  EXPECT_EQ(TSchemaNFeToEventSchemaName(schEnvCCe), "e110110");
}

TEST(NFeCodeTables, EventCodes) {
  std::set<std::string_view> codes;
  for (const auto& row : kNFeEventCodes) {
    SCOPED_TRACE(std::string(row.code));
    // A code used twice could be read back as only one of its two events.
    EXPECT_TRUE(codes.insert(row.code).second) << "repeated code";
    bool ok = false;
    EXPECT_EQ(StrToTpcnTpEvento(ok, row.code), row.value);
    EXPECT_TRUE(ok);
    // What the general table writes for the value reads back as the value.
    EXPECT_EQ(TpcnTpEventoToStr(row.value), row.code);
  }
  EXPECT_EQ(kNFeEventCodes.size(), 29u);

  bool ok = false;
  EXPECT_EQ(StrToTpcnTpEvento(ok, "110111"), teCancelamento);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnTpEvento(ok, "110112"), teCancSubst);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnTpEvento(ok, "999999"), teNaoMapeado);
  EXPECT_FALSE(ok);
  // This code is accepted and also gives teNaoMapeado, so that value by itself does not mean that
  // a code was rejected.
  EXPECT_EQ(StrToTpcnTpEvento(ok, "-99999"), teNaoMapeado);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTpcnTpEvento(ok, "110113"), teNaoMapeado);  // a CT-e/MDF-e code
  EXPECT_FALSE(ok);
}

TEST(NFeCodeTables, EventConverterRegisteredUnderNFe) {
  // Called twice because a repeated registration must not add a second entry, whatever ran earlier
  // in the process.
  RegisterNFeEventConverter();
  RegisterNFeEventConverter();
  int registrations = 0;
  for (const TStrToTpEventoDFe& entry : EventConverters().Entries()) {
    // The name is stored in upper case, while the lookups below succeed in any case.
    if (entry.NomeDFe == "NFE") ++registrations;
  }
  EXPECT_EQ(registrations, 1);

  for (const char* name : {"NFe", "nfe", "NFE"}) {
    bool ok = false;
    EXPECT_EQ(StrToTpcnTpEventoDFe(ok, "110111", name), teCancelamento) << name;
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(StrToTpcnTpEventoDFe(ok, "110113", name), teNaoMapeado) << name;
    EXPECT_FALSE(ok) << name;
  }
  bool ok = true;
  EXPECT_EQ(StrToTpcnTpEventoDFe(ok, "110111", "NFCe"), teNaoMapeado);
  EXPECT_TRUE(ok);  // no converter: left as it was
}

}  // namespace
}  // namespace velnor
