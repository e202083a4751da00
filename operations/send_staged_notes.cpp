// The back half of the send: each staged note assembled, written, signed, sent
// (or kept in offline contingency), filed when authorised and reported in four
// lines of the return file; the journal gets the start, the status of the last
// note and the end.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "operations/archive.h"
#include "operations/return_file.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/settings_file.h"
#include "transport/component/notas_fiscais.h"
#include "transport/security/libxml2_document.h"
#include "transport/webservices/nfe_web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kRefusedBox = "Erro na chamada do WS (enviar lote)...";
constexpr std::string_view kFailedBox = "Erro na chamada do WS (enviar lote)..";
constexpr std::string_view kFailureKeyPrefix = "Erro envio da NF-e: [chNFe:";
constexpr std::string_view kOfflineReason = "EMISSÃO EM CONTINGENCIA OFFLINE";
constexpr std::string_view kInvalidEmissionForm = "Forma de emissão inválida: ";
constexpr std::string_view kNotSentPrefix = "Nota não enviada: ";

// A note refused before any exchange: its failure line is the text alone.
class NoteNotSent : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the return file reports of one note.
struct NoteResult {
  std::string key, status, protocol, reason;
  bool Authorised() const { return status == "100" || status == "150"; }
};

// The XML folder as this operation reads it.
std::string XmlFolder() {
  return OpenSettingsFile().ReadString(kSectionDiretorios, "Xml", ProgramFolder() + "xmlsalvo");
}

std::filesystem::path WorkingCopy(const std::string& xmlFolder, const std::string& key) {
  return std::filesystem::path(xmlFolder) / (key + "-nfe.xml");
}

void RemoveQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

void CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ignored;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ignored);
}

// Characters 4-47 of infNFe.ID ("NFe" + 44 digits).
std::string KeyOfId(const std::string& id) { return id.size() > 3 ? id.substr(3, 44) : std::string(); }

xmlNode* ChildElement(xmlNode* parent, std::string_view name) {
  for (xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlsign::LocalName(reinterpret_cast<const char*>(n->name)) == name)
      return n;
  return nullptr;
}

// The protocol number of a dated copy of the authorised document: root, its
// "NFe", the element after it, its "infProt", its "nProt". None when any is missing.
std::optional<std::string> ProtocolOfDatedCopy(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  xmlsign::EnsureLibraryReady();
  const xmlsign::Document doc = xmlsign::ParseDocument(*bytes);
  if (!doc) return std::nullopt;
  xmlNode* nfe = ChildElement(xmlDocGetRootElement(doc.get()), "NFe");
  xmlNode* next = nfe ? xmlNextElementSibling(nfe) : nullptr;
  xmlNode* nProt = ChildElement(ChildElement(next, "infProt"), "nProt");
  if (!nProt) return std::nullopt;
  xmlChar* content = xmlNodeGetContent(nProt);
  std::string protocol = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return protocol;
}

}  // namespace

