#pragma once

// The asynchronous authorisation road: the reader of the batch answer
// (retEnviNFe), the receipt query (consReciNFe) and the reader of its answer
// (retConsReciNFe) with one protocol per note.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_object_list.h"
#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/gerador.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/model_list.h"
#include "nfe/model/proc_nfe.h"
#include "platform/time/datetime.h"

namespace velnor {

// infRec: the receipt of an accepted batch.
class TInfREC {
 public:
  std::string nRec;
  TDateTime dhRecbto = 0;
  // Average processing time in seconds.
  std::int32_t tMed = 0;
};

class TretEnvNFe : public TAnswerStatus {
 public:
  // Reads `answer`, each field at its place in the root retEnviNFe of
  // the NF-e namespace (the receipt's in infRec); false when the root is not
  // that or a field fails. EUnreadableAnswer for a text field holding elements.
  bool LerXml(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerXml();

  // The text LerXml() reads, read once there: a stored text's.
  std::string Arquivo;
  TInfREC infRec;
};

class TConsReciDFe {
 public:
  // With AtagGrupoMsg "NFe" the root is consReciNFe.
  TConsReciDFe(std::string_view AVersao, std::string_view ANameSpace,
               std::string_view AtagGrupoMsg);

  bool GerarXML();
  // The digits of nRec and "-ped-rec.xml".
  std::string ObterNomeArquivo() const;

  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string nRec;

 private:
  std::string FVersao;
  std::string FNameSpace;
  std::string FtagGrupoMsg;
};

// One protocol of a processed batch.
class TProtDFeCollectionItem {
 public:
  void Assign(const TProtDFeCollectionItem& source) { *this = source; }

  // Id of infProt ("ID" and the protocol number).
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chDFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  std::int32_t cStat = 0;
  std::string xMotivo;
  // The protNFe element as it stands in the answer.
  std::string XMLprotDFe;
  std::int32_t cMSg = 0;
  std::string xMsg;
  // Why the protocol cannot be read whole; empty when it was. Such a protocol
  // holds only its text and, when it could be read, its key (chDFe).
  std::string Unreadable;
};

using TProtDFeCollection = TModelList<TProtDFeCollectionItem>;

// The infProt fields of a protocol entry as a note's protocol holds them
// (chDFe and cMSg are chNFe and cMsg there).
TProtocolFields InfProtFieldsOf(const TProtDFeCollectionItem& entry);

class TRetConsReciDFe : public TAnswerStatus {
 public:
  explicit TRetConsReciDFe(std::string_view AtagGrupoMsg);

  // Reads `answer`, each field at its place in the root of the NF-e
  // namespace ("retConsReci" + AtagGrupoMsg); the protocols, children of the
  // root, are appended to ProtDFe only for cStat 104 (batch processed), each
  // read whole or marked Unreadable. False when the root is not that or a
  // field of the root fails. EUnreadableAnswer for a text field of the root
  // holding elements.
  bool LerXML(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerXML();

  // The text LerXML() reads, read once there: a stored text's.
  std::string Arquivo;
  std::string nRec;
  std::int32_t cMsg = 0;
  std::string xMsg;
  TProtDFeCollection ProtDFe;

 private:
  // The fields of the protocol's infProt, read whole, or why they cannot be.
  void ReadProtocol(const AnswerPlaces& places, AnswerPlaces::Element protocol, TProtDFeCollectionItem& item);

  std::string FtagGrupoMsg;
};

}  // namespace velnor
