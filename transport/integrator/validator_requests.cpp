/*
 * Turns the validator's request objects into integrator command XML, and reads a payment request
 * back from flat fields. AsXMLString creates the writer for its request type; the shared GerarXml
 * lays out the command and asks that writer, through virtual calls, for the session, key, method
 * name and parameter rows. Those last two are specialized here for each request type. Reading runs
 * the other way: SetAsXMLString brings the text to plain form and TEnviarPagamentoR fills the
 * request from it.
 */
#include "transport/integrator/validator_requests.h"

#include "nfe/messages/message_io.h"
#include "nfe/model/writer_restart.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_errors.h"
#include "transport/integrator/command_groups.h"

namespace velnor {
namespace {

constexpr std::string_view kComponenteValidador = "VFP-e";
constexpr std::string_view kNomeConstrutor = "chaveAcessoValidador";

// The shortest decimal form with "," and no grouping.
std::string PlainDecimalText(double value) { return FloatToStrGeneral(value, 15, TFormatSettings::Brazilian()); }

// The writer only refers to the request, which is fine because it lives no longer than this call.
// The result of GerarXml is not passed on, so the text comes back even when alerts were raised;
// code that wants the alerts uses a writer directly.
template <class Writer, class Request>
std::string WrittenXml(const Request& request) {
  Writer writer(request);
  writer.GerarXml();
  return writer.Gerador.ArquivoFormatoXML;
}

// The text read by the parser as the content of one element (fields side by
// side, or a document past its declaration) and written back in its plain
// form; empty when it does not parse.
std::string ContentPlainForm(std::string_view xml) {
  const std::string_view text = text::TrimLeftView(xml);
  // An XML declaration may stand only at the very start of a document, so it has to go before the
  // text is put inside "campos". The wrapper gives side-by-side fields such as
  // <CNPJ>1</CNPJ><IcmsBase>2</IcmsBase> the single root a parser demands.
  const std::string content = text.starts_with("<?xml") ? RemoveXmlDeclaration(text) : std::string(xml);
  try {
    return xml::PlainXml("<campos>" + content + "</campos>");
  } catch (const xml::EDOMParseError&) {
    return {};
  }
}

}  // namespace

// Resets field by field because some settings must survive, also when LerXml clears the request
// before reading. A new field that should be reset needs its own line here.
void TEnviarPagamento::Clear() {
  Identificador = 0;
  ChaveAcessoValidador.clear();
  ChaveRequisicao.clear();
  Estabelecimento.clear();
  SerialPOS.clear();
  CNPJ.clear();
  IcmsBase = 0;
  ValorTotalVenda = 0;
}

// These three start over from a default object, so a new field is reset through its initializer
// without a change here.
void TStatusPagamento::Clear() { *this = TStatusPagamento(); }
void TVerificarStatusValidador::Clear() { *this = TVerificarStatusValidador(); }
void TRespostaFiscal::Clear() { *this = TRespostaFiscal(); }

bool TValidatorRequestW::GerarXml() {
  RestartWriter(Gerador);
  OpenIntegrador(Gerador, std::to_string(Identificador()));
  TMetodo metodo(Gerador);
  // The constructor has to come between the method's head and "Parametros", so the method is kept
  // from opening that group itself; it is opened by hand below, after the constructor.
  metodo.AdicionarParametros = false;
  metodo.GerarMetodo(kComponenteValidador, NomeMetodo());
  TConstrutor(Gerador).GerarConstrutor(kNomeConstrutor, ChaveAcessoValidador());
  Gerador.wGrupo("Parametros");
  TParametro parametro(Gerador);
  // Rows are written in the order Parametros() returns them.
  for (const TValidatorParameter& row : Parametros()) parametro.GerarParametro(row.Nome, row.Valor, row.Tipo);
  // The method closes "Parametros" again.
  metodo.AdicionarParametros = true;
  metodo.FinalizarMetodo();
  CloseIntegrador(Gerador);
  return Gerador.ListaDeAlertas.empty();
}

// A specialization must be declared before anything instantiates it, so these stand above the
// AsXMLString functions and the instantiations at the end. The general template defines neither
// NomeMetodo nor Parametros; a new request type needs both.
template <>
std::string_view TEnviarPagamentoW::NomeMetodo() const {
  return "EnviarPagamento";
}

template <>
std::vector<TValidatorParameter> TEnviarPagamentoW::Parametros() const {
  const TEnviarPagamento& r = FRequest;
  // The total normally goes out as an amount with two decimals. For the one key
  // kChaveValidadorTextual, compared exactly, it becomes text in its shortest form: 1234.5 is
  // written "1234,5", without the padding zero.
  TValidatorParameter total{"ValorTotalVenda", r.ValorTotalVenda, tcDe2};
  if (r.ChaveAcessoValidador == kChaveValidadorTextual)
    total = {"ValorTotalVenda", PlainDecimalText(r.ValorTotalVenda)};
  // Some names differ in case from the elements LerXml reads, "SerialPos" here and "SerialPOS"
  // there, so a change to one list does not carry over to the other. Rows without a type are
  // written as text, the default of TValidatorParameter.
  return {{"ChaveRequisicao", r.ChaveRequisicao},
          {"Estabelecimento", r.Estabelecimento},
          {"SerialPos", r.SerialPOS},
          {"Cnpj", r.CNPJ},
          {"IcmsBase", r.IcmsBase, tcDe2},
          total,
          {"HabilitarMultiplosPagamentos", r.HabilitarMultiplosPagamentos, tcBoolStr},
          {"HabilitarControleAntiFraude", r.HabilitarControleAntiFraude, tcBoolStr},
          {"CodigoMoeda", r.CodigoMoeda},
          {"EmitirCupomNFCE", r.EmitirCupomNFCE, tcBoolStr},
          {"OrigemPagamento", r.OrigemPagamento}};
}

template <>
std::string_view TStatusPagamentoW::NomeMetodo() const {
  return "EnviarStatusPagamento";
}

template <>
std::vector<TValidatorParameter> TStatusPagamentoW::Parametros() const {
  const TStatusPagamento& r = FRequest;
  // The installments, the queue number and the last four digits are held as integers and written
  // with tcInt; the value paid is the only amount.
  return {{"CodigoAutorizacao", r.CodigoAutorizacao},
          {"Bin", r.Bin},
          {"DonoCartao", r.DonoCartao},
          {"DataExpiracao", r.DataExpiracao},
          {"InstituicaoFinanceira", r.InstituicaoFinanceira},
          {"Parcelas", r.Parcelas, tcInt},
          {"CodigoPagamento", r.CodigoPagamento},
          {"ValorPagamento", r.ValorPagamento, tcDe2},
          {"idFila", r.IDFila, tcInt},
          {"Tipo", r.Tipo},
          {"UltimosQuatroDigitos", r.UltimosQuatroDigitos, tcInt}};
}

template <>
std::string_view TVerificarStatusValidadorW::NomeMetodo() const {
  return "VerificarStatusValidador";
}

template <>
std::vector<TValidatorParameter> TVerificarStatusValidadorW::Parametros() const {
  return {{"idFila", FRequest.IDFila, tcInt}, {"cnpj", FRequest.CNPJ}};
}

template <>
std::string_view TRespostaFiscalW::NomeMetodo() const {
  return "RespostaFiscal";
}

template <>
std::vector<TValidatorParameter> TRespostaFiscalW::Parametros() const {
  const TRespostaFiscal& r = FRequest;
  return {{"idFila", r.IDFila, tcInt},
          {"ChaveAcesso", r.ChaveAcesso},
          {"Nsu", r.Nsu},
          {"NumerodeAprovacao", r.NumerodeAprovacao},
          {"Bandeira", r.Bandeira},
          {"Adquirente", r.Adquirente},
          {"CNPJ", r.CNPJ},
          {"ImpressaoFiscal", r.ImpressaoFiscal},
          {"NumeroDocumento", r.NumeroDocumento}};
}

std::string TEnviarPagamento::AsXMLString() const { return WrittenXml<TEnviarPagamentoW>(*this); }
std::string TStatusPagamento::AsXMLString() const { return WrittenXml<TStatusPagamentoW>(*this); }
std::string TVerificarStatusValidador::AsXMLString() const { return WrittenXml<TVerificarStatusValidadorW>(*this); }
std::string TRespostaFiscal::AsXMLString() const { return WrittenXml<TRespostaFiscalW>(*this); }

// LerXml clears the request before it looks for fields, so a text that does not parse, which
// arrives here as an empty string, leaves nothing of the earlier request in the fields Clear
// covers.
void TEnviarPagamento::SetAsXMLString(std::string_view xml) {
  TEnviarPagamentoR reader(*this);
  reader.Leitor.Arquivo = ContentPlainForm(xml);
  reader.LerXml();
}

bool TEnviarPagamentoR::LerXml() {
  FRequest.Clear();
  return ReadWithoutRaising([this] {
    // The whole text becomes the group in which the fields are looked up.
    Leitor.Grupo = Leitor.Arquivo;
    std::int64_t identificador = 0;
    // A missing, non-numeric or too large identifier becomes 0 instead of being cut to 32 bits:
    // 4294967297 would be cast to 1, which differs from the number read, so 0 is taken.
    if (!FieldValue(ReadText(Leitor, "identificador")).TryAsInt64(identificador) ||
        identificador != static_cast<std::int32_t>(identificador))
      identificador = 0;
    FRequest.Identificador = static_cast<std::int32_t>(identificador);
    FRequest.ChaveAcessoValidador = ReadText(Leitor, "chaveAcessoValidador");
    FRequest.ChaveRequisicao = ReadText(Leitor, "chaveRequisicao");
    FRequest.Estabelecimento = ReadText(Leitor, "Estabelecimento");
    FRequest.CNPJ = ReadText(Leitor, "CNPJ");
    FRequest.SerialPOS = ReadText(Leitor, "SerialPOS");
    FRequest.IcmsBase = Leitor.rCampo(tcDe2, "IcmsBase").AsDouble();
    FRequest.ValorTotalVenda = Leitor.rCampo(tcDe2, "ValorTotalVenda").AsDouble();
    return true;
  });
}

template class TValidatorRequestWOf<TEnviarPagamento>;
template class TValidatorRequestWOf<TStatusPagamento>;
template class TValidatorRequestWOf<TVerificarStatusValidador>;
template class TValidatorRequestWOf<TRespostaFiscal>;

}  // namespace velnor
