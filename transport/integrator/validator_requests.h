#pragma once

// The payment validator's requests: send a payment, send a card payment's
// status, ask the validator's status, send the fiscal answer. Each writes its
// integrator command through AsXMLString.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/xml/field_value.h"
#include "fiscal/xml/gerador.h"
#include "fiscal/xml/leitor.h"

namespace velnor {

// The validator key for which a sale's total is written as plain text.
inline constexpr std::string_view kChaveValidadorTextual = "7A1F03BE-9C62-4D5E-8B47-E0D6C2F91A35";

class TEnviarPagamento {
 public:
  // The identifier, the texts up to CNPJ and the amounts; the flags, the
  // currency and the origin stay.
  void Clear();
  std::string AsXMLString() const;
  // Reads the flat fields of a request text, read through the parser as an
  // element's content (its declaration passed over); the fields it lacks
  // stay cleared, and all of them for a text that does not parse.
  void SetAsXMLString(std::string_view xml);

  std::int32_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::string ChaveRequisicao;
  std::string Estabelecimento;
  std::string SerialPOS;
  std::string CNPJ;
  double IcmsBase = 0;
  double ValorTotalVenda = 0;
  bool HabilitarMultiplosPagamentos = false;
  bool HabilitarControleAntiFraude = false;
  std::string CodigoMoeda;
  bool EmitirCupomNFCE = false;
  std::string OrigemPagamento;
};

class TStatusPagamento {
 public:
  void Clear();
  std::string AsXMLString() const;

  std::int32_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::string CodigoAutorizacao;
  std::string Bin;
  std::string DonoCartao;
  std::string DataExpiracao;
  std::string InstituicaoFinanceira;
  std::int32_t Parcelas = 0;
  std::string CodigoPagamento;
  double ValorPagamento = 0;
  std::int32_t IDFila = 0;
  std::string Tipo;
  std::int32_t UltimosQuatroDigitos = 0;
};

class TVerificarStatusValidador {
 public:
  void Clear();
  std::string AsXMLString() const;

  std::int32_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::int32_t IDFila = 0;
  std::string CNPJ;
};

class TRespostaFiscal {
 public:
  void Clear();
  std::string AsXMLString() const;

  std::int32_t Identificador = 0;
  std::string ChaveAcessoValidador;
  std::int32_t IDFila = 0;
  std::string ChaveAcesso;
  std::string Nsu;
  std::string NumerodeAprovacao;
  std::string Bandeira;
  std::string Adquirente;
  std::string CNPJ;
  std::string ImpressaoFiscal;
  std::string NumeroDocumento;
};

// One parameter of a validator method: name, value and the writer's type.
struct TValidatorParameter {
  std::string_view Nome;
  FieldValue Valor;
  TpcnTipoCampo Tipo = tcStr;
};

// Writes a validator command: the frame with the session, the "VFP-e"
// component, the constructor with the validator key, then the method's
// parameters.
class TValidatorRequestW {
 public:
  virtual ~TValidatorRequestW() = default;
  // The command into Gerador.ArquivoFormatoXML; true when no alert was raised.
  bool GerarXml();
  TGeradorOpcoes& Opcoes() { return Gerador.Opcoes; }

  TGerador Gerador;

 protected:
  virtual std::int32_t Identificador() const = 0;
  virtual const std::string& ChaveAcessoValidador() const = 0;
  virtual std::string_view NomeMetodo() const = 0;
  virtual std::vector<TValidatorParameter> Parametros() const = 0;
};

// The writer of one kind of request, which carries the session and the key;
// each kind has its method's name and parameters.
template <class Request>
class TValidatorRequestWOf : public TValidatorRequestW {
 public:
  explicit TValidatorRequestWOf(const Request& ARequest) : FRequest(ARequest) {}

 protected:
  std::int32_t Identificador() const override { return FRequest.Identificador; }
  const std::string& ChaveAcessoValidador() const override { return FRequest.ChaveAcessoValidador; }
  std::string_view NomeMetodo() const override;
  std::vector<TValidatorParameter> Parametros() const override;

 private:
  const Request& FRequest;
};

using TEnviarPagamentoW = TValidatorRequestWOf<TEnviarPagamento>;
using TStatusPagamentoW = TValidatorRequestWOf<TStatusPagamento>;
using TVerificarStatusValidadorW = TValidatorRequestWOf<TVerificarStatusValidador>;
using TRespostaFiscalW = TValidatorRequestWOf<TRespostaFiscal>;

// Reads a payment request from its flat fields.
class TEnviarPagamentoR {
 public:
  explicit TEnviarPagamentoR(TEnviarPagamento& AEnviarPagamento) : FRequest(AEnviarPagamento) {}
  // Clears the request and reads Leitor.Arquivo; false when a field fails to
  // read (the ones before it stay).
  bool LerXml();

  TLeitor Leitor;

 private:
  TEnviarPagamento& FRequest;
};

}  // namespace velnor
