// Readers of the transport records.

#include <gtest/gtest.h>

#include "tests/shell/note_records_fixture.h"

namespace velnor::test {
namespace {

using TransportRecordsTest = NoteRecordsTest;

// Shows how the texts are cleaned: the CNPJ keeps only its digits, without a check on their
// number, and the name and address lose outer blanks, repeated inner blanks and accents. The line
// ends at 213, before the CPF, which then counts as blank, so the state registration is written.
TEST_F(TransportRecordsTest, CarrierNameAndAddressAreAlwaysWritten) {
  form_.Txt.ReadCarrierRecord(FixedWidthLine("09")
                              .At(3, "1")
                              .At(4, "12.345.678/000")
                              .At(18, "Transportes  São João  ")
                              .At(78, "123456789   ")
                              .At(92, " Av.  Brasil,  100 ")
                              .At(152, "Canoas ")
                              .At(212, "RS"));
  EXPECT_EQ(Note("TransFrete"), "1");
  EXPECT_EQ(Note("TranspCNPJCPF"), "12345678000");
  EXPECT_EQ(Note("TranspNome"), "Transportes Sao Joao");
  EXPECT_EQ(Note("TranspIE"), "123456789");
  EXPECT_EQ(Note("TranspEndereco"), "Av. Brasil, 100");
  EXPECT_EQ(Note("TranspMunicipio"), "Canoas");
  EXPECT_EQ(Note("TranspUF"), "RS");
}

// The carrier's number is its CNPJ or else its CPF; a carrier with a CPF has no
// state registration. A number of "0" stands for none.
TEST_F(TransportRecordsTest, CarrierNumberAndStateRegistration) {
  // The registration needs a CNPJ other than "0" and no CPF. With those, a blank one becomes
  // "ISENTO"; otherwise it stays null, even when the line gives one.
  const struct {
    const char* cnpj;  // positions 4-17
    const char* ie;    // 78-91
    const char* cpf;   // 214-224
    const char* number;
    const char* registration;
  } cases[] = {
      {"11222333000181", "", "", "11222333000181", "ISENTO"},
      {"11222333000181", "0961234567", "", "11222333000181", "0961234567"},
      {"", "0961234567", "123.456.789", "123456789", "null"},
      {"0", "0961234567", "", "null", "null"},
      {"0", "", "0", "null", "null"},
      {"", "", "", "null", "null"},
      // A CNPJ of "0" beside a CPF, and a CPF of "0" beside a CNPJ, stand for none.
      {"             0", "", "12345678909", "12345678909", "null"},
      {"11222333000181", "0961234567", "0", "11222333000181", "0961234567"},
      // Both numbers: the CNPJ, without a state registration.
      {"11222333000181", "0961234567", "12345678909", "11222333000181", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cnpj) + "|" + c.ie + "|" + c.cpf);
    form_.TbNotas.EmptyTable();
    // Each case starts from an empty note, since several expect null and would not notice a value
    // left from the case before.
    StartNote("1");
    form_.Txt.ReadCarrierRecord(
        FixedWidthLine("09").At(3, "9").At(4, c.cnpj).At(78, c.ie).At(212, "SC").At(214, c.cpf));
    EXPECT_EQ(Note("TranspCNPJCPF"), c.number);
    EXPECT_EQ(Note("TranspIE"), c.registration);
    // Freight mode and state are written in all the cases, also when the carrier has no number.
    EXPECT_EQ(Note("TransFrete"), "9");
    EXPECT_EQ(Note("TranspUF"), "SC");
  }
}

TEST_F(TransportRecordsTest, VehicleAndTrailersWithTheirPlates) {
  // Three groups of 30 positions, starting at 3, 33 and 63, each with a plate of 8, a state of 2
  // and an RNTC of 20. Hyphens and blanks inside a plate are dropped: "DEF 12" becomes "DEF12".
  form_.Txt.ReadTransportVehicleRecord(FixedWidthLine("19")
                                       .At(3, "ABC-1234")
                                       .At(11, "RS")
                                       .At(13, "RNTC1")
                                       .At(33, "DEF 12")
                                       .At(41, "SC")
                                       .At(63, "GHI-5678")
                                       .At(71, "PR")
                                       .At(73, "RNTC3"));
  EXPECT_EQ(Note("TranspPlaca"), "ABC1234");
  EXPECT_EQ(Note("TranspPlacaUF"), "RS");
  EXPECT_EQ(Note("TranspRNTC"), "RNTC1");
  EXPECT_EQ(Note("TranspReb1Placa"), "DEF12");
  EXPECT_EQ(Note("TranspReb1UF"), "SC");
  EXPECT_EQ(Note("TranspReb1RNTC"), "null");  // a blank RNTC is not written
  EXPECT_EQ(Note("TranspReb2Placa"), "GHI5678");
  EXPECT_EQ(Note("TranspReb2UF"), "PR");
  EXPECT_EQ(Note("TranspReb2RNTC"), "RNTC3");

  // A blank plate leaves its vehicle as it was; a blank RNTC keeps the one there was.
  form_.Txt.ReadTransportVehicleRecord(
      FixedWidthLine("19").At(11, "SP").At(13, "X").At(33, "JKL-9999").At(41, "MG").PadTo(92));
  // The second line has "SP" and "X" for the vehicle but no plate, so neither may replace the
  // values of the first line.
  EXPECT_EQ(Note("TranspPlaca"), "ABC1234");
  EXPECT_EQ(Note("TranspPlacaUF"), "RS");
  EXPECT_EQ(Note("TranspRNTC"), "RNTC1");
  // The first trailer does have a plate, so its plate and state are replaced, while the second
  // trailer, all blank, keeps its values.
  EXPECT_EQ(Note("TranspReb1Placa"), "JKL9999");
  EXPECT_EQ(Note("TranspReb1UF"), "MG");
  EXPECT_EQ(Note("TranspReb2Placa"), "GHI5678");
  EXPECT_EQ(Note("TranspReb2RNTC"), "RNTC3");
}

TEST_F(TransportRecordsTest, VolumesAndWeights) {
  const std::string brand = "PAPELARIA EXEMPLO " + std::string(42, 'Z');  // all 60 positions
  // The point is read differently by field: in the volume count it is dropped, so "1.200" is 1200,
  // while in the weights it is the decimal separator. Weights are stored with exactly three
  // decimals, so 12.5 becomes "12.500" and 13.0005 rounds to "13.001".
  form_.Txt.ReadVolumesRecord(FixedWidthLine("20")
                              .At(3, "1.200 ")
                              .At(18, "CAIXAS DE PAPELAO GRANDES")
                              .At(78, brand)
                              .At(138, "1 A 1200")
                              .At(198, "12.5")
                              .At(213, "13.0005"));
  EXPECT_EQ(Note("TranspVolumes"), "1200");
  EXPECT_EQ(Note("TranspEspecie"), "CAIXAS DE PAPELAO GRANDES");  // the field keeps all 60 positions
  EXPECT_EQ(Note("TranspMarca"), brand);
  EXPECT_EQ(Note("TranspNumeracao"), "1 A 1200");
  EXPECT_EQ(Note("TranspPesoL"), "12.500");
  EXPECT_EQ(Note("TranspPesoB"), "13.001");

  // The same note is read again, and here blanks do overwrite: the kind of volume becomes an empty
  // text. A weight that is no number, and one past the end of the line, both become "0.000".
  form_.Txt.ReadVolumesRecord(FixedWidthLine("20").At(3, "2").At(198, "abc"));
  EXPECT_EQ(Note("TranspVolumes"), "2");
  EXPECT_EQ(Note("TranspEspecie"), "");
  EXPECT_EQ(Note("TranspPesoL"), "0.000");
  EXPECT_EQ(Note("TranspPesoB"), "0.000");
}

TEST_F(TransportRecordsTest, FreightRetention) {
  // The city code takes 53 to 59. The eighth character of "4314-902" falls on 60, where the CFOP
  // overwrites it, so "4314-90" is read and its digits give "431490". Amounts and rate are stored
  // with two decimals: 27.095 becomes "27.10".
  form_.Txt.ReadFreightRetentionRecord(FixedWidthLine("18")
                                       .At(3, "150.5")
                                       .At(18, "150.50")
                                       .At(33, "18")
                                       .At(38, "27.095")
                                       .At(53, "4314-902")
                                       .At(60, "5353"));
  EXPECT_EQ(Note("FreteVlFrete"), "150.50");
  EXPECT_EQ(Note("FreteVlBaseRet"), "150.50");
  EXPECT_EQ(Note("FreteAliqICMS"), "18.00");
  EXPECT_EQ(Note("FreteVlICMS"), "27.10");
  EXPECT_EQ(Note("FreteCodMunicipio"), "431490");
  EXPECT_EQ(Note("FreteCFOP"), "5353");

  // Padding to 59 leaves the city blank and the CFOP beyond the end of the line. The blank city
  // gets "9999999", the CFOP an empty text, and the "x" counts as zero.
  form_.Txt.ReadFreightRetentionRecord(FixedWidthLine("18").At(3, "x").PadTo(59));
  EXPECT_EQ(Note("FreteVlFrete"), "0.00");
  EXPECT_EQ(Note("FreteAliqICMS"), "0.00");
  EXPECT_EQ(Note("FreteCodMunicipio"), "9999999");
  EXPECT_EQ(Note("FreteCFOP"), "");
}

TEST_F(TransportRecordsTest, ExportBoardingPlace) {
  // The state takes positions 3 and 4 and the place follows at once at 5, cleaned of repeated
  // blanks and accents like the carrier's texts.
  form_.Txt.ReadExportBoardingRecord(FixedWidthLine("24").At(3, "SP").At(5, "Porto  de  São Sebastião  "));
  EXPECT_EQ(Note("EmbarqUF"), "SP");
  EXPECT_EQ(Note("EmbarqLocal"), "Porto de Sao Sebastiao");
}

}  // namespace
}  // namespace velnor::test
