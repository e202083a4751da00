/*
 * Lets a test drive the window without a network, a screen or real waiting. The test queues
 * answers with Answer, fills them with Note and Event and presses a button handler, then reads
 * what was asked, waited for, stored and shown. The scripted authority hands out the queued
 * answers in order and records a request before answering it. The window owns the authority and
 * the scoped screens own the save dialog, so the fixture keeps only plain pointers to them.
 */
#pragma once

// The received-documents window over a scripted authority, a clock that the
// window's waits move forward, recorded dialogs and a program folder that is
// also the current folder (where the table lives).

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nfe/messages/distribution_answer.h"
#include "operations/frm_consulta_nota_compra.h"
#include "platform/base/format_settings.h"
#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/screens.h"
#include "shell/settings_file.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/temp_dir.h"

namespace velnor::test {

// An access key of state 35, issuer 11222333000181, series 1 and number `n`.
inline std::string KeyOfNumber(int n) {
  // The number is padded to nine digits, so the key has 25 + 9 + 10 = 44 digits. The same number
  // gives the same key, which is how tests name a row.
  char number[16];
  std::snprintf(number, sizeof number, "%09d", n);
  return "3526071122233300018155001" + std::string(number) + "1123456780";
}

struct ScriptedAuthority : ReceivedDocumentsAuthority {
  std::deque<std::shared_ptr<TRetDistDFeInt>> answers;
  std::vector<std::string> asked;  // ultNSU or "key:" + key
  std::vector<std::string> acknowledged;
  EventResult eventResult{135, "Evento registrado e vinculado a NF-e"};
  bool failEvent = false;

  // An answer with an xMotivo fails after being read, as a rejection does.
  const TRetDistDFeInt& Next() {
    if (answers.empty()) throw std::runtime_error("sem resposta");
    // Set before the throws below, so LastAnswer also gives a rejected answer. An empty queue
    // throws earlier and leaves it as it was, null at first.
    current = answers.front();
    answers.pop_front();
    if (current->cStat == 0) throw std::runtime_error("Falha de conexão");
    if (!current->xMotivo.empty()) throw std::runtime_error(current->xMotivo);
    return *current;
  }
  const TRetDistDFeInt& LastAnswer() override { return *current; }
  const TRetDistDFeInt& FetchAfter(int cUF, const std::string& cnpj, const std::string& nsu) override {
    asked.push_back(std::to_string(cUF) + "/" + cnpj + "/" + nsu);
    return Next();
  }
  const TRetDistDFeInt& FetchByKey(int, const std::string&, const std::string& key) override {
    asked.push_back("key:" + key);
    return Next();
  }
  EventResult SendAwareness(const std::string& key, const std::string& cnpj) override {
    acknowledged.push_back(key + "/" + cnpj);
    if (failEvent) throw std::runtime_error("Lote recusado");
    return eventResult;
  }
  std::shared_ptr<TRetDistDFeInt> current;
};

// Answers the save dialog with a preset path.
struct ScriptedSaveScreens : ScreenService {
  std::string path;
  std::vector<SaveFileRequest> requests;
  std::string ChooseSaveFile(const SaveFileRequest& request) override {
    requests.push_back(request);
    return path;
  }
};

class ReceivedDocumentsFixture {
 protected:
  ReceivedDocumentsFixture() {
    // form_ and window_ are already constructed here, so the files written below count only for
    // what is read later, such as the input in FormShow.
    std::filesystem::current_path(dir_.path());
    WriteBytes(dir_ / "VELNOR.INI", text::Utf8ToAnsi("[Diretórios]\r\nUtilizaCertPadrao=S\r\n"));
    WriteBytes(dir_ / "entrada.txt", "30CONSULTA SP11222333000181\r\n");
    auto screens = std::make_unique<ScriptedSaveScreens>();
    screens_ = screens.get();
    scopedScreens_ = std::make_unique<ScopedScreens>(std::move(screens));
    form_.Arquivo = (dir_ / "entrada.txt").string();
    auto authority = std::make_unique<ScriptedAuthority>();
    authority_ = authority.get();
    window_.SetAuthority(std::move(authority));
    window_.Sleep = [this](int ms) {
      sleeps_.push_back(ms);
      // A day is 86400000 ms, so a wait of 5000 ms moves the clock five seconds on.
      now_ += ms / 86400000.0;
    };
  }
  ~ReceivedDocumentsFixture() {
    // Runs before the members are destroyed, so the process has left dir_ when its destructor
    // runs.
    std::filesystem::current_path(previous_);
  }

  // An answer of the distribution; documents are added with Note / Event.
  std::shared_ptr<TRetDistDFeInt> Answer(int cStat, const std::string& ultNSU,
                                         const std::string& maxNSU = "000000000000010") {
    auto answer = std::make_shared<TRetDistDFeInt>("NFe");
    answer->cStat = cStat;
    answer->ultNSU = ultNSU;
    answer->maxNSU = maxNSU;
    // The queue shares the answer with the caller, so documents can be added until a click fetches
    // it.
    authority_->answers.push_back(answer);
    return answer;
  }
  static TdocZipCollectionItem& Note(TRetDistDFeInt& answer, int number, TSchemaDFe schema,
                                     const std::string& nsu, const std::string& name = "EMPRESA A/B LTDA") {
    TdocZipCollectionItem& item = *answer.docZip.New();
    item.NSU = nsu;
    item.schema = schema;
    item.resDFe.chDFe = KeyOfNumber(number);
    item.resDFe.CNPJCPF = "11222333000181";
    item.resDFe.xNome = name;
    item.resDFe.IE = "123456789";
    // The day follows the number, from 1 to 28, at noon: number 1 gives 2 July 12:00.
    item.resDFe.dhEmi = EncodeDate(2026, 7, number % 28 + 1) + 0.5;
    item.resDFe.vNF = Currency::FromRaw(1234500);
    // Only the opening tag tells a complete document from a summary. The text is not well-formed
    // XML, so a test that needs it parsed must put a real document in its place.
    item.XML = std::string(schema == schprocNFe ? "<nfeProc>" : "<resNFe>") + item.resDFe.chDFe + "</>";
    return item;
  }
  static void Event(TRetDistDFeInt& answer, const std::string& nsu) {
    TdocZipCollectionItem& item = *answer.docZip.New();
    item.NSU = nsu;
    item.schema = schresEvento;
    item.XML = "<resEvento/>";
  }

  std::string Setting(std::string_view key) const {
    return OpenSettingsFile().ReadString(kSectionNotasCompra, key, "<none>");
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : dialogs_.get()->messages) texts.push_back(m.text);
    return texts;
  }

  // The order of the members matters: the old folder is noted before the constructor body changes
  // it, dir_ exists before the members that take its path, and now_ before the clock that reads
  // it.
  std::filesystem::path previous_ = std::filesystem::current_path();
  TempDir dir_;
  ScopedProgramFolder folder_{dir_.folder()};
  ScopedRecordingDialogs dialogs_;
  TDateTime now_ = EncodeDate(2026, 7, 20) + EncodeTime(10, 0, 0);
  ScopedClock clock_{[this] { return now_; }};
  std::vector<int> sleeps_;
  ScriptedSaveScreens* screens_ = nullptr;
  std::unique_ptr<ScopedScreens> scopedScreens_;
  TFrmPrincipal form_{{(dir_ / "entrada.txt").string(), "30"}};
  TFrmConsultaNotaCompra window_{form_.Run, form_.Engine, form_.SettingsScreen, form_.Choices,
                                 [this] { form_.Screen.Configura(); }};
  ScriptedAuthority* authority_ = nullptr;
};

}  // namespace velnor::test
