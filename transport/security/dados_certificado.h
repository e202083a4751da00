#pragma once

// The data of one certificate and the list of certificates read from a store.

#include <string>
#include <string_view>
#include <utility>

#include "fiscal/base/kesp_object_list.h"
#include "platform/time/datetime.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

class TDadosCertificado {
 public:
  void Clear();

  // Derivations on distinguished names; each looks at the first "CN=" only.
  static std::string GetCNPJFromSubjectName(std::string_view subjectName);
  static std::string GetRazaoSocialFromSubjectName(std::string_view subjectName);
  static std::string GetCertificadoraFromIssuerName(std::string_view issuerName);

  const std::string& ThumbPrint() const { return FThumbPrint; }
  void SetThumbPrint(std::string value) { FThumbPrint = std::move(value); }
  const std::string& Certificadora() const { return FCertificadora; }
  void SetCertificadora(std::string value) { FCertificadora = std::move(value); }
  const std::string& CNPJ() const { return FCNPJ; }
  void SetCNPJ(std::string value) { FCNPJ = std::move(value); }
  TDateTime DataVenc() const { return FDataVenc; }
  void SetDataVenc(TDateTime value) { FDataVenc = value; }
  // A different issuer also sets Certificadora.
  const std::string& IssuerName() const { return FIssuerName; }
  void SetIssuerName(std::string value);
  const std::string& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(std::string value) { FNumeroSerie = std::move(value); }
  const std::string& RazaoSocial() const { return FRazaoSocial; }
  void SetRazaoSocial(std::string value) { FRazaoSocial = std::move(value); }
  // A different subject also sets RazaoSocial and CNPJ.
  const std::string& SubjectName() const { return FSubjectName; }
  void SetSubjectName(std::string value);
  TSSLTipoCertificado Tipo() const { return FTipo; }
  void SetTipo(TSSLTipoCertificado value) { FTipo = value; }
  const std::string& DERBase64() const { return FDERBase64; }
  void SetDERBase64(std::string value) { FDERBase64 = std::move(value); }
  TDateTime DataInicioValidade() const { return FDataInicioValidade; }
  void SetDataInicioValidade(TDateTime value) { FDataInicioValidade = value; }

 private:
  std::string FThumbPrint;
  std::string FCertificadora;
  std::string FCNPJ;
  TDateTime FDataVenc = 0;
  std::string FIssuerName;
  std::string FNumeroSerie;
  std::string FRazaoSocial;
  std::string FSubjectName;
  TSSLTipoCertificado FTipo = tpcDesconhecido;
  std::string FDERBase64;
  TDateTime FDataInicioValidade = 0;
};

// Owns its entries.
class TListaCertificados : public TKespObjectList<TDadosCertificado> {
 public:
  // Appends a new empty entry and returns it.
  TDadosCertificado* New();
  TDadosCertificado* GetItem(int index) const { return Items(index); }
};

}  // namespace velnor
