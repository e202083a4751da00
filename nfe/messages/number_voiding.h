#pragma once

// Voiding of a range of note numbers: the request inutNFe with its identifier
// and field checks, the reader of the answer retInutNFe, and the reading of a
// stored request or procInutNFe back into the request.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/gerador.h"
#include "fiscal/xml/leitor.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/signature.h"
#include "platform/time/datetime.h"

namespace velnor {

class TRetInutNFe : public TAnswerStatus {
 public:
  // Reads a stored voiding from Arquivo, read once here, each field at its place in the
  // NF-e namespace: the answer's infInut (of the root retInutNFe, or of the
  // retInutNFe of a root ProcInutNFe or procInutNFe), or without an answer the
  // request's (of a root inutNFe, or the procInutNFe's); Id and xJust are the
  // request's. False when there is neither or a field fails;
  // EUnreadableAnswer for a text field holding elements.
  bool LerXml();
  // The same of a stored text read once.
  bool LerXml(const xml::IndexedXml& read);
  // Reads `answer` as the service's answer: the root retInutNFe alone.
  bool LerRetorno(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerRetorno();

  // The text LerXml() and LerRetorno() read, read once there.
  std::string Arquivo;
  // Id of the request, when the text holds one.
  std::string Id;
  std::string xJust;
  std::int32_t ano = 0;
  std::string CNPJ;
  std::int32_t Modelo = 0;
  std::int32_t Serie = 0;
  std::int32_t nNFIni = 0;
  std::int32_t nNFFin = 0;
  TDateTime dhRecbto = 0;
  std::string nProt;

 private:
  bool Read(const xml::IndexedXml& read, bool answerOnly);
};

class TinutNFe;

// A range as its voiding request names it.
struct VoidedRangeAsked {
  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cUF = 0;
  // Two digits.
  std::int32_t ano = 0;
  // Digits only.
  std::string CNPJ;
  std::int32_t modelo = 0;
  std::int32_t serie = 0;
  std::int32_t nNFIni = 0;
  std::int32_t nNFFin = 0;
};
// The range of `request`, asked in `environment`.
VoidedRangeAsked RangeAsked(const TinutNFe& request, TpcnTipoAmbiente environment);

// Why the voiding answer `answer` is not the answer to the voiding of `asked`,
// whether the authority's answer or one filed: of another environment (but
// the refusal that says so, 252, of the receiving one), or state; or, on
// record (102, 563) or naming them at all, of another year, issuer, model,
// series or numbers. Empty when it answers it.
std::string VoidingAnswerFault(const TRetInutNFe& answer, const VoidedRangeAsked& asked);

class TinutNFe {
 public:
  // Composes ID, writes the request (with the Signature element when
  // signature.URI is set) and returns true when no alert was raised; the XML is
  // written whole all the same.
  bool GerarXML();
  // The digits of ID and "-ped-inu.xml".
  std::string ObterNomeArquivo() const;

  // Reads a stored inutNFe or procInutNFe file back. Raises EFileError when the
  // file cannot be read.
  bool LerXML(std::string_view CaminhoArquivo);
  // The same from its text (UTF-8; bytes that are not UTF-8 are read as
  // Windows-1252), read once through the parser: Leitor reads its plain form.
  // The result is the answer reader's; RetInutNFe receives what it read. A
  // text that is not well-formed, or holds a DTD, reads nothing: false.
  bool LerXMLFromString(std::string_view AXML);

  TLeitor Leitor;
  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::int32_t cUF = 0;
  // Two or four digits; GerarXML takes 2000 off a year above 2000.
  std::int32_t ano = 0;
  // Punctuation allowed; in state 51 a CPF too.
  std::string CNPJ;
  std::int32_t modelo = 0;
  std::int32_t serie = 0;
  std::int32_t nNFIni = 0;
  std::int32_t nNFFin = 0;
  std::string xJust;
  std::string ID;
  std::string Versao;
  TRetInutNFe RetInutNFe;
  TSignature signature;
  // The text last read by LerXMLFromString.
  std::string XML;

 private:
  void ComposeID(const std::string& issuerDigits);
  void WriteIssuer(const std::string& issuerDigits);
  void ReadRequest();
  void ReadSignature();
};

}  // namespace velnor
