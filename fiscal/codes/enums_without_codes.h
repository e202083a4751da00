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

// Decimal places of the decimal field types (tcDe1 to tcDe10); 0 for the others.
constexpr int DecimalPlacesOf(TpcnTipoCampo tipo) {
  switch (tipo) {
    case tcDe1: return 1;
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe7: return 7;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return 0;
  }
}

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
