#include "shell/txt/record_readers.h"

#include <algorithm>
#include <array>

#include "shell/frm_principal.h"

namespace velnor {
namespace {

// Sub-codes and CSTs the driver knows, each with its reader once it exists.
// To add a reader: define the method (its file is named in shell/frm_principal.h)
// and put `&TFrmPrincipal::Method` in its place below.
TxtRecordReaders MakeProgramReaders() {
  TxtRecordReaders r;

  // Issuer and note-header records.
  r.issuer = &TFrmPrincipal::ReadIssuerRecord;
  r.noteEmission = &TFrmPrincipal::ReadNoteEmissionRecord;
  r.noteHeader = &TFrmPrincipal::ReadNoteHeaderRecord;

  // Recipient, delivery and reference records.
  r.referencedCoupon = &TFrmPrincipal::ReadReferencedCouponRecord;
  r.referencedKeys = &TFrmPrincipal::ReadReferencedKeysRecord;
  r.producerNote = &TFrmPrincipal::ReadProducerNoteRecord;
  r.paperNote = &TFrmPrincipal::ReadReferencedPaperNoteRecord;
  r.recipient = &TFrmPrincipal::ReadRecipientRecord;
  r.delivery = &TFrmPrincipal::ReadDeliveryRecord;

  // Item records.
  r.product = &TFrmPrincipal::ReadProductRecord;
  r.importDeclaration = &TFrmPrincipal::ReadImportDeclarationRecord;
  r.importAddition = &TFrmPrincipal::ReadImportAdditionRecord;
  r.vehicle = &TFrmPrincipal::ReadVehicleRecord;
  r.fuel = &TFrmPrincipal::ReadFuelRecord;
  r.medicine = &TFrmPrincipal::ReadMedicineRecord;
  r.batch = &TFrmPrincipal::ReadBatchRecord;

  // PIS and COFINS records.
  r.pis = {
      {"01", &TFrmPrincipal::ReadPisCst01},
      {"02", &TFrmPrincipal::ReadPisCst02},
      {"03", &TFrmPrincipal::ReadPisCst03},
      {"04", &TFrmPrincipal::ReadPisCst04},
      {"05", &TFrmPrincipal::ReadPisCst05},
      {"06", &TFrmPrincipal::ReadPisCst06},
      {"07", &TFrmPrincipal::ReadPisCst07},
      {"08", &TFrmPrincipal::ReadPisCst08},
      {"09", &TFrmPrincipal::ReadPisCst09},
      {"99", &TFrmPrincipal::ReadPisCst99},
  };
  r.pisOtherCst = &TFrmPrincipal::ReadPisOtherCst;
  r.cofins = {
      {"01", &TFrmPrincipal::ReadCofinsCst01},
      {"02", &TFrmPrincipal::ReadCofinsCst02},
      {"03", &TFrmPrincipal::ReadCofinsCst03},
      {"04", &TFrmPrincipal::ReadCofinsCst04},
      {"05", &TFrmPrincipal::ReadCofinsCst05},
      {"06", &TFrmPrincipal::ReadCofinsCst06},
      {"07", &TFrmPrincipal::ReadCofinsCst07},
      {"08", &TFrmPrincipal::ReadCofinsCst08},
      {"09", &TFrmPrincipal::ReadCofinsCst09},
      {"99", &TFrmPrincipal::ReadCofinsCst99},
  };
  r.cofinsOtherCst = &TFrmPrincipal::ReadCofinsOtherCst;

  // Other item tax records.
  r.totalTax = &TFrmPrincipal::ReadTotalTaxRecord;
  r.ipi = &TFrmPrincipal::ReadIpiRecord;
  r.ipiNotTaxed = &TFrmPrincipal::ReadIpiNotTaxedRecord;
  r.importTax = &TFrmPrincipal::ReadImportTaxRecord;
  r.icmsUfDest = &TFrmPrincipal::ReadIcmsUfDestRecord;

  // Item ICMS records, by sub-code, and the ISS record read in their place.
  r.icms = {
      {"000", &TFrmPrincipal::ReadIcmsCst00},
      {"010", &TFrmPrincipal::ReadIcmsCst10},
      {"020", &TFrmPrincipal::ReadIcmsCst20},
      {"030", &TFrmPrincipal::ReadIcmsCst30},
      {"040", &TFrmPrincipal::ReadIcmsCst40},
      {"041", &TFrmPrincipal::ReadIcmsCst41},
      {"050", &TFrmPrincipal::ReadIcmsCst50},
      {"051", &TFrmPrincipal::ReadIcmsCst51},
      {"060", &TFrmPrincipal::ReadIcmsCst60},
      {"061", &TFrmPrincipal::ReadIcmsCst61},
      {"070", &TFrmPrincipal::ReadIcmsCst70},
      {"090", &TFrmPrincipal::ReadIcmsCst90},
      {"CSOSN101", &TFrmPrincipal::ReadIcmsCsosn101},
      {"CSOSN102", &TFrmPrincipal::ReadIcmsCsosn102},
      {"CSOSN103", &TFrmPrincipal::ReadIcmsCsosn103},
      {"CSOSN201", &TFrmPrincipal::ReadIcmsCsosn201},
      {"CSOSN202", &TFrmPrincipal::ReadIcmsCsosn202},
      {"CSOSN203", &TFrmPrincipal::ReadIcmsCsosn203},
      {"CSOSN300", &TFrmPrincipal::ReadIcmsCsosn300},
      {"CSOSN400", &TFrmPrincipal::ReadIcmsCsosn400},
      {"CSOSN500", &TFrmPrincipal::ReadIcmsCsosn500},
      {"CSOSN900", &TFrmPrincipal::ReadIcmsCsosn900},
      {"ISS", &TFrmPrincipal::ReadIssqnRecord},
  };

  // Totals, payments, installments and additional information.
  r.productText = &TFrmPrincipal::ReadProductTextRecord;
  r.payment = &TFrmPrincipal::ReadPaymentRecord;
  r.totals = &TFrmPrincipal::ReadTotalsRecord;
  r.installment = &TFrmPrincipal::ReadInstallmentRecord;
  r.additionalInfo = &TFrmPrincipal::ReadAdditionalInfoRecord;
  r.taxpayerObservation = &TFrmPrincipal::ReadTaxpayerObservationRecord;
  r.technician = &TFrmPrincipal::ReadTechnicianRecord;

  // Transport records.
  r.carrier = &TFrmPrincipal::ReadCarrierRecord;
  r.freightRetention = &TFrmPrincipal::ReadFreightRetentionRecord;
  r.transportVehicle = &TFrmPrincipal::ReadTransportVehicleRecord;
  r.volumes = &TFrmPrincipal::ReadVolumesRecord;
  r.exportBoarding = &TFrmPrincipal::ReadExportBoardingRecord;

  return r;
}

constexpr std::array<std::string_view, 27> kNoteRecordTypes{
    "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "17", "18", "19", "20",
    "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33"};

}  // namespace

const TxtRecordReaders::CodeRoute* TxtRecordReaders::Find(const std::vector<CodeRoute>& routes,
                                                          std::string_view code) {
  for (const CodeRoute& route : routes)
    if (route.code == code) return &route;
  return nullptr;
}

const TxtRecordReaders& ProgramTxtRecordReaders() {
  static const TxtRecordReaders readers = MakeProgramReaders();
  return readers;
}

bool IsNoteRecordType(std::string_view recordType) {
  return std::find(kNoteRecordTypes.begin(), kNoteRecordTypes.end(), recordType) !=
         kNoteRecordTypes.end();
}

}  // namespace velnor
