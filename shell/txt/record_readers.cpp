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
  r.issuer = nullptr;          // &TFrmPrincipal::ReadIssuerRecord
  r.noteEmission = nullptr;    // &TFrmPrincipal::ReadNoteEmissionRecord
  r.noteHeader = nullptr;      // &TFrmPrincipal::ReadNoteHeaderRecord

  // Recipient, delivery and reference records.
  r.referencedCoupon = nullptr;  // &TFrmPrincipal::ReadReferencedCouponRecord
  r.referencedKeys = nullptr;    // &TFrmPrincipal::ReadReferencedKeysRecord
  r.producerNote = nullptr;      // &TFrmPrincipal::ReadProducerNoteRecord
  r.paperNote = nullptr;         // &TFrmPrincipal::ReadReferencedPaperNoteRecord
  r.recipient = nullptr;         // &TFrmPrincipal::ReadRecipientRecord
  r.delivery = nullptr;          // &TFrmPrincipal::ReadDeliveryRecord

  // Item records.
  r.product = nullptr;            // &TFrmPrincipal::ReadProductRecord
  r.importDeclaration = nullptr;  // &TFrmPrincipal::ReadImportDeclarationRecord
  r.importAddition = nullptr;     // &TFrmPrincipal::ReadImportAdditionRecord
  r.vehicle = nullptr;            // &TFrmPrincipal::ReadVehicleRecord
  r.fuel = nullptr;               // &TFrmPrincipal::ReadFuelRecord
  r.medicine = nullptr;           // &TFrmPrincipal::ReadMedicineRecord
  r.batch = nullptr;              // &TFrmPrincipal::ReadBatchRecord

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
      {"000", nullptr},       // &TFrmPrincipal::ReadIcmsCst00
      {"010", nullptr},       // &TFrmPrincipal::ReadIcmsCst10
      {"020", nullptr},       // &TFrmPrincipal::ReadIcmsCst20
      {"030", nullptr},       // &TFrmPrincipal::ReadIcmsCst30
      {"040", nullptr},       // &TFrmPrincipal::ReadIcmsCst40
      {"041", nullptr},       // &TFrmPrincipal::ReadIcmsCst41
      {"050", nullptr},       // &TFrmPrincipal::ReadIcmsCst50
      {"051", nullptr},       // &TFrmPrincipal::ReadIcmsCst51
      {"060", nullptr},       // &TFrmPrincipal::ReadIcmsCst60
      {"061", nullptr},       // &TFrmPrincipal::ReadIcmsCst61
      {"070", nullptr},       // &TFrmPrincipal::ReadIcmsCst70
      {"090", nullptr},       // &TFrmPrincipal::ReadIcmsCst90
      {"CSOSN101", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn101
      {"CSOSN102", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn102
      {"CSOSN103", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn103
      {"CSOSN201", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn201
      {"CSOSN202", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn202
      {"CSOSN203", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn203
      {"CSOSN300", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn300
      {"CSOSN400", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn400
      {"CSOSN500", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn500
      {"CSOSN900", nullptr},  // &TFrmPrincipal::ReadIcmsCsosn900
      {"ISS", &TFrmPrincipal::ReadIssqnRecord},
  };

  // Totals, payments, installments and additional information.
  r.productText = nullptr;          // &TFrmPrincipal::ReadProductTextRecord
  r.payment = nullptr;              // &TFrmPrincipal::ReadPaymentRecord
  r.totals = nullptr;               // &TFrmPrincipal::ReadTotalsRecord
  r.installment = nullptr;          // &TFrmPrincipal::ReadInstallmentRecord
  r.additionalInfo = nullptr;       // &TFrmPrincipal::ReadAdditionalInfoRecord
  r.taxpayerObservation = nullptr;  // &TFrmPrincipal::ReadTaxpayerObservationRecord
  r.technician = nullptr;           // &TFrmPrincipal::ReadTechnicianRecord

  // Transport records.
  r.carrier = nullptr;           // &TFrmPrincipal::ReadCarrierRecord
  r.freightRetention = nullptr;  // &TFrmPrincipal::ReadFreightRetentionRecord
  r.transportVehicle = nullptr;  // &TFrmPrincipal::ReadTransportVehicleRecord
  r.volumes = nullptr;           // &TFrmPrincipal::ReadVolumesRecord
  r.exportBoarding = nullptr;    // &TFrmPrincipal::ReadExportBoardingRecord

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
