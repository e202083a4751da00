// The NF-e component's making and unmaking, which make and free its web
// services, and its methods that call them.

#include <string>

#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor {

namespace {

// The refusal messages in Enviar and EnviarEvento spell these limits out as text, so a changed
// limit needs a changed message too.
constexpr int kMaximoNotasPorLote = 50;
constexpr int kMaximoEventosPorLote = 20;

}  // namespace

// The factory makes the base class hold a TConfiguracoesNFe, which the static_cast in
// Configuracoes() relies on.
TKespNFe::TKespNFe() : TKespDFe(&TKespNFe::CreateConfiguracoesNFe) {
  SSL().SetNameSpaceURI(GetNameSpaceURI());
  FNotasFiscais = std::make_unique<TNotasFiscais>(*this);
  FCartaCorrecao = std::make_unique<TCartaCorrecao>();
  FEventoNFe = std::make_unique<TEventoNFe>();
  FInutNFe = std::make_unique<TinutNFe>();
  FWebServices = std::make_unique<TWebServices>(*this);
}

TKespNFe::~TKespNFe() {
  // The printer is not owned and may outlive the component, so its back pointer is cleared first.
  SetDANFE(nullptr);
  // Explicit resets fix the order, with the web services freed last; by declaration order alone
  // they would go first.
  FNotasFiscais.reset();
  FCartaCorrecao.reset();
  FEventoNFe.reset();
  FInutNFe.reset();
  FWebServices.reset();
}

bool TKespNFe::Enviar(std::int64_t ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}

bool TKespNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  // Cleared ahead of the checks, so a refused send does not leave the answers of an earlier batch
  // behind.
  WebServices().Enviar().Clear();
  WebServices().Retorno().Clear();

  const int quantidade = NotasFiscais().Count();
  // A refusal that the log handler swallows still stops the send.
  if (quantidade <= 0) {
    GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
    return false;
  }
  if (quantidade > kMaximoNotasPorLote) {
    GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                   std::to_string(quantidade));
    return false;
  }

  NotasFiscais().Assinar();
  NotasFiscais().Validar();
  const bool resultado = WebServices().Envia(ALote, Sincrono, Zipado);

  // Unlike in DANFEAssociado, a missing printer is no error here. Confirmed documents are printed
  // whatever the batch's overall result, since each carries its own state.
  if (Imprimir && FDANFE != nullptr)
    for (int i = 0; i < NotasFiscais().Count(); ++i)
      if (NotasFiscais().Items(i).Confirmada()) NotasFiscais().Items(i).Imprimir();
  return resultado;
}

// Expects digits only, as NumID() is compared as text. No key means the first document, so the
// caller must know that one is loaded; -1 follows an unmatched key whose error the log handler
// took.
int TKespNFe::IndiceNotaDoEvento(const std::string& chave) {
  if (chave.empty()) return 0;
  for (int i = 0; i < NotasFiscais().Count(); ++i)
    if (NotasFiscais().Items(i).NumID() == chave) return i;
  GerarException("Não existe NFe com a chave [" + chave + "] carregada");
  return -1;
}

bool TKespNFe::EnviarEvento(std::int64_t idLote) {
  TInfEventoCollection& eventos = EventoNFe().Evento;
  if (eventos.Count() <= 0) {
    GerarException("ERRO: Nenhum Evento adicionado ao Lote");
    return false;
  }
  if (eventos.Count() > kMaximoEventosPorLote) {
    GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                   std::to_string(eventos.Count()));
    return false;
  }

  TNFeEnvEvento& envio = WebServices().EnvEvento();
  envio.SetidLote(idLote);
  for (TInfEventoCollectionItem* item : eventos) {
    TInfEvento& evento = item->InfEvento;
    // An unset sequence number counts as the first event.
    if (evento.nSeqEvento == 0) evento.nSeqEvento = 1;
    evento.tpAmb = Configuracoes().WebServices().Ambiente();
    // With no loaded documents nothing can be filled in, so issuer, key and protocol go out as the
    // caller set them.
    if (NotasFiscais().Count() <= 0) continue;

    const std::string chave = KeepDigitsOnly(evento.chNFe);
    const int indice = IndiceNotaDoEvento(chave);
    if (indice < 0) continue;
    NotaFiscal& nota = NotasFiscais().Items(indice);
    if (text::Trim(evento.CNPJ).empty()) evento.CNPJ = nota.NFe().Emit.CNPJCPF;
    if (chave.empty()) evento.chNFe = nota.NumID();
    // A cancellation needs the authorisation protocol. It is taken from the event itself, else
    // from the loaded document, else by querying the web service; the key was filled in just above
    // because that query uses it.
    if (evento.tpEvento == teCancelamento && text::Trim(evento.detEvento.nProt).empty()) {
      evento.detEvento.nProt = nota.NFe().procNFe.nProt;
      if (text::Trim(evento.detEvento.nProt).empty()) {
        TNFeConsulta& consulta = WebServices().Consulta();
        consulta.SetNFeChave(evento.chNFe);
        if (!consulta.Executar()) GerarException(consulta.Msg());
        evento.detEvento.nProt = consulta.Protocolo();
      }
    }
  }

  const bool resultado = envio.Executar();
  if (!resultado) GerarException(envio.Msg());
  return resultado;
}

