/*
 * Keeps an ordered list of notes and runs its bulk operations by walking that list from index 0.
 * File, byte and stream input all end in LoadFromString, which cuts the text into documents, adds
 * a note for each piece and lets that note read itself. A note whose reading throws is taken out
 * again, while those added before it in the same call stay. Signing, validating and saving are
 * done by the notes themselves; printing goes to the DANFE object of the component, which must be
 * linked beforehand.
 */
#include "transport/webservices/notas_fiscais.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>

#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/windows1252.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_errors.h"
#include "transport/webservices/danfe_link.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

// A note reaches its component through its collection.
TKespNFe& NotaFiscal::Componente() const { return FCollection.KespNFe(); }

namespace {

constexpr std::string_view kCRLF = "\r\n";

// The name of the text's first element as written, prefix included; empty
// when it has none.
std::string_view NomeDaRaiz(std::string_view texto) {
  // A '<' followed by '?' or '!' opens no element, so the search moves one character on and tries
  // again. In "<?xml version="1.0"?><NFe>" it passes the first '<' and stops at the second.
  std::size_t raiz = 0;
  while ((raiz = texto.find('<', raiz)) != std::string_view::npos && raiz + 1 < texto.size() &&
         (texto[raiz + 1] == '?' || texto[raiz + 1] == '!'))
    ++raiz;
  if (raiz == std::string_view::npos) return {};
  // The min turns "no delimiter found" into the end of the text, so a tag cut short yields what is
  // left of it. When the first tag is a closing one, the '/' ends the name at once and the result
  // is empty.
  const std::size_t fim = std::min(texto.find_first_of(" \t\r\n/>", raiz + 1), texto.size());
  return texto.substr(raiz + 1, fim - raiz - 1);
}

// Position of the first `pattern` in `text`, npos when none: a search that
// skips ahead, for whole documents.
std::size_t FirstPosition(std::string_view texto, std::string_view padrao) {
  const auto at =
      std::search(texto.begin(), texto.end(), std::boyer_moore_horspool_searcher(padrao.begin(), padrao.end()));
  return at == texto.end() ? std::string_view::npos : static_cast<std::size_t>(at - texto.begin());
}

// True when `padrao` occurs in `texto`, looked for from the end, where a
// document's closing tags lie.
bool Holds(std::string_view texto, std::string_view padrao) {
  if (padrao.empty()) return true;
  // The index starts one past the last possible position because the condition decrements it
  // before the body runs: with 10 characters and a pattern of 6 it starts at 5 and the first
  // comparison is at 4. A pattern longer than the text starts at 0, so the unsigned subtraction
  // cannot wrap and the loop does not run.
  for (std::size_t at = texto.size() < padrao.size() ? 0 : texto.size() - padrao.size() + 1; at-- > 0;)
    if (texto[at] == padrao.front() && texto.substr(at, padrao.size()) == padrao) return true;
  return false;
}

// Where the first document of the text ends: after its root's closing tag when
// the root is an nfeProc or procNFe, else after the first "</NFe>".
std::size_t FimDoDocumento(std::string_view texto) {
  const std::string_view raiz = NomeDaRaiz(texto);
  // These wrappers go on after the inner "</NFe>", so cutting there would lose the part that
  // follows the note. A wrapper without its closing tag falls through to the "</NFe>" search.
  if (raiz == "nfeProc" || raiz == "procNFe") {
    const std::string fecha = "</" + std::string(raiz) + ">";
    if (const std::size_t fim = FirstPosition(texto, fecha); fim != std::string_view::npos) return fim + fecha.size();
  }
  constexpr std::string_view fechaNFe = "</NFe>";
  const std::size_t fim = FirstPosition(texto, fechaNFe);
  return fim == std::string_view::npos ? std::string_view::npos : fim + fechaNFe.size();
}

// A text whose first document is not an NF-e but holds one (an enviNFe
// wrapper) is refused as a text without NF-e: cut at the "</NFe>" inside it,
// it would only read as unfinished.
void RecusarOutroDocumento(std::string_view texto) {
  std::string_view raiz = NomeDaRaiz(texto);
  // The comparison below is on local names, so a prefixed root such as "x:NFe" is accepted like
  // "NFe".
  if (const std::size_t dois = raiz.find(':'); dois != std::string_view::npos) raiz.remove_prefix(dois + 1);
  // An empty name is let through, leaving the verdict to the note's own reading.
  if (raiz.empty() || raiz == "NFe" || raiz == "nfeProc" || raiz == "procNFe") return;
  throw EKespNFeException(MotivoSemNFe(std::string(texto)));
}

}  // namespace

