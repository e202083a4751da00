#pragma once

// The documents a component holds: made, loaded from files and texts, signed,
// validated, saved and printed in index order.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_object_list.h"
#include "transport/webservices/nota_fiscal.h"

namespace velnor {

class TKespNFe;
class TConfiguracoesNFe;

// Why a text from which no NF-e could be read is refused: "O arquivo não
// contém uma NF-e: " and its root's name when it is XML (a send batch, an
// event), else "XML da NF-e ilegível: " and the parser's reason.
std::string MotivoSemNFe(const std::string& texto);

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TKespNFe& AOwner);

  TKespNFe& KespNFe() const { return FKespNFe; }
  int Count() const { return FItens.Count(); }
  // Zero-based; EListError outside 0..Count-1.
  NotaFiscal& Items(int Index) const { return *FItens.Items(Index); }
  NotaFiscal& operator[](int Index) const { return Items(Index); }
  void Clear() { FItens.Clear(); }
  // Removes the document at `Index` (zero-based).
  void Delete(int Index) { FItens.Delete(Index); }

  NotaFiscal& Add();
  NotaFiscal& Insert(int Index);

  void GerarNFe();
  void Assinar();
  // The first document that fails ends the loop with its exception.
  void Validar();
  bool VerificarAssinatura(std::string& Erros);
  bool ValidarRegrasdeNegocios(std::string& Erros);

  // Every document of the component, through the linked DANFE.
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  void ImprimirPDF(std::ostream& AStream);
  void ImprimirResumidoPDF();
  void ImprimirResumidoPDF(std::ostream& AStream);

  // True when this call added a document. A file without XML declaration is
  // read as UTF-8; the documents it adds take its name.
  bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
  // The same for the file's bytes the caller holds already. `plainOfBytes`, when
  // not empty, is their plain form (xml::PlainXml), taken for the document
  // that is those bytes in place of writing it again.
  bool LoadFromFileBytes(const std::string& CaminhoArquivo, const std::string& bytes, bool AGerarNFe = false,
                         std::string_view plainOfBytes = {});
  bool LoadFromStream(std::istream& AStream, bool AGerarNFe = false);
  // One document per NFe, nfeProc or procNFe element, each up to its own
  // closing tag.
  // `ahead`, when given, is a plain form written already, taken for the
  // document that is its text (NotaFiscal::LerXML).
  bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false,
                      const xml::WrittenPlainForm* ahead = nullptr);
  bool LoadFromIni(const std::string& AIniString);
  std::string GerarIni();

  // With a file name every document goes to that one file; empty: each to its
  // own default name.
  bool GravarXML(const std::string& PathNomeArquivo = "");
  bool GravarTXT(const std::string& PathNomeArquivo = "");

 private:
  void CheckDanfeLinked() const;

  TKespNFe& FKespNFe;
  TConfiguracoesNFe& FConfiguracoes;
  TKespObjectList<NotaFiscal> FItens;
};

}  // namespace velnor
