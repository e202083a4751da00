// The taxpayer registry query: its address, request and answer.

#include "transport/webservices/nfe_consulta_cadastro.h"

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/model/answer_codes.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/log_text.h"

namespace velnor {

TNFeConsultaCadastro::TNFeConsultaCadastro(TKespNFe& AOwner)
    : TNFeWebService(AOwner, opConsultaCadastro), FRetConsCad(std::make_unique<TRetConsCad>()) {}

TNFeConsultaCadastro::~TNFeConsultaCadastro() = default;

// The state and the identifier stay, being the caller's input; only what was answered is dropped.
// A reference taken from RetConsCad() before this call dangles afterwards.
void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  ClearAnswerHeader(FPConfiguracoesNFe.WebServices());
  FdhCons = 0;
  FRetConsCad = std::make_unique<TRetConsCad>();
}

// An empty value empties just its own field. A caller can therefore set all three in turn from a
// record with one filled: SetIE("123") followed by SetCNPJ("") keeps the registration 123.
void TNFeConsultaCadastro::SetIE(const std::string& value) {
  FIE = value;
  if (value.empty()) return;
  FCNPJ.clear();
  FCPF.clear();
}

void TNFeConsultaCadastro::SetCNPJ(const std::string& value) {
  FCNPJ = value;
  if (value.empty()) return;
  FIE.clear();
  FCPF.clear();
}

void TNFeConsultaCadastro::SetCPF(const std::string& value) {
  FCPF = value;
  if (value.empty()) return;
  FIE.clear();
  FCNPJ.clear();
}

// Asked both for the body element and for the message wrapper; the two have to change together.
bool TNFeConsultaCadastro::MensagemEnvolvida() const {
  return FPConfiguracoesNFe.Geral().VersaoDF() == ve400 && text::AsciiUpperCase(FUF) == "MT";
}

void TNFeConsultaCadastro::InitializeService() {
  TNFeWebService::InitializeService();
  // Saved after the base class has prepared its fields and put back by FinalizeService, so the
  // special element does not leak into a later call for another state.
  FOldBodyElement = FPBodyElement;
  if (MensagemEnvolvida()) FPBodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::FinalizeService() {
  TNFeWebService::FinalizeService();
  FPBodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  double versao = ConvertVersaoDFToNumber(FPConfiguracoesNFe.Geral().VersaoDF());
  // The configured state is stored in FUF itself, because the request, the SOAP header and the
  // checks of the answer all read that field.
  if (FUF.empty()) FUF = FPConfiguracoesNFe.WebServices().UF();
  KespNFe().LerServicoDeParams(KespNFe().GetNomeModeloDFe(), FUF, FPConfiguracoesNFe.WebServices().Ambiente(),
                               TLayOutToStr(LayNfeCadastro), versao, FPURL, FPServico, FPSoapAction);
  FPVersaoServico = VersaoComDuasCasas(versao);
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  if (FPConfiguracoesNFe.Geral().VersaoDF() == ve400) {
    ServicoEAcaoV4("CadConsultaCadastro4", "consultaCadastro");
    return;
  }
  // Before 4.00 the SOAP action is the service name itself.
  FPServico = GetSoapNamespace() + "CadConsultaCadastro2";
  FPSoapAction = FPServico;
}

std::string TNFeConsultaCadastro::GenerateUfSoap() {
  return "<cUF>" + std::to_string(UFAcronymToCode(FUF)) + "</cUF>";
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad pedido;
  // The schema knows the acronyms in capitals only.
  pedido.UF = text::AsciiUpperCase(FUF);
  pedido.IE = FIE;
  pedido.CNPJ = FCNPJ;
  pedido.CPF = FCPF;
  // The registry message has one version of its own.
  pedido.Versao = "2.00";
  ApplyWriterOptions(pedido.Gerador.Opcoes);
  pedido.GerarXML();
  FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
  // Wrapped after the message has been generated, so the query inside is the same for every state.
  if (MensagemEnvolvida()) FPDadosMsg = "<nfeDadosMsg>" + FPDadosMsg + "</nfeDadosMsg>";
}

bool TNFeConsultaCadastro::TratarResposta() {
  FAnswer =
      AnswerDocument(FRawAnswer, FPServico, {"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
  CheckResponseReceived();
  FRetConsCad->LerXML(FAnswer);
  RequireReadableStatus(FRetConsCad->cStat);
  // The state and the taxpayer asked, as the request wrote them.
  const TRetConsCad& resposta = *FRetConsCad;
  // These checks compare the answer with what was sent and come before TakeAnswerHeader, so
  // FHeader takes its values from an answer that has passed them.
  RequireAsked("UF", text::AsciiUpperCase(FUF), resposta.UF);
  RequireAskedState(UFAcronymToCode(text::AsciiUpperCase(FUF)), resposta.cUF);
  // Follows the rule of the setters that one identifier is filled; the registration is looked at
  // first.
  if (!FIE.empty()) {
    RequireAsked("IE", FIE, resposta.IEConsultada);
  } else {
    const std::string digits = KeepDigitsOnly(!FCNPJ.empty() ? FCNPJ : FCPF);
    // The number of digits decides between the two, not the setter used. Eleven digits are
    // compared as a CPF; anything else is filled with zeros on the left to 14, so 1234567000195 is
    // compared as 01234567000195.
    if (digits.size() == 11)
      RequireAsked("CPF", digits, resposta.CPFConsultado);
    else
      RequireAsked("CNPJ", PadLeft(digits, 14, U'0'), resposta.CNPJConsultado);
  }
  TakeAnswerHeader(resposta);
  FdhCons = FRetConsCad->dhCons;
  FPMsg = FHeader.xMotivo;
  // Returns false for the other statuses, although the parsed answer, the header and the message
  // are filled by then.
  return kRegistryAnswered.Holds(FHeader.cStat);
}

std::string TNFeConsultaCadastro::GetLogText() {
  return LogText({{kLogVersaoLayout, FHeader.versao},
                  {kLogVersaoAplicativo, FHeader.verAplic},
                  {kLogStatusCodigo, std::to_string(FHeader.cStat)},
                  {kLogStatusDescricao, FHeader.xMotivo},
                  {"UF", UFCodeToAcronym(FHeader.cUF)},
                  {"Consulta", DataHoraDoLog(FdhCons)}});
}

}  // namespace velnor
