// Records of the send input on how the goods travel: "09" freight mode and
// carrier, "18" ICMS retained on the freight, "19" vehicle and trailers, "20"
// volumes and "24" the export boarding place. Each fills the note's `Notas` row.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "shell/txt/txt_reader.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

constexpr std::string_view kAmount = "###########0.00";
constexpr std::string_view kRate = "#0.00";
constexpr std::string_view kWeight = "###########0.000";

// Record "09" but for the carrier's number and state registration.
constexpr FieldLayout kCarrier[] = {
    {"TransFrete", 3, 1, AsIs()},
    {"TranspNome", 18, 60, Cleaned()},
    {"TranspEndereco", 92, 60, Cleaned()},
    {"TranspMunicipio", 152, 60, Cleaned()},
    {"TranspUF", 212, 2, RightTrimmed()},
};
constexpr FieldLayout kCarrierRegistration[] = {
    {"TranspIE", 78, 14, RightTrimmed("ISENTO"), WhenBlank::Default}};
// Its CNPJ and CPF.
constexpr FieldLayout kCarrierNumbers[] = {
    {"TranspCNPJ", 4, 14, AsIs(), WhenBlank::Computed},  // the CPF when blank
    {"TranspCPF", 214, 11, AsIs()},
};

// Record "18".
constexpr FieldLayout kFreightRetention[] = {
    {"FreteVlFrete", 3, 15, Money(kAmount)},
    {"FreteVlBaseRet", 18, 15, Money(kAmount)},
    {"FreteAliqICMS", 33, 5, Money(kRate)},
    {"FreteVlICMS", 38, 15, Money(kAmount)},
    {"FreteCodMunicipio", 53, 7, Digits("9999999"), WhenBlank::Default},
    {"FreteCFOP", 60, 4, RightTrimmed()},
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
// Each one's letters, characters, UF and RNTC, in turn.
constexpr auto kVehicleFields = [] {
  std::array<FieldLayout, 4 * std::size(kVehicles)> fields{};
  std::size_t next = 0;
  for (const VehicleFields& vehicle : kVehicles) {
    fields[next++] = {vehicle.plate, vehicle.offset + 3, 3, AsIs()};
    fields[next++] = {vehicle.plate, vehicle.offset + 7, 4, AsIs()};
    fields[next++] = {vehicle.uf, vehicle.offset + 11, 2, AsIs()};
    fields[next++] = {vehicle.rntc, vehicle.offset + 13, 20, AsIs()};
  }
  return fields;
}();

// Record "20".
constexpr FieldLayout kVolumes[] = {
    {"TranspVolumes", 3, 15, Digits()},
    {"TranspEspecie", 18, 60, RightTrimmed()},
    {"TranspMarca", 78, 60, RightTrimmed()},
    {"TranspNumeracao", 138, 60, RightTrimmed()},
    {"TranspPesoL", 198, 15, Decimal(kWeight)},
    {"TranspPesoB", 213, 15, Decimal(kWeight)},
};

// Record "24".
constexpr FieldLayout kExportBoarding[] = {
    {"EmbarqUF", 3, 2, Cleaned()},
    {"EmbarqLocal", 5, 60, Cleaned()},
};

// The digits of a carrier's number; a number of "0" stands for none.
std::string CarrierNumber(std::string_view line, const FieldLayout& field) {
  std::string number = StripNonDigits(ReadField(line, field));
  if (number == "0") number.clear();
  return number;
}

}  // namespace

// The CNPJ goes before the CPF; a carrier with a CPF has no state registration,
// one with a CNPJ has its own or "ISENTO". Without either number neither is written.
void TxtReader::ReadCarrierRecord(std::string_view line) {
  const std::string cnpj = CarrierNumber(line, kCarrierNumbers[0]);
  const std::string cpf = CarrierNumber(line, kCarrierNumbers[1]);
  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kCarrier, line);
  // The address loses the blank its clean-up may leave in front.
  TableField address = Tables.TbNotas.FieldByName("TranspEndereco");
  address.SetAsString(TrimBlanks(address.AsString()));
  if (!cnpj.empty() || !cpf.empty()) {
    Tables.TbNotas.FieldByName("TranspCNPJCPF").SetAsString(cnpj.empty() ? cpf : cnpj);
    if (cpf.empty()) WriteLayoutFields(Tables.TbNotas, kCarrierRegistration, line);
  }
  if (cnpj.empty() || !cpf.empty()) PassLayoutFields(kCarrierRegistration, line);
  Tables.TbNotas.Post();
}

void TxtReader::ReadFreightRetentionRecord(std::string_view line) {
  EditRowWithLayout(Tables.TbNotas, kFreightRetention, line);
}

// A blank plate leaves its vehicle's plate, UF and RNTC as they were.
void TxtReader::ReadTransportVehicleRecord(std::string_view line) {
  Tables.TbNotas.Edit();
  for (std::size_t n = 0; n < std::size(kVehicles); ++n) {
    const VehicleFields& vehicle = kVehicles[n];
    const std::span<const FieldLayout> fields(&kVehicleFields[4 * n], 4);
    const std::string plate = TrimRightBlanks(ReadField(line, fields[0])) + TrimRightBlanks(ReadField(line, fields[1]));
    if (IsBlankDate(plate)) {
      PassLayoutFields(fields.subspan(2), line);
      continue;
    }
    Tables.TbNotas.FieldByName(vehicle.plate).SetAsString(plate);
    Tables.TbNotas.FieldByName(vehicle.uf).SetAsString(TrimRightBlanks(ReadField(line, fields[2])));
    if (const std::string rntc = TrimRightBlanks(ReadField(line, fields[3])); !IsBlankDate(rntc))
      Tables.TbNotas.FieldByName(vehicle.rntc).SetAsString(rntc);
  }
  Tables.TbNotas.Post();
}

void TxtReader::ReadVolumesRecord(std::string_view line) {
  EditRowWithLayout(Tables.TbNotas, kVolumes, line);
}

void TxtReader::ReadExportBoardingRecord(std::string_view line) {
  EditRowWithLayout(Tables.TbNotas, kExportBoarding, line);
}

void send_records::AddTransport(std::vector<InputRecord>& records) {
  records.insert(records.end(), {{"09", "Transporte", kCarrier},
                                 {"09", "Transportador: CNPJ e CPF", kCarrierNumbers},
                                 {"09", "Transportador: inscrição estadual", kCarrierRegistration},
                                 {"18", "Retenção do ICMS do frete", kFreightRetention},
                                 {"19", "Veículo e reboques", kVehicleFields},
                                 {"20", "Volumes", kVolumes},
                                 {"24", "Embarque da exportação", kExportBoarding}});
}

}  // namespace velnor
