// The DF-e distribution answer and its documents. The first byte chooses what
// the rest is: the SOAP answer as the distribution service reads it, a document
// that goes compressed into a docZip, or the compressed bytes of a docZip.

#include <cstdint>
#include <exception>
#include <string>

#include "nfe/messages/distribution_answer.h"
#include "platform/compression/compression.h"
#include "platform/text/base64.h"
#include "transport/webservices/distribuicao_dfe.h"
#include "transport/webservices/kesp_nfe.h"

namespace {

using namespace velnor;

struct Answered : TDistribuicaoDFe {
  using TDistribuicaoDFe::TDistribuicaoDFe;
  void Read(const std::string& answer) {
    FRawAnswer = answer;
    TratarResposta();
  }
};

TKespNFe& Component() {
  static TKespNFe* nfe = [] {
    auto* component = new TKespNFe();
    component->Configuracoes().WebServices().SetUF("SP");
    component->Configuracoes().Arquivos().SetSalvar(false);
    return component;
  }();
  return *nfe;
}

void ReadDocZip(const std::string& content) {
  TRetDistDFeInt answer("NFe");
  answer.Arquivo =
      "<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
      "<verAplic>1</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
      "<dhResp>2018-09-25T16:21:05-03:00</dhResp><ultNSU>000000000000001</ultNSU><maxNSU>000000000000001</maxNSU>"
      "<loteDistDFeInt><docZip NSU=\"000000000000001\" schema=\"procNFe_v4.00.xsd\">" +
      content + "</docZip></loteDistDFeInt></retDistDFeInt>";
  answer.LerXml();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0: Answered(Component()).Read(rest); break;
      case 1: ReadDocZip(EncodeBase64(CompressToGZip(rest))); break;
      default: ReadDocZip(EncodeBase64(rest)); break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
