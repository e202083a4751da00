#pragma once

// Enumerations of the fiscal layer that have no code conversion. Their
// declared order is kept: stored ordinals rely on it.

#include <cstdint>

namespace velnor {

// Field types of the XML element writer and reader.
enum TpcnTipoCampo : std::uint8_t {
  tcStr,
  tcInt,
  tcDat,
  tcDatHor,
  tcEsp,
  tcDe2,
  tcDe3,
  tcDe4,
  tcDe5,
  tcDe6,
  tcDe7,
  tcDe8,
  tcDe10,
  tcHor,
  tcDatCFe,
  tcHorCFe,
  tcDatVcto,
  tcDatHorCFe,
  tcBoolStr,
  tcStrOrig,
  tcNumStr,
  tcInt64,
  tcDe1,
  tcDatBol,
};

enum TpcnTagAssinatura : std::uint8_t {
  taSempre,
  taNunca,
  taSomenteSeAssinada,
  taSomenteParaNaoAssinada,
};

enum TForcarGeracaoTag : std::uint8_t {
  fgtNunca,
  fgtSomenteProducao,
  fgtSomenteHomologacao,
  fgtSempre,
};

enum TpcnFormatoGravacao : std::uint8_t { fgXML, fgTXT };

enum TpcnindISSRet : std::uint8_t { iirSim, iirNao };

enum TpcnPercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };

enum TpcnImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };

enum TImprimirUnidQtdeValor : std::uint8_t {
  iuComercial,
  iuTributavel,
  iuComercialETributavel,
};

enum TDetFormato : std::uint8_t { tdetInteger, tdetMascara };

enum TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };

enum TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };

}  // namespace velnor