// Only builds the message and leaves throwing to the caller: a parse error is caught here and
// turned into text. The declaration is removed once the text is decoded, since an encoding it
// names may no longer match the bytes.
std::string MotivoSemNFe(const std::string& texto) {
  try {
    const xml::ParsedXml documento = xml::ParseOutsideXml(RemoveXmlDeclaration(DecodeUtf8OrAnsi(texto), true));
    // libxml2 keeps the prefix apart from this name, so the message shows the local name. It is
    // copied into the string while the parsed document is still alive.
    return "O arquivo não contém uma NF-e: " +
           std::string(reinterpret_cast<const char*>(xmlDocGetRootElement(documento.get())->name));
  } catch (const xml::EDOMParseError& e) {
    return "XML da NF-e ilegível: " + e.Reason();
  }
}

// Both members are references, so the owner must outlive the collection and its settings must be
// available by the time this runs.
TNotasFiscais::TNotasFiscais(TKespNFe& AOwner)
    : FKespNFe(AOwner), FConfiguracoes(AOwner.Configuracoes()) {}

NotaFiscal& TNotasFiscais::Add() {
  auto nota = std::make_unique<NotaFiscal>(*this);
  // Taken before the move, which leaves the pointer empty; the note itself stays at the same
  // address.
  NotaFiscal& referencia = *nota;
  FItens.Add(std::move(nota));
  return referencia;
}

NotaFiscal& TNotasFiscais::Insert(int Index) {
  auto nota = std::make_unique<NotaFiscal>(*this);
  // The list gets the raw pointer while the unique_ptr still owns the note, and ownership is
  // released only after the insertion returns. If the insertion throws, for instance on a bad
  // index, the note is still freed here.
  FItens.Insert(Index, nota.get());
  return *nota.release();
}

void TNotasFiscais::GerarNFe() {
  for (int i = 0; i < Count(); ++i) Items(i).GerarXML();
}

// An exception from one note ends the loop, with the earlier notes already processed and the later
// ones untouched.
void TNotasFiscais::Assinar() {
  for (int i = 0; i < Count(); ++i) Items(i).Assinar();
}

