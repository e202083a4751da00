#include "shell/txt/record_readers.h"

#include <algorithm>
#include <array>

#include "shell/frm_principal.h"
#include "shell/txt/icms_record_reader.h"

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

  // PIS and COFINS records, each by its CST.
  r.pis = &TFrmPrincipal::ReadPisRecord;
  r.cofins = &TFrmPrincipal::ReadCofinsRecord;

  // Other item tax records.
  r.totalTax = &TFrmPrincipal::ReadTotalTaxRecord;
  r.ipi = &TFrmPrincipal::ReadIpiRecord;
  r.ipiNotTaxed = &TFrmPrincipal::ReadIpiNotTaxedRecord;
  r.importTax = &TFrmPrincipal::ReadImportTaxRecord;
  r.icmsUfDest = &TFrmPrincipal::ReadIcmsUfDestRecord;

  // Item ICMS records, by sub-code, and the ISS record read in their place.
  for (const auto codes : {IcmsCodesByCst(), IcmsCodesOfSimplesNacional()})
    for (const IcmsCode& code : codes)
      r.icms.push_back({std::string(code.subCode), [&code](TFrmPrincipal& form, int, std::string_view line) {
                          form.ReadIcmsRecord(code, line);
                        }});
  r.icms.push_back({"ISS", &TFrmPrincipal::ReadIssqnRecord});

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
