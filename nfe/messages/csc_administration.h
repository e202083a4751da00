#pragma once

// Administration of the NFC-e security codes (CSC): the request admCscNFCe
// (query the active codes, ask for a new one, revoke one) and the reader of its
// answer retAdmCscNFCe with the list of codes.

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/gerador.h"
#include "nfe/model/model_list.h"
#include "platform/xml/indexed_xml.h"

namespace velnor {

class TAdmCSCNFCe {
 public:
  // The request into Gerador.ArquivoFormatoXML, with dadosCsc only for a
  // revocation; true when no alert was raised.
  bool GerarXML();
  // "yyyymmddhhnnss-ped-csc.xml" of the current time.
  std::string ObterNomeArquivo() const;

  TGerador Gerador;
  std::string Versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  TpcnIndOperacao indOP = ioConsultaCSC;
  // The first 8 digits of the CNPJ.
  std::string raizCNPJ;
  std::int32_t idCsc = 0;
  std::string codigoCsc;
};

class TRetdadosCscCollectionItem {
 public:
  void Assign(const TRetdadosCscCollectionItem& source) { *this = source; }

  std::int32_t idCsc = 0;
  std::string codigoCsc;
};

using TRetdadosCscCollection = TModelList<TRetdadosCscCollectionItem>;

class TRetAdmCSCNFCe {
 public:
  // Reads `answer`, each field a child of the root retAdmCscNFCe of the
  // NF-e namespace: every dadosCsc child becomes an entry, one empty entry when
  // there is none. False when the root is not that or a field fails (what was
  // read before stays); EUnreadableAnswer for a text field holding elements.
  bool LerXml(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerXml();

  // The text LerXml() reads, read once there: a stored text's.
  std::string Arquivo;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  TpcnIndOperacao indOP = ioConsultaCSC;
  std::int32_t cStat = 0;
  std::string xMotivo;
  TRetdadosCscCollection dadosCsc;
};

}  // namespace velnor
