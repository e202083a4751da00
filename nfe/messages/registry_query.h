#pragma once

// The taxpayer registry query (ConsCad) by state registration, CNPJ or CPF, and
// the reader of its answer (retConsCad) with the registry entries found.

#include <cstdint>
#include <string>

#include "fiscal/xml/gerador.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/model_list.h"
#include "platform/time/datetime.h"

namespace velnor {

class TConsCad {
 public:
  // Writes one identifier, the first given of IE, CNPJ and CPF (a CPF given in
  // CNPJ is written as CPF); true when no alert was raised.
  bool GerarXML();

  TGerador Gerador;
  // State acronym.
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string Versao;
};

// One infCad entry.
class TInfCadCollectionItem {
 public:
  void Assign(const TInfCadCollectionItem& source) { *this = source; }

  std::string IE;
  // 14 digits when present.
  std::string CNPJ;
  // 11 digits when present.
  std::string CPF;
  std::string UF;
  std::int32_t cSit = 0;
  std::int32_t indCredNFe = 0;
  std::int32_t indCredCTe = 0;
  std::string xNome;
  std::string xFant;
  std::string xRegApur;
  std::int32_t CNAE = 0;
  TDateTime dIniAtiv = 0;
  TDateTime dUltSit = 0;
  TDateTime dBaixa = 0;
  std::string IEUnica;
  std::string IEAtual;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  std::int32_t cMun = 0;
  std::string xMun;
  std::int32_t CEP = 0;
};

using TInfCadCollection = TModelList<TInfCadCollectionItem>;

// The answer: its header (no environment) and the registry's entries.
class TRetConsCad : public TAnswerStatus {
 public:
  // Reads `answer`, each field at its place in the NF-e namespace: the
  // root retConsCad's infCons, then every infCad of it as an entry (one empty
  // entry when there is none; its address in ender). CNPJ and CPF end up as
  // those of the last entry; IE is the query's, else the first entry's. False when the root or infCons is not there or a
  // field fails; EUnreadableAnswer for a text field holding elements.
  bool LerXML(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerXML();

  // The text LerXML() reads, read once there: a stored text's.
  std::string Arquivo;
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  TDateTime dhCons = 0;
  TInfCadCollection InfCad;
  // The identifier infCons names, the query's own: its IE as written, its
  // CNPJ or CPF padded as CNPJ and CPF are.
  std::string IEConsultada;
  std::string CNPJConsultado;
  std::string CPFConsultado;

 private:
  void ReadCNPJAndCPF(const AnswerPlaces& places, AnswerPlaces::Element parent);
  void ReadEntry(const AnswerPlaces& places, AnswerPlaces::Element entry, TInfCadCollectionItem& item);
};

}  // namespace velnor
