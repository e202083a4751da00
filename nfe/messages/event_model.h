#pragma once

// The data of NF-e events: one event with its type-specific details, and the
// authority's answer for one event.

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/event_types.h"
#include "nfe/messages/event_registration.h"
#include "nfe/model/model_list.h"
#include "nfe/model/nfe_codes.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

// Conditions of use of the correction letter, stored when xCondUso is set empty.
inline constexpr std::string_view kCCeConditionsOfUse =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 "
    "de dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
    "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que "
    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, "
    "quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// Recipient of an EPEC.
class TDestinatario {
 public:
  std::string UF;
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string IE;

  void Assign(const TDestinatario& source) { *this = source; }
};

// One item of an extension request.
class TitemPedidoCollectionItem {
 public:
  Currency qtdeItem;
  std::int32_t numItem = 0;

  void Assign(const TitemPedidoCollectionItem& source) { *this = source; }
};
using TitemPedidoCollection = TModelList<TitemPedidoCollectionItem>;

// The event's own list of parties granted access; the note model has another
// list of the same name in velnor.
namespace pcnEventoNFe {

class TautXMLCollectionItem {
 public:
  std::string CNPJCPF;

  void Assign(const TautXMLCollectionItem& source) { *this = source; }
};
using TautXMLCollection = TModelList<TautXMLCollectionItem>;

}  // namespace pcnEventoNFe

// Details of an event; which fields count depends on its type.
class TDetEvento {
 public:
  std::string versao;
  std::string descEvento;
  std::string xCorrecao;
  std::string nProt;
  std::string xJust;
  std::int32_t cOrgaoAutor = 0;
  TpcnTipoAutor tpAutor{};
  std::string verAplic;
  TDateTime dhEmi = 0;
  TpcnTipoNFe tpNF{};
  std::string IE;
  TDestinatario dest;
  Currency vNF;
  Currency vICMS;
  Currency vST;
  TitemPedidoCollection itemPedido;
  std::string idPedidoCancelado;
  std::string chNFeRef;
  TDateTime dhEntrega = 0;
  std::string nDoc;
  std::string xNome;
  double latGPS = 0;
  double longGPS = 0;
  std::string hashComprovante;
  TDateTime dhHashComprovante = 0;
  std::string nProtEvento;
  pcnEventoNFe::TautXMLCollection autXML;
  TAutorizacao tpAutorizacao{};

  const std::string& xCondUso() const { return FCondUso; }
  // An empty text stores the correction letter's conditions of use.
  void SetxCondUso(std::string_view value);

  void Assign(const TDetEvento& source) { *this = source; }

 private:
  std::string FCondUso;
};

// One event.
class TInfEvento {
 public:
  // Composed by the request writer.
  std::string id;
  TpcnTipoAmbiente tpAmb{};
  // The author's CNPJ or CPF, punctuation allowed.
  std::string CNPJ;
  std::string chNFe;
  TDateTime dhEvento = 0;
  TpcnTpEvento tpEvento = teNaoMapeado;
  std::int32_t nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  // The stored body; when 0, the first two digits of the key (0 when they are
  // no number).
  std::int32_t cOrgao() const;
  void SetcOrgao(std::int32_t value) { FcOrgao = value; }

  // The type's description as written in descEvento; empty for types without one.
  std::string DescEvento() const;
  // The six-digit code of the type.
  std::string TipoEvento() const;

  void Assign(const TInfEvento& source) { *this = source; }

 private:
  std::int32_t FcOrgao = 0;
};

// The display text of an event type; "Não Definido" for types without one.
std::string DescricaoTipoEvento(TpcnTpEvento TipoEvento);

class TRetchNFePendCollectionItem {
 public:
  std::string ChavePend;

  void Assign(const TRetchNFePendCollectionItem& source) { *this = source; }
};
using TRetchNFePendCollection = TModelList<TRetchNFePendCollectionItem>;

// The authority's answer for one event.
class TRetInfEvento : public EventRegistration {
 public:
  // Set by the caller.
  std::string NomeArquivo;
  // Set by the caller: why the registered event's document could not be saved.
  std::string FalhaAoGravar;
  std::string chNFe;
  TRetchNFePendCollection chNFePend;
  // The answer's infEvento element, UTF-8 behind its declaration.
  std::string XML;

  void Assign(const TRetInfEvento& source) { *this = source; }
};

}  // namespace velnor
