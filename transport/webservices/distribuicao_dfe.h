#pragma once

// The DF-e distribution of the national environment (distDFeInt): documents
// issued to a company after its last NSU, by one NSU or by access key. Each
// delivered document is named, listed and saved into the download folders;
// the caller reads the answer with its entities decoded.

#include <memory>
#include <string>
#include <vector>

#include "nfe/messages/distribution_answer.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TKespNFe& AOwner);
  ~TDistribuicaoDFe() override;

  void Clear() override;

  std::int32_t cUFAutor() const { return FcUFAutor; }
  void SetcUFAutor(std::int32_t value) { FcUFAutor = value; }
  const std::string& CNPJCPF() const { return FCNPJCPF; }
  void SetCNPJCPF(const std::string& value) { FCNPJCPF = value; }
  const std::string& ultNSU() const { return FultNSU; }
  void SetultNSU(const std::string& value) { FultNSU = value; }
  const std::string& NSU() const { return FNSU; }
  void SetNSU(const std::string& value) { FNSU = value; }
  const std::string& chNFe() const { return FchNFe; }
  void SetchNFe(const std::string& value) { FchNFe = value; }
  const std::string& NomeArq() const { return FNomeArq; }

  // Names of the documents of the last answer, in its order.
  const std::vector<std::string>& listaArqs() const { return FlistaArqs; }
  TRetDistDFeInt& retDistDFeInt() const { return *FretDistDFeInt; }

  // The folder of one delivered document; empty for documents of other kinds.
  std::string PathDocZip(const TdocZipCollectionItem& item);
  // EUnreadableAnswer when the answer's documents are not those asked: found
  // (138) without documents or none found (137) with some, numbers (NSU) not
  // in order after the one asked from and up to ultNSU, ultNSU not the last
  // document's, a document not of its schema.
  void RequireDocumentsAsked(const TRetDistDFeInt& resposta) const;

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetErrorText(const std::exception& E) override;

 private:
  std::int32_t FcUFAutor = 0;
  std::string FCNPJCPF;
  std::string FultNSU;
  std::string FNSU;
  std::string FchNFe;
  std::string FNomeArq;
  std::vector<std::string> FlistaArqs;
  std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};

// The file name of a delivered document: note summaries and notes by their
// 44-digit key, events by their 52-digit Id; empty for other kinds and for
// identifiers of another shape.
std::string NomeDoDocumento(const TdocZipCollectionItem& item);

}  // namespace velnor