void TNotasFiscais::Validar() {
  for (int i = 0; i < Count(); ++i) Items(i).Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
  Erros.clear();
  // An empty collection counts as a failure here, whereas ValidarRegrasdeNegocios returns true for
  // one.
  if (Count() <= 0) {
    Erros = "Nenhuma " + FKespNFe.GetNomeModeloDFe() + " carregada";
    return false;
  }
  bool resultado = true;
  for (int i = 0; i < Count(); ++i) {
    // A failure does not stop the loop, so Erros ends up with one entry for each note that failed.
    if (Items(i).VerificarAssinatura()) continue;
    resultado = false;
    Erros += Items(i).ErroValidacao() + std::string(kCRLF);
  }
  return resultado;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(std::string& Erros) {
  Erros.clear();
  bool resultado = true;
  for (int i = 0; i < Count(); ++i) {
    NotaFiscal& nota = Items(i);
    if (nota.ValidarRegrasdeNegocios()) continue;
    resultado = false;
    // The same errors are listed once.
    if (Erros.find(nota.ErroRegrasdeNegocios()) == std::string::npos)
      Erros += nota.ErroRegrasdeNegocios() + std::string(kCRLF);
  }
  return resultado;
}

// The printing methods call this first because they then dereference the DANFE pointer without a
// test of their own.
void TNotasFiscais::CheckDanfeLinked() const {
  if (FKespNFe.DANFE() == nullptr) throw EKespNFeException("Componente DANFE não associado.");
}

void TNotasFiscais::Imprimir() {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFE();
}

void TNotasFiscais::ImprimirCancelado() {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFECancelado();
}

void TNotasFiscais::ImprimirResumido() {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFEResumido();
}

void TNotasFiscais::ImprimirPDF() {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFEPDF();
}

void TNotasFiscais::ImprimirPDF(std::ostream& AStream) {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFEPDF(AStream);
}

void TNotasFiscais::ImprimirResumidoPDF() {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFEResumidoPDF();
}

void TNotasFiscais::ImprimirResumidoPDF(std::ostream& AStream) {
  CheckDanfeLinked();
  FKespNFe.DANFE()->ImprimirDANFEResumidoPDF(AStream);
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
  const std::optional<std::string> bytes = ReadNamedFile(CaminhoArquivo);
  // A missing result, unlike an empty string, means the file could not be read; it is reported
  // with the code for a file not found.
  if (!bytes) throw EFileError(FileErrorMessage("ler", CaminhoArquivo, ENOENT));
  return LoadFromFileBytes(CaminhoArquivo, *bytes, AGerarNFe);
}

bool TNotasFiscais::LoadFromFileBytes(const std::string& CaminhoArquivo, const std::string& bytes, bool AGerarNFe,
                                      std::string_view plainOfBytes) {
  // Remembered so that only the notes added by this call take the file name: with 2 notes held and
  // 3 loaded, indexes 2 to 4 are named.
  const int antes = Count();
  const xml::WrittenPlainForm written{bytes, plainOfBytes};
  const xml::WrittenPlainForm* ahead = plainOfBytes.empty() ? nullptr : &written;
  const bool resultado =
      GetXmlDeclaration(bytes).empty()
          ? LoadFromString(AddXmlDeclarationIfMissing(bytes, kUtf8XmlDeclaration), AGerarNFe, ahead)
          : LoadFromString(bytes, AGerarNFe, ahead);
  for (int i = antes; i < Count(); ++i) Items(i).SetNomeArq(CaminhoArquivo);
  return resultado;
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  // The error flags must go first, since seekg fails on a stream whose fail bit is set. Reading
  // then starts at the beginning, whatever position the caller left.
  AStream.clear();
  AStream.seekg(0);
  const std::string texto{std::istreambuf_iterator<char>(AStream), std::istreambuf_iterator<char>()};
  return LoadFromString(texto, AGerarNFe);
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe,
                                   const xml::WrittenPlainForm* ahead) {
  // Also in an encoding whose notes the search below would not see.
  if (xml::HoldsDoctype(AXMLString))
    throw EKespNFeException("XML da NF-e ilegível: " + std::string(xml::kDoctypeRefused));
  // Declared outside the loop because resto is a view that may point into it, so it must stay
  // alive and unchanged until the last piece is cut.
  std::string convertido;
  std::string_view resto = ConvertXmlFromUtf8(AXMLString, convertido);
  const int antes = Count();
  // Each round takes one document off the front: "<NFe>A</NFe><NFe>B</NFe>" gives two notes. Text
  // after the last "</NFe>" is ignored, and a text without that tag adds nothing and returns
  // false.
  while (Holds(resto, "</NFe>")) {
    RecusarOutroDocumento(resto);
    // Always finds an end, because the loop condition has just seen a "</NFe>"; otherwise the
    // second substr below would throw.
    const std::size_t fim = FimDoDocumento(resto);
    const std::string documento(resto.substr(0, fim));
    resto = text::TrimView(resto.substr(fim));

    // Added before it is read, so that in the handler below it is the last item and Count() - 1 is
    // its index.
    NotaFiscal& nota = Add();
    try {
      nota.LerXML(documento, ahead);
      if (AGerarNFe) nota.GerarXML();
    } catch (...) {
      // No half-read document stays behind to be signed or sent.
      FItens.Delete(Count() - 1);
      throw;
    }
  }
  return Count() > antes;
}

bool TNotasFiscais::LoadFromIni(const std::string& AIniString) {
  // One text gives one note. LerArqIni signals failure by throwing, so its return value is not
  // looked at.
  NotaFiscal& nota = Add();
  try {
    nota.LerArqIni(AIniString);
  } catch (...) {
    // No half-read document stays behind.
    FItens.Delete(Count() - 1);
    throw;
  }
  return Count() > 0;
}

// Exports the first note only; an empty collection gives an empty string.
std::string TNotasFiscais::GerarIni() { return Count() > 0 ? Items(0).GerarNFeIni() : std::string(); }

bool TNotasFiscais::GravarXML(const std::string& PathNomeArquivo) {
  // "out/a.xml" splits into the folder "out" and the name "a.xml". An empty path leaves both
  // empty, and each note then chooses for itself.
  const std::filesystem::path caminho{PathNomeArquivo};
  const std::string pasta = caminho.parent_path().string();
  const std::string nome = caminho.filename().string();
  // Stops at the first note that is not saved, leaving the files already written. An empty
  // collection returns true, unlike in GravarTXT.
  for (int i = 0; i < Count(); ++i)
    if (!Items(i).GravarXML(nome, pasta)) return false;
  return true;
}

bool TNotasFiscais::GravarTXT(const std::string& PathNomeArquivo) {
  std::vector<std::string> linhas;
  for (int i = 0; i < Count(); ++i) linhas.push_back(Items(i).GerarTXT());
  // Tested before the header goes in, as the header alone would make the list non-empty and
  // produce a file without notes.
  if (linhas.empty()) return false;
  // With two notes the first line is "NOTA FISCAL|2".
  linhas.insert(linhas.begin(), "NOTA FISCAL|" + std::to_string(Count()));

  std::string conteudo;
  for (const std::string& linha : linhas)
    if (!linha.empty()) conteudo += linha + std::string(kCRLF);
  const std::string destino = PathNomeArquivo.empty()
                                  ? AppendPathDelimiter(FConfiguracoes.Arquivos().PathSalvar()) + "NFe.TXT"
                                  : PathNomeArquivo;
  // Nothing is written until all notes have given their text, so an exception from one of them
  // leaves an existing file as it was.
  ReplaceFileContent(destino, text::Utf8ToAnsi(conteudo));
  return true;
}

}  // namespace velnor
