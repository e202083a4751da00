#include "shell/txt/record_readers.h"

#include <algorithm>
#include <array>

#include "shell/txt/txt_reader.h"
#include "shell/txt/icms_record_reader.h"

namespace velnor {
namespace {

// Sub-codes and CSTs the driver knows, each with its reader once it exists.
// To add a reader: define the method (its file is named in shell/txt/txt_reader.h)
// and put `&TxtReader::Method` in its place below.
TxtRecordReaders MakeProgramReaders() {
  TxtRecordReaders r;

  // Issuer and note-header records.
  r.issuer = &TxtReader::ReadIssuerRecord;
  r.noteEmission = &TxtReader::ReadNoteEmissionRecord;
  r.noteHeader = &TxtReader::ReadNoteHeaderRecord;

  // Recipient, delivery and reference records.
  r.referencedCoupon = &TxtReader::ReadReferencedCouponRecord;
  r.referencedKeys = &TxtReader::ReadReferencedKeysRecord;
  r.producerNote = &TxtReader::ReadProducerNoteRecord;
  r.paperNote = &TxtReader::ReadReferencedPaperNoteRecord;
  r.recipient = &TxtReader::ReadRecipientRecord;
  r.delivery = &TxtReader::ReadDeliveryRecord;

  // Item records.
  r.product = &TxtReader::ReadProductRecord;
  r.importDeclaration = &TxtReader::ReadImportDeclarationRecord;
  r.importAddition = &TxtReader::ReadImportAdditionRecord;
  r.vehicle = &TxtReader::ReadVehicleRecord;
  r.fuel = &TxtReader::ReadFuelRecord;
  r.medicine = &TxtReader::ReadMedicineRecord;
  r.batch = &TxtReader::ReadBatchRecord;

  // PIS and COFINS records, each by its CST.
  r.pis = &TxtReader::ReadPisRecord;
  r.cofins = &TxtReader::ReadCofinsRecord;

  // Other item tax records.
  r.totalTax = &TxtReader::ReadTotalTaxRecord;
  r.ipi = &TxtReader::ReadIpiRecord;
  r.ipiNotTaxed = &TxtReader::ReadIpiNotTaxedRecord;
  r.importTax = &TxtReader::ReadImportTaxRecord;
  r.icmsUfDest = &TxtReader::ReadIcmsUfDestRecord;

  // Item ICMS records, by sub-code, and the ISS record read in their place.
  for (const auto codes : {IcmsCodesByCst(), IcmsCodesOfSimplesNacional()})
    for (const IcmsCode& code : codes)
      r.icms.push_back({std::string(code.subCode), [&code](TxtReader& form, int, std::string_view line) {
                          form.ReadIcmsRecord(code, line);
                        }});
  r.icms.push_back({"ISS", &TxtReader::ReadIssqnRecord});

  // Totals, payments, installments and additional information.
  r.productText = &TxtReader::ReadProductTextRecord;
  r.payment = &TxtReader::ReadPaymentRecord;
  r.totals = &TxtReader::ReadTotalsRecord;
  r.installment = &TxtReader::ReadInstallmentRecord;
  r.additionalInfo = &TxtReader::ReadAdditionalInfoRecord;
  r.taxpayerObservation = &TxtReader::ReadTaxpayerObservationRecord;
  r.technician = &TxtReader::ReadTechnicianRecord;

  // Transport records.
  r.carrier = &TxtReader::ReadCarrierRecord;
  r.freightRetention = &TxtReader::ReadFreightRetentionRecord;
  r.transportVehicle = &TxtReader::ReadTransportVehicleRecord;
  r.volumes = &TxtReader::ReadVolumesRecord;
  r.exportBoarding = &TxtReader::ReadExportBoardingRecord;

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
