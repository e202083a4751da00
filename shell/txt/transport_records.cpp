// Records of the send input on how the goods travel: "09" freight mode and
// carrier, "18" ICMS retained on the freight, "19" vehicle and trailers, "20"
// volumes and "24" the export boarding place. Each fills the note's `Notas` row.

#include <string>
#include <string_view>

#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

constexpr TextRule kRight = TrimRightBlanks;
constexpr TextRule kTrim = TrimBlanks;
constexpr TextRule kDigits = StripNonDigits;
constexpr TextRule kAccentsAndBlanks = TFrmPrincipal::RemoveAccentsAndExtraBlanks;

std::string WeightThreeDecimals(std::string_view text) {
  return MaskedNumber("###########0.000", DecimalAmount(text));
}

std::string RateTwoDecimals(std::string_view text) {
  return MaskedNumber("#0.00", MoneyAmount(text));
}

// Record "09" but for the carrier's number and state registration.
constexpr LayoutField kCarrier[] = {
    {"TransFrete", 3, 1},
    {"TranspNome", 18, 60, {kRight, kAccentsAndBlanks}},
    {"TranspEndereco", 92, 60, {kRight, kAccentsAndBlanks, kTrim}},
    {"TranspMunicipio", 152, 60, {kRight, kAccentsAndBlanks}},
    {"TranspUF", 212, 2, {kRight}},
};
constexpr LayoutField kCarrierCnpj{"TranspCNPJCPF", 4, 14, {kRight, kDigits}};
constexpr LayoutField kCarrierCpf{"TranspCNPJCPF", 214, 11, {kRight, kDigits}};
constexpr LayoutField kCarrierIe{"TranspIE", 78, 14, {kRight}, "ISENTO"};

// Record "18".
constexpr LayoutField kFreightRetention[] = {
    {"FreteVlFrete", 3, 15, {MoneyTwoDecimals}},
    {"FreteVlBaseRet", 18, 15, {MoneyTwoDecimals}},
    {"FreteAliqICMS", 33, 5, {RateTwoDecimals}},
    {"FreteVlICMS", 38, 15, {MoneyTwoDecimals}},
    {"FreteCodMunicipio", 53, 7, {kDigits}, "9999999"},
    {"FreteCFOP", 60, 4, {kRight}},
};

// Record "19": the vehicle and two trailers, 30 positions apart, each with its
// plate (three letters at +3, four characters at +7), UF (+11) and RNTC (+13).
struct VehicleFields {
  std::string_view plate, uf, rntc;
  int offset;
};
constexpr VehicleFields kVehicles[] = {
    {"TranspPlaca", "TranspPlacaUF", "TranspRNTC", 0},
    {"TranspReb1Placa", "TranspReb1UF", "TranspReb1RNTC", 30},
    {"TranspReb2Placa", "TranspReb2UF", "TranspReb2RNTC", 60},
};

// Record "20".
constexpr LayoutField kVolumes[] = {
    {"TranspVolumes", 3, 15, {kRight, kDigits}},
    {"TranspEspecie", 18, 60, {kRight}},
    {"TranspMarca", 78, 60, {kRight}},
    {"TranspNumeracao", 138, 60, {kRight}},
    {"TranspPesoL", 198, 15, {kRight, WeightThreeDecimals}},
    {"TranspPesoB", 213, 15, {kRight, WeightThreeDecimals}},
};

// Record "24".
constexpr LayoutField kExportBoarding[] = {
    {"EmbarqUF", 3, 2, {kRight, kAccentsAndBlanks}},
    {"EmbarqLocal", 5, 60, {kRight, kAccentsAndBlanks}},
};

// A carrier number of "0" stands for none.
std::string CarrierNumber(std::string_view line, const LayoutField& field) {
  std::string number = ReadLayoutField(line, field);
  if (number == "0") number.clear();
  return number;
}

}  // namespace

// The CNPJ goes before the CPF; a carrier with a CPF has no state registration,
// one with a CNPJ has its own or "ISENTO". Without either number neither is written.
void TFrmPrincipal::ReadCarrierRecord(std::string_view line) {
  const std::string cnpj = CarrierNumber(line, kCarrierCnpj);
  const std::string cpf = CarrierNumber(line, kCarrierCpf);
  TbNotas.Edit();
  WriteLayoutFields(TbNotas, line, kCarrier);
  if (!cnpj.empty() || !cpf.empty()) {
    TbNotas.FieldByName("TranspCNPJCPF").SetAsString(cnpj.empty() ? cpf : cnpj);
    if (cpf.empty())
      TbNotas.FieldByName(kCarrierIe.name).SetAsString(ReadLayoutField(line, kCarrierIe));
  }
  TbNotas.Post();
}

void TFrmPrincipal::ReadFreightRetentionRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kFreightRetention);
}

// A blank plate leaves its vehicle's plate, UF and RNTC as they were.
void TFrmPrincipal::ReadTransportVehicleRecord(std::string_view line) {
  TbNotas.Edit();
  for (const VehicleFields& vehicle : kVehicles) {
    const int at = vehicle.offset;
    const std::string plate =
        TrimRightBlanks(LineField(line, at + 3, 3)) + TrimRightBlanks(LineField(line, at + 7, 4));
    if (IsBlankDate(plate)) continue;
    TbNotas.FieldByName(vehicle.plate).SetAsString(plate);
    TbNotas.FieldByName(vehicle.uf).SetAsString(TrimRightBlanks(LineField(line, at + 11, 2)));
    if (const std::string rntc = TrimRightBlanks(LineField(line, at + 13, 20)); !IsBlankDate(rntc))
      TbNotas.FieldByName(vehicle.rntc).SetAsString(rntc);
  }
  TbNotas.Post();
}

void TFrmPrincipal::ReadVolumesRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kVolumes);
}

void TFrmPrincipal::ReadExportBoardingRecord(std::string_view line) {
  EditRowWithLayout(TbNotas, line, kExportBoarding);
}

}  // namespace velnor
