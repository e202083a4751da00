// The authorities' answers as the web services read them: the SOAP answer of
// each service handed to that service's reading, with one authorised note of
// the test data in the component's list. The first byte chooses the service.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "transport/webservices/administrar_csc_nfce.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nfe_consulta.h"
#include "transport/webservices/nfe_consulta_cadastro.h"
#include "transport/webservices/nfe_env_evento.h"
#include "transport/webservices/nfe_inutilizacao.h"
#include "transport/webservices/nfe_recepcao.h"
#include "transport/webservices/nfe_ret_recepcao.h"
#include "transport/webservices/nfe_status_servico.h"
#include "transport/webservices/notas_fiscais.h"

namespace {

using namespace velnor;

// A service whose answer is given instead of fetched.
template <class Service>
struct Answered : Service {
  using Service::Service;
  // Puts the answer where the service keeps a received one and runs only its reading step, so no
  // request is sent from here. The base depends on the template parameter, hence the this-> on its
  // members.
  void Read(const std::string& answer) {
    this->FRawAnswer = answer;
    this->TratarResposta();
  }
};


// A file that cannot be opened gives an empty string, not an exception.
std::string SampleNote() {
  std::ifstream in(std::string(VELNOR_SOURCE_DIR) + "/tests/data/nfe_layout4_com_prot.xml", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Built on the first call and never deleted, so settings and lists carry over from one input to
// the next within the process.
TKespNFe& Component() {
  static TKespNFe* nfe = [] {
    auto* component = new TKespNFe();
    // The process id gives fuzzers running side by side separate folders.
    const std::string folder = std::filesystem::temp_directory_path().string() + "/velnor-fuzz-" +
                               std::to_string(getpid());
    TConfiguracoesNFe& configuracoes = component->Configuracoes();
    configuracoes.WebServices().SetUF("SP");
    configuracoes.WebServices().SetAmbiente(taHomologacao);
    configuracoes.Arquivos().SetSalvar(false);
    configuracoes.Arquivos().SetPathSalvar(folder);
    configuracoes.Arquivos().SetPathNFe(folder);
    configuracoes.Geral().SetSalvar(false);
    return component;
  }();
  return *nfe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The choice of service needs one byte; a single byte is enough and stands for an empty answer.
  if (size == 0) return 0;
  const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  TKespNFe& nfe = Component();
  static const std::string note = SampleNote();
  try {
    // The component outlives the input, so the list is emptied before the note is loaded again;
    // otherwise an input's result could depend on those run before it.
    nfe.NotasFiscais().Clear();
    nfe.NotasFiscais().LoadFromString(note);
    // The remainder chooses: byte 23 gives 3, the event service. Renumbering the cases changes
    // which service saved inputs reach.
    switch (data[0] % 10) {
      case 0: Answered<TNFeStatusServico>(nfe).Read(answer); break;
      case 1: {
        Answered<TNFeConsulta> query(nfe, nfe.NotasFiscais());
        // Asks about the key of the note just loaded, so the list must be filled first.
        query.SetNFeChave(nfe.NotasFiscais().Items(0).NumID());
        query.SetExtrairEventos(true);
        query.Read(answer);
        break;
      }
      case 2: Answered<TNFeConsultaCadastro>(nfe).Read(answer); break;
      case 3: Answered<TNFeEnvEvento>(nfe, nfe.EventoNFe()).Read(answer); break;
      case 4: Answered<TNFeInutilizacao>(nfe).Read(answer); break;
      case 5:
      case 6: {
        Answered<TNFeRecepcao> batch(nfe, nfe.NotasFiscais());
        // The two cases differ only here: bytes 5 and 15 read the answer as synchronous, 6 and 16
        // as asynchronous.
        batch.SetSincrono(data[0] % 10 == 5);
        batch.Read(answer);
        break;
      }
      case 7: Answered<TNFeRetRecepcao>(nfe, nfe.NotasFiscais()).Read(answer); break;
      case 8: Answered<TNFeRecibo>(nfe, nfe.NotasFiscais()).Read(answer); break;
      // Reached by remainder 9 alone.
      default: Answered<TAdministrarCSCNFCe>(nfe).Read(answer); break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
