#pragma once

// Request messages for the fake authority's tests, written as the issuers'
// systems send them. Notes come from the authorised sample in tests/data with
// their key fields replaced.

#include <string>
#include <vector>

namespace velnor::test {

inline constexpr const char* kNfeNs = "http://www.portalfiscal.inf.br/nfe";
// The tests' fixed clock and an issue time five minutes before it.
inline constexpr const char* kClock = "2026-03-10T10:00:00-03:00";
inline constexpr const char* kIssued = "2026-03-10T09:55:00-03:00";

struct NoteFields {
  std::string cnpj;          // the test company's when empty
  std::string cUF = "35";
  long number = 1;
  std::string code = "12345678";
  std::string tpAmb = "2";
  std::string dhEmi = kIssued;
  int series = 1;
  std::string layout = "4.00";  // or "3.10"
  std::string model = "55";     // "65" for an NFC-e
  std::string recipient;        // CNPJ or CPF of the recipient; the sample's (another company) when empty
};

// The 44 digits of the note's key, check digit included.
std::string NoteKey(const NoteFields& fields);
std::string UnsignedNote(const NoteFields& fields);
// Signed with the test company's certificate.
std::string SignedNote(const NoteFields& fields);
// An NFC-e (model 65) whose first item has `firstItem` as its description and
// whose infNFeSupl holds `qrCode` (no infNFeSupl when empty), signed.
std::string SignedNfce(NoteFields fields, const std::string& qrCode,
                       const std::string& firstItem =
                           "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// The QR code of an NFC-e sent online ("?p=" form) at `address`, its hash made
// with the CSC `csc` of identifier `idToken`.
std::string NfceQrCode(const std::string& address, const std::string& key, const std::string& tpAmb, int idToken,
                       const std::string& csc);
std::string Batch(const std::vector<std::string>& notes, bool synchronous, const std::string& idLote = "1",
                  const std::string& layout = "4.00");

std::string StatusRequest(const std::string& tpAmb = "2", const std::string& version = "4.00");
std::string ReceiptQuery(const std::string& nRec, const std::string& tpAmb = "2");
std::string ProtocolQuery(const std::string& key, const std::string& tpAmb = "2");

// One signed evento; `detail` is the content of detEvento. Its author is the
// test company unless `author` names another CNPJ or a CPF (11 digits).
std::string SignedEvent(const std::string& key, const std::string& tpEvento, int sequence, const std::string& detail,
                        const std::string& tpAmb = "2", const std::string& cOrgao = "35",
                        const std::string& author = "");
std::string EventBatch(const std::vector<std::string>& events, const std::string& idLote = "1");
std::string CancellationDetail(const std::string& nProt);
std::string CorrectionDetail(const std::string& text);
std::string ManifestationDetail(const std::string& tpEvento);

std::string SignedVoiding(long first, long last, const std::string& tpAmb = "2");
// byWhat: "distNSU" (ultNSU), "consNSU" (NSU) or "consChNFe" (key); the party
// is the test company unless `cnpj` names another CNPJ or a CPF (11 digits).
std::string DistributionRequest(const std::string& byWhat, const std::string& value, const std::string& cnpj = "",
                                const std::string& tpAmb = "2");
std::string RegistryRequest(const std::string& cnpj);
std::string CscRequest(const std::string& indOp, const std::string& root, const std::string& idCsc = "",
                       const std::string& code = "");

}  // namespace velnor::test
