// The item's "06" records other than ICMS: total of taxes (06TRIB), service tax
// (06ISS), IPI taxed and not taxed (06IPI, 06IPINT), import tax (06II) and the
// ICMS due to the state of destination (06ICMSUFDEST). Each edits the current
// item row.

#include <span>

#include "shell/txt/txt_reader.h"
#include "fiscal/codes/tax_codes.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/send_record_layouts.h"

namespace velnor {
namespace {

constexpr std::string_view kTwoDecimals = "###########0.00";

constexpr FieldLayout kTotalTax[] = {
    {"ValorTributos", 7, 15, Money(kTwoDecimals)},
};

// Positions 6-7 are not read.
constexpr FieldLayout kIssqn[] = {
    {"VlBaseISS", 8, 15, Money(kTwoDecimals)},
    {"AliqISS", 23, 5, Money("#0.00")},
    {"ValorISS", 28, 15, Money(kTwoDecimals)},
    {"CodMunFG", 43, 7, Trimmed()},
    {"CodListServ", 50, 5, Trimmed()},
    {"CSTISS", 55, 1, RightTrimmed("I"), WhenBlank::Default},
};

constexpr FieldLayout kIpi[] = {
    {"cEnqIPI", 6, 3, Trimmed("999"), WhenBlank::Default},
    {"CstIPI", 9, 2, Trimmed(ReadCodeOf(kTpcnCstIpiCodes, ipi50)), WhenBlank::Default},
    {"VlBaseIPI", 11, 15, Money(kTwoDecimals)},
    {"AliqIPI", 26, 7, Money("###0.00")},
    {"ValorIPI", 33, 15, Money(kTwoDecimals)},
};

// The base, rate and value stay as they are.
constexpr FieldLayout kIpiNotTaxed[] = {
    {"cEnqIPI", 8, 3, Trimmed("999"), WhenBlank::Default},
    {"CstIPI", 11, 2, Trimmed(ReadCodeOf(kTpcnCstIpiCodes, ipi53)), WhenBlank::Default},
};

constexpr FieldLayout kImportTax[] = {
    {"VlBCII", 5, 15, Money(kTwoDecimals)},
    {"VlDespAdII", 20, 15, Money(kTwoDecimals)},
    {"VlII", 35, 15, Money(kTwoDecimals)},
    {"VlIOFII", 50, 15, Money(kTwoDecimals)},
};

// Stored as they stand; the one base fills both base fields.
constexpr FieldLayout kIcmsUfDest[] = {
    {"vBCUFDest", 13, 15, AsIs()},
    {"vBCFCPUFDest", 13, 15, AsIs()},
    {"pFCPUFDest", 28, 6, AsIs()},
    {"pICMSUFDest", 34, 6, AsIs()},
    {"pICMSInter", 40, 6, AsIs()},
    {"pICMSInterPart", 46, 6, AsIs()},
    {"vFCPUFDest", 52, 15, AsIs()},
    {"vICMSUFDest", 67, 15, AsIs()},
    {"vICMSUFRemet", 82, 15, AsIs()},
};

}  // namespace

void TxtReader::ReadTotalTaxRecord(int, std::string_view line) {
  EditRowWithLayout(Tables.TbItensNota, kTotalTax, line);
}

void TxtReader::ReadIssqnRecord(int, std::string_view line) {
  EditRowWithLayout(Tables.TbItensNota, kIssqn, line);
}

void TxtReader::ReadIpiRecord(int, std::string_view line) { EditRowWithLayout(Tables.TbItensNota, kIpi, line); }

void TxtReader::ReadIpiNotTaxedRecord(int, std::string_view line) {
  EditRowWithLayout(Tables.TbItensNota, kIpiNotTaxed, line);
}

void TxtReader::ReadImportTaxRecord(int, std::string_view line) {
  EditRowWithLayout(Tables.TbItensNota, kImportTax, line);
}

void TxtReader::ReadIcmsUfDestRecord(int, std::string_view line) {
  EditRowWithLayout(Tables.TbItensNota, kIcmsUfDest, line);
}

void send_records::AddItemTaxes(std::vector<InputRecord>& records) {
  records.insert(records.end(), {{"06TRIB", "Total de tributos do item", kTotalTax},
                                 {"06ISS", "ISSQN do item", kIssqn},
                                 {"06IPI", "IPI do item", kIpi},
                                 {"06IPINT", "IPI não tributado do item", kIpiNotTaxed},
                                 {"06II", "Imposto de importação do item", kImportTax},
                                 {"06ICMSUFDEST", "ICMS da UF de destino do item", kIcmsUfDest}});
}

}  // namespace velnor
