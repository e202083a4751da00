#pragma once

// The DF-e distribution answer (retDistDFeInt): its status and NSU range and
// one docZip entry per delivered document, each unpacked and read as a note
// summary, an event summary, a complete document or a complete event.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/event_types.h"
#include "fiscal/codes/schema_dfe.h"
#include "nfe/messages/event_registration.h"
#include "nfe/model/model_list.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"
#include "platform/xml/indexed_xml.h"

namespace velnor {

// Summary of a document, or the header of a complete one.
class TresDFe {
 public:
  std::string chDFe;
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  TDateTime dhEmi = 0;
  TpcnTipoNFe tpNF = tnEntrada;
  Currency vNF;
  std::string digVal;
  TDateTime dhRecbto = 0;
  std::string nProt;
  TSituacaoDFe cSitDFe = snAutorizado;
};

// Summary of an event.
class TresEvento {
 public:
  std::int32_t cOrgao = 0;
  std::string CNPJCPF;
  std::string chDFe;
  TDateTime dhEvento = 0;
  TpcnTpEvento tpEvento = teNaoMapeado;
  std::int8_t nSeqEvento = 0;
  std::string xEvento;
  TDateTime dhRecbto = 0;
  std::string nProt;
};

class TDetEventoCTe {
 public:
  std::string chCTe;
  TpcteModal modal = mdRodoviario;
  TDateTime dhEmi = 0;
  std::string nProt;
  TDateTime dhRecbto = 0;
};

class TDetEventoEmit {
 public:
  std::string CNPJ;
  std::string IE;
  std::string xNome;
};

class TitensAverbadosCollectionItem {
 public:
  void Assign(const TitensAverbadosCollectionItem& source) { *this = source; }

  TDateTime dhEmbarque = 0;
  TDateTime dhAverbacao = 0;
  std::string nDue;
  std::int32_t nItem = 0;
  std::int32_t nItemDue = 0;
  std::int32_t qItem = 0;
  std::int32_t motAlteracao = 0;
};

using TitensAverbadosCollection = TModelList<TitensAverbadosCollectionItem>;

class TprocEvento_DetEvento {
 public:
  std::string versao;
  std::string descEvento;
  std::string nProt;
  std::string xJust;
  std::string xCorrecao;
  std::int32_t tpAutor = 0;
  std::string verAplic;
  TDetEventoCTe CTe;
  TDetEventoEmit emit;
  TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento : public EventRegistration {
 public:
  std::string chDFe;
};

// A complete event with its registration.
class TprocEvento {
 public:
  std::string Id;
  std::int32_t cOrgao = 0;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;
  std::string chDFe;
  TDateTime dhEvento = 0;
  TpcnTpEvento tpEvento = teNaoMapeado;
  std::int32_t nSeqEvento = 0;
  std::string verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;
};

class TdocZipCollectionItem {
 public:
  std::string NSU;
  TSchemaDFe schema = schresNFe;
  // The Base64 content as received.
  std::string InfZip;
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  // The unpacked document element behind an XML declaration; empty when the
  // document is of none of the four kinds.
  std::string XML;
  // Given by the distribution operation.
  std::string NomeArq;
};

class TdocZipCollection : public TKespObjectList<TdocZipCollectionItem> {
 public:
  TdocZipCollection() : TKespObjectList<TdocZipCollectionItem>(true) {}
  TdocZipCollectionItem* New() {
    auto* item = new TdocZipCollectionItem();
    Add(item);
    return item;
  }
  TdocZipCollectionItem* GetItem(int index) const { return Items(index); }
};

class TRetDistDFeInt {
 public:
  // The document kind ("NFe") names the elements read: "res" + kind,
  // "ch" + kind, "inf" + kind, lower-case kind + "Proc", "procEvento" + kind.
  explicit TRetDistDFeInt(std::string_view AtpDFe);

  // Reads `answer`, each field a child of the root retDistDFeInt of the
  // NF-e namespace, the documents the docZip children of its loteDistDFeInt;
  // false when the text is no XML or its root is not that. EUnreadableAnswer
  // for a document that cannot be read as XML or a text field holding
  // elements; a
  // docZip that cannot be unpacked (bad Base64, a stream that does not unpack,
  // an unknown schema) raises EKespException with the message of the failure.
  bool LerXml(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerXml();
  // Loads the file's text into Arquivo and reads it. Raises EFileError when the
  // file cannot be read.
  bool LerXMLFromFile(std::string_view CaminhoArquivo);

  // The text LerXml() reads, read once there: a stored text's.
  std::string Arquivo;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::int32_t cStat = 0;
  std::string xMotivo;
  TDateTime dhResp = 0;
  std::string ultNSU;
  std::string maxNSU;
  // The whole answer.
  std::string XML;
  TdocZipCollection docZip;

 private:
  bool Read(const xml::IndexedXml& read);
  void ReadDocument(TdocZipCollectionItem& item);

  std::string FtpDFe;
};

}  // namespace velnor
