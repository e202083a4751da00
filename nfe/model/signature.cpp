/*
 * Rebuilds an XMLDSig Signature element from the values a TSignature holds, and copies, compares
 * and resets those values. GerarXML starts the writer over, sets its options and writes the groups
 * in document order, so the values must be filled in before the call. Copying and comparing share
 * one tuple of references.
 */
#include "nfe/model/signature.h"

#include <cstdint>
#include <limits>
#include <tuple>

#include "nfe/model/writer_restart.h"

namespace velnor {
namespace {

// For Transform and X this gives Transform Algorithm="X"/ and the final slash makes the tag an
// empty element, so no closing wGrupo call follows it.
std::string WithAlgorithm(std::string_view element, std::string_view algorithm) {
  return std::string(element) + " Algorithm=\"" + std::string(algorithm) + "\"/";
}

// The values of a signature, in one place for copying and comparing.
template <typename Signature>
auto Values(Signature& s) {
  // The tie holds references, so assigning to it writes into the members. A value left out here
  // would be skipped by both Assign and operator==.
  return std::tie(s.URI, s.DigestValue, s.SignatureValue, s.X509Certificate, s.SignatureMethod, s.DigestMethod);
}

}  // namespace

// Leaves Gerador alone: XML from an earlier build stays there until GerarXML runs again.
void TSignature::Clear() {
  URI.clear();
  DigestValue.clear();
  SignatureValue.clear();
  X509Certificate.clear();
  SignatureMethod = kRsaSha1Algorithm;
  DigestMethod = kSha1DigestAlgorithm;
}

void TSignature::Assign(const TSignature& source) { Values(*this) = Values(source); }

bool TSignature::operator==(const TSignature& other) const { return Values(*this) == Values(other); }

bool TSignature::GerarXML() {
  // Must come first, since alerts left from an earlier build would make the result false.
  RestartWriter(Gerador);
  TGerador& g = Gerador;
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.IgnorarTagIdentacao = "|Reference URI|SignatureMethod|" +
                          WithAlgorithm("Transform", kC14NAlgorithm) + "|/Transforms|/Reference|";

  g.wGrupo("Signature xmlns=\"" + std::string(kXmlDsigNamespace) + "\"", "XS01");
  g.wGrupo("SignedInfo", "XS02");
  g.wGrupo(WithAlgorithm("CanonicalizationMethod", kC14NAlgorithm), "XS03");
  g.wGrupo(WithAlgorithm("SignatureMethod", SignatureMethod), "XS05");
  g.wGrupo("Reference URI=\"" + URI + "\"", "XS07");
  g.wGrupo("Transforms", "XS10");
  // Transforms apply in the order listed: the Signature element is taken out first, then the
  // remainder is canonicalised.
  g.wGrupo(WithAlgorithm("Transform", kEnvelopedSignatureAlgorithm), "SX12");
  g.wGrupo(WithAlgorithm("Transform", kC14NAlgorithm), "SX12");
  g.wGrupo("/Transforms");
  g.wGrupo(WithAlgorithm("DigestMethod", DigestMethod), "XS15");
  g.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, DigestValue, "Digest Value");
  g.wGrupo("/Reference");
  g.wGrupo("/SignedInfo");
  g.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, SignatureValue, "Signature Value");
  g.wGrupo("KeyInfo", "XS19");
  g.wGrupo("X509Data", "XS20");
  // No practical size limit: real certificates are longer than 999 characters.
  g.wCampo(tcStr, "XS21", "X509Certificate", 0, std::numeric_limits<std::int16_t>::max(), 1,
           X509Certificate, "X509 Certificate");
  g.wGrupo("/X509Data");
  g.wGrupo("/KeyInfo");
  g.wGrupo("/Signature");
  return g.ListaDeAlertas.empty();
}

}  // namespace velnor
