/*
 * Checks the notices that tell a reader of the printed note whether it has fiscal value. The lines
 * of the DANFCe depend on environment, emission and protocol together, so they are checked as a
 * table over one note built for each row. The protocol caption depends on the answer's status code
 * alone.
 */
#include "nfe/danfe_texts/status_marks.h"

#include <gtest/gtest.h>

#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe.h"

namespace velnor {
namespace {

// Every environment, emission and protocol the DANFCe's status lines tell apart.
TEST(DanfeStatusMarks, DanfceLinesByEnvironmentEmissionAndProtocol) {
  // The three texts react differently to the same note. A protocol removes the whole contingency
  // notice from the roll, but the page and the cancellation keep theirs. In the test environment
  // the cancellation names only the environment, while the page and the roll name the contingency
  // too. The roll separates its lines with \r, and the double space in the page's text is part of
  // what is compared.
  struct Case {
    TpcnTipoAmbiente tpAmb;
    TpcnTipoEmissao tpEmis;
    const char* nProt;
    const char* page;
    const char* cancellation;
    const char* roll;
  } const cases[] = {
      {taProducao, teNormal, "", "", "", ""},
      {taProducao, teOffLine, "", "EMITIDA EM CONTINGÊNCIA", "EMITIDA EM CONTINGÊNCIA",
       "EMITIDA EM CONTINGÊNCIA\rPendente de Autorização"},
      {taProducao, teOffLine, "129180000000001", "EMITIDA EM CONTINGÊNCIA", "EMITIDA EM CONTINGÊNCIA", ""},
      {taHomologacao, teNormal, "", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL",
       "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL"},
      {taHomologacao, teOffLine, "", "EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL",
       "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL",
       "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL\rEMITIDA EM CONTINGÊNCIA\rPendente de Autorização"},
  };
  for (const Case& c : cases) {
    TNFe nfe;
    nfe.Ide.tpAmb = c.tpAmb;
    nfe.Ide.tpEmis = c.tpEmis;
    nfe.procNFe.nProt = c.nProt;
    // Names the failing row by the numbers of its environment and emission and by its protocol,
    // since several rows expect the same text.
    SCOPED_TRACE(std::to_string(c.tpAmb) + "/" + std::to_string(c.tpEmis) + "/" + c.nProt);
    EXPECT_EQ(danfe::NFCePageStatusLine(nfe), c.page);
    EXPECT_EQ(danfe::CancellationStatusLine(nfe), c.cancellation);
    EXPECT_EQ(danfe::RollNotice(nfe), c.roll);
  }
}

// A status with no caption of its own, such as 0, gives an empty text.
TEST(DanfeStatusMarks, SimplifiedProtocolCaptionByStatus) {
  EXPECT_EQ(danfe::SimplifiedProtocolCaption(kUseAuthorised), "Protocolo de Autorização");
  EXPECT_EQ(danfe::SimplifiedProtocolCaption(kNoteCancelled), "Protocolo de Homologação de Cancelamento");
  EXPECT_EQ(danfe::SimplifiedProtocolCaption(kUseDenied), "Protocolo de Denegação de Uso");
  EXPECT_EQ(danfe::SimplifiedProtocolCaption(0), "");
}

}  // namespace
}  // namespace velnor