bool TKespNFe::EnviarCartaCorrecao(std::int64_t idLote) {
  // The shared event batch is replaced, so events queued there before are lost; the letters in
  // CCe() stay as they are.
  EventoNFe().Evento.Clear();
  for (const TInfEventoCollectionItem* fonte : CartaCorrecao().CCe().Evento) {
    const TInfEvento& de = fonte->InfEvento;
    TInfEvento& para = EventoNFe().Evento.New()->InfEvento;
    para.id = de.id;
    para.SetcOrgao(de.cOrgao());
    para.tpAmb = de.tpAmb;
    para.CNPJ = de.CNPJ;
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    // Set here whatever type the source holds, so that this path sends nothing but correction
    // letters.
    para.tpEvento = teCCe;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    para.detEvento.versao = de.detEvento.versao;
    para.detEvento.descEvento = de.detEvento.descEvento;
    para.detEvento.SetxCondUso(de.detEvento.xCondUso());
    para.detEvento.xCorrecao = de.detEvento.xCorrecao;
  }
  return EnviarEvento(idLote);
}

// Queries each document for its current protocol, then sends its cancellation as a batch of one
// under the same ALote. Failures are reported through GerarException and not by the result, which
// is false only when no document is loaded.
bool TKespNFe::Cancelamento(const std::string& AJustificativa, std::int64_t ALote) {
  if (NotasFiscais().Count() <= 0) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
    return false;
  }
  TNFeConsulta& consulta = WebServices().Consulta();
  for (int i = 0; i < NotasFiscais().Count(); ++i) {
    NotaFiscal& nota = NotasFiscais().Items(i);
    consulta.SetNFeChave(nota.NumID());
    if (!consulta.Executar()) GerarException(consulta.Msg());

    // Emptied on each pass; otherwise the cancellations of earlier documents would be sent again.
    EventoNFe().Evento.Clear();
    TInfEvento& evento = EventoNFe().Evento.New()->InfEvento;
    evento.CNPJ = nota.NFe().Emit.CNPJCPF;
    // The key opens with the two-digit state code: a key starting 3524 gives 35. An empty or
    // non-numeric start gives 0.
    evento.SetcOrgao(StrToIntDef(consulta.NFeChave().substr(0, 2), 0));
    evento.dhEvento = Now();
    evento.tpEvento = teCancelamento;
    evento.chNFe = consulta.NFeChave();
    evento.detEvento.nProt = consulta.Protocolo();
    evento.detEvento.xJust = AJustificativa;
    try {
      EnviarEvento(ALote);
    } catch (const std::exception&) {
      // The reason in the event's answer replaces the caught message. If GerarException throws,
      // the documents after this one are not processed.
      GerarException(WebServices().EnvEvento().EventoRetorno().xMotivo);
    }
  }
  return true;
}

bool TKespNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
  if (NotasFiscais().Count() <= 0 && AChave.empty()) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    return false;
  }
  TNFeConsulta& consulta = WebServices().Consulta();
  if (!AChave.empty()) {
    // A given key wins over the loaded documents, which are dropped and have to be loaded again
    // for later calls.
    NotasFiscais().Clear();
    consulta.SetNFeChave(AChave);
    consulta.SetExtrairEventos(AExtrairEventos);
    consulta.Executar();
  } else {
    for (int i = 0; i < NotasFiscais().Count(); ++i) {
      consulta.SetNFeChave(NotasFiscais().Items(i).NumID());
      consulta.SetExtrairEventos(AExtrairEventos);
      consulta.Executar();
    }
  }
  // True means that the queries were run, not that they succeeded.
  return true;
}

bool TKespNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Serie,
                          int NumeroInicial, int NumeroFinal) {
  // The model comes from the configuration, so ModeloDF decides whether NF-e or NFC-e numbers are
  // voided.
  WebServices().Inutiliza(ACNPJ, AJustificativa, Ano, Configuracoes().Geral().ModeloDFCodigo(), Serie,
                          NumeroInicial, NumeroFinal);
  return true;
}

bool TKespNFe::AdministrarCSC(const std::string& RaizCNPJ, TpcnIndOperacao indOP, int idCsc,
                              const std::string& codigoCsc) {
  TAdministrarCSCNFCe& csc = WebServices().AdministrarCSCNFCe();
  csc.SetRaizCNPJ(RaizCNPJ);
  csc.SetindOp(indOP);
  csc.SetidCsc(idCsc);
  csc.SetcodigoCsc(codigoCsc);
  const bool resultado = csc.Executar();
  if (!resultado) GerarException(csc.Msg());
  return resultado;
}

// Common path of the four distribution methods. Every field is set on each call, empty ones
// included, so that a criterion from an earlier query does not remain beside the new one.
bool TKespNFe::ExecuteDistribution(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                                   const std::string& ANSU, const std::string& AchNFe) {
  TDistribuicaoDFe& distribuicao = WebServices().DistribuicaoDFe();
  distribuicao.SetcUFAutor(AcUFAutor);
  distribuicao.SetCNPJCPF(ACNPJCPF);
  distribuicao.SetultNSU(AultNSU);
  distribuicao.SetNSU(ANSU);
  distribuicao.SetchNFe(AchNFe);
  const bool resultado = distribuicao.Executar();
  if (!resultado) GerarException(distribuicao.Msg());
  return resultado;
}

bool TKespNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                               const std::string& ANSU, const std::string& chNFe) {
  return ExecuteDistribution(AcUFAutor, ACNPJCPF, AultNSU, ANSU, chNFe);
}

bool TKespNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                        const std::string& AultNSU) {
  return ExecuteDistribution(AcUFAutor, ACNPJCPF, AultNSU, "", "");
}

bool TKespNFe::DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU) {
  return ExecuteDistribution(AcUFAutor, ACNPJCPF, "", ANSU, "");
}

bool TKespNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF,
                                          const std::string& AchNFe) {
  return ExecuteDistribution(AcUFAutor, ACNPJCPF, "", "", AchNFe);
}

}  // namespace velnor
