#pragma once

// The shared minimal note in the shapes the writer tests need: environment,
// recipient of a consumer note, signature values.

#include <cstdint>
#include <string>
#include <string_view>

#include "nfe/model/nfe.h"
#include "platform/currency.h"
#include "tests/nfe/writer/minimal_note_fixture.h"

namespace velnor::test {

struct NoteShape {
  std::int32_t modelo = 55;
  double versao = 4.00;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  // A consumer note (65) gets a recipient with a CPF only; a model 55 note
  // always has its recipient.
  bool dest = true;
  // Placeholder Base64 values: the layout requires a Signature element.
  bool assinatura = true;
};

inline Currency Money(std::int64_t hundredths) { return Currency::FromRaw(hundredths * 100); }

inline void FillNote(TNFe& nfe, const NoteShape& shape = {}) {
  FillMinimalNote(nfe, shape.versao, shape.modelo);
  nfe.Ide.tpAmb = shape.tpAmb;
  if (shape.modelo != 55 && shape.dest) {
    nfe.Dest.CNPJCPF = "529.982.247-25";
    nfe.Dest.xNome = "CLIENTE DE TESTE";
    nfe.Dest.indIEDest = inNaoContribuinte;
  }
  if (!shape.assinatura) {
    nfe.signature.DigestValue.clear();
    nfe.signature.SignatureValue.clear();
    nfe.signature.X509Certificate.clear();
  }
}

// The content of the first element `tag` (attributes allowed); empty when the
// element is missing or empty.
inline std::string Inner(std::string_view xml, std::string_view tag) {
  const std::string element = ElementText(xml, tag);
  const std::size_t start = element.find('>');
  if (element.empty() || element[start - 1] == '/') return {};
  return element.substr(start + 1, element.size() - start - 1 - tag.size() - 3);
}

}  // namespace velnor::test