void TFrmPrincipal::SendStagedNotes() {
  TWebServices& ws = KespNFe1.WebServices();
  // Whether the current note's results come from the synchronous answer.
  bool synchronous = false;
  bool exchanged = false;
  NoteResult last;

  try {
    AppendToJournal("Transmissão Iniciada...");

    // The notes in the text order of NumeroNota, taken once: nothing a note
    // does to the tables can make the loop skip or repeat one.
    std::vector<std::int32_t> order;
    if (TbNotas.Active()) {
      TbNotas.SetIndexFieldNames("NumeroNota");
      for (TbNotas.First(); !TbNotas.Eof(); TbNotas.Next())
        order.push_back(TbNotas.FieldByName(kNoteSequenceField).AsInteger());
    }
    if (TbParcelas.Active()) TbParcelas.SetIndexFieldNames("NumeroNota");
    mNumNotas = static_cast<int>(order.size());

    for (std::size_t i = 0; i < order.size(); ++i) {
      TbNotas.Locate(kNoteSequenceField, {order[i]});
      RestoreNoteChoices();
      const std::string numeroNota = TbNotas.FieldByName("NumeroNota").AsString();
      const std::string modelo = TbNotas.FieldByName("Modelo").AsString();
      const std::string emissao = TbNotas.FieldByName("Emissao").AsString();
      const std::string fault = TbNotas.FieldByName(kNoteFaultField).AsString();
      mCNPJEmit = TbNotas.FieldByName("EmitCNPJ").AsString();
      mUF = TbNotas.FieldByName("EmitUF").AsString();
      exchanged = false;

      std::string xmlFolder;
      std::string key;
      NoteResult result;
      try {
        if (!fault.empty()) throw NoteNotSent(std::string(kNotSentPrefix) + numeroNota + ": " + fault);
        ConfiguraKESP();
        synchronous = modelo == "55" ? mSincronoNFe : mSincronoNFCe;
        TConfiguracoesNFe& c = KespNFe1.Configuracoes();
        if (modelo == "65") {
          c.Geral().SetModeloDF(moNFCe);
          c.Geral().SetIdCSC(mIdToken);
          c.Geral().SetCSC(mCSC);
        } else {
          c.Geral().SetModeloDF(moNFe);
        }
        GerarNfe(numeroNota);
        NotaFiscal& nota = KespNFe1.NotasFiscais().Items(0);
        xmlFolder = XmlFolder();

        nota.GerarXML();
        // The key the writer gave the note names every file of it.
        key = KeyOfId(nota.NFe().infNFe.ID);
        RemoveQuietly(WorkingCopy(xmlFolder, key));
        nota.Assinar();
        nota.GravarXML();
        CopyOver(nota.NomeArq(), WorkingCopy(xmlFolder, key));

        if (mFormaEmissao == "1") {
          ws.StatusServico().Executar();
          exchanged = true;
          KespNFe1.Enviar(std::stoll(numeroNota), false, synchronous, false);
        } else if (mFormaEmissao != "2") {
          throw NoteNotSent(std::string(kInvalidEmissionForm) + mFormaEmissao);
        }
        CopyOver(nota.NomeArq(), WorkingCopy(xmlFolder, key));
      } catch (const std::exception& e) {
        const std::string error = e.what();
        ShowErrorBoxIfEnabled(std::string(kFailedBox) + "\r\r" + error);
        const bool held = KespNFe1.NotasFiscais().Count() > 0;
        const TNFe* note = held ? &KespNFe1.NotasFiscais().Items(0).NFe() : nullptr;
        const std::string failureKey = note ? KeyOfId(note->infNFe.ID) : key;
        std::string failureLine = error;
        if (synchronous && !dynamic_cast<const NoteNotSent*>(&e)) {
          const std::string nNF = note ? std::to_string(note->Ide.nNF) : numeroNota;
          const int cStat = exchanged ? ws.Enviar().cStat() : 0;
          failureLine = nNF + "->" + std::to_string(cStat) + "-" + error;
        }
        AppendToReturnFile(*this, std::string(kFailureKeyPrefix) + failureKey + "]\r\n" + failureLine + "\r\n");
        AppendToJournal(error);
        AppendToJournal("Transmissão Finalizada");
        GravaLog(ReturnFilePath(), ReturnFilePath());
        if (mNumNotas < 2 || i + 1 == order.size()) {
          Application().Terminate();
          return;
        }
        last = NoteResult{failureKey, failureLine, "", ""};
        KespNFe1.NotasFiscais().Clear();
        continue;
      }

      const NotaFiscal& nota = KespNFe1.NotasFiscais().Items(0);
      if (mFormaEmissao == "2") {
        result = {key, "100", nota.NFe().procNFe.nProt, std::string(kOfflineReason)};
      } else if (synchronous) {
        result = {nota.NFe().procNFe.chNFe, std::to_string(ws.Enviar().cStat()), ws.Enviar().Protocolo(),
                  ws.Enviar().xMotivo()};
      } else {
        result = {nota.NFe().procNFe.chNFe, std::to_string(ws.Retorno().cStat()), ws.Retorno().Protocolo(),
                  ws.Retorno().xMotivo()};
      }
      if (result.key.empty()) result.key = key;

      if (result.Authorised()) {
        if (emissao.size() >= 10) {
          const std::filesystem::path dated = std::filesystem::path(xmlFolder) /
                                              (emissao.substr(6, 4) + emissao.substr(3, 2)) / "NFe" /
                                              (key + "-nfe.xml");
          if (std::optional<std::string> protocol = ProtocolOfDatedCopy(dated)) result.protocol = *protocol;
        }
        FileDocument(WorkingCopy(xmlFolder, key),
                     ShelfFolder(ArchiveShelf::NFe, MonthFolderOfKey(key)) / ProcNFeFileName(key));
      } else {
        ShowErrorBoxIfEnabled(std::string(kRefusedBox) + "\r\r" + result.status + " - " + result.reason);
      }

      AppendToReturnFile(*this, result.key + "\r\n" + result.status + "\r\n" + result.protocol + "\r\n" +
                                    result.reason + "\r\n");

      if (result.Authorised()) {
        if (mImprimir)
          GravaLog("Impressão do DANFE ainda não disponível nesta versão; a nota " + result.key +
                   " não foi impressa");
        const std::string batch = std::to_string(std::stoll(numeroNota));
        RemoveQuietly(std::filesystem::path(xmlFolder) / (batch + "-env-lot.xml"));
        RemoveQuietly(std::filesystem::path(xmlFolder) / (batch + "-pro-lot.xml"));
        RemoveQuietly(WorkingCopy(xmlFolder, key));
        if (mEnviaEmail && OpenSettingsFile().ReadString(kSectionEmail, "UtilizaEmail", "N") == "S")
          GravaLog("Envio de e-mail ainda não disponível nesta versão; a nota " + result.key +
                   " não foi enviada por e-mail");
      }
      last = result;
      KespNFe1.NotasFiscais().Clear();
    }

    AppendToJournal(last.status + " - " + last.reason);
    AppendToJournal("Transmissão Finalizada");
    EndOperation(*this);
  } catch (const std::exception& e) {
    const std::string error = e.what();
    ShowUnexpectedError(error);
    std::string status, reason = error;
    if (exchanged) {
      status = std::to_string(synchronous ? ws.Enviar().cStat() : ws.Retorno().cStat());
      reason = synchronous ? ws.Enviar().xMotivo() : ws.Retorno().xMotivo();
    }
    try {
      AppendToReturnFile(*this, status + "\r\n" + reason + "\r\n");
    } catch (const std::exception&) {
      // The box and the log are what is left to report with.
    }
    EndOperation(*this);
  }
}

}  // namespace velnor
