#pragma once

// Stages a send input as the send does (clock fixed at 15/03/2024 10:30:00),
// assembles every staged note and writes it with the NF-e writer.

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nfe/writer/nfe_w.h"
#include "operations/assembly/gerar_nfe.h"
#include "platform/base/format_settings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shell/frm_principal.h"
#include "shell/txt/staging_tables.h"
#include "tests/shell/send_file_fixture.h"
#include "tests/shell/staging_test_helpers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::test {

class AssemblyTest : public ::testing::Test {
 public:
  using Values = std::vector<std::pair<std::string, std::string>>;

 protected:
  AssemblyTest() {
    form_.mVersao = "2";
    form_.mVersaoVelnor = "1.0.0";
  }

  // Stages the lines (CR LF after each).
  void Stage(const std::vector<std::string>& lines) { StageLines(form_, dir_, lines); }
  void StageFile(const std::filesystem::path& file) {
    form_.Arquivo = file.string();
    form_.StageSendFile();
  }

  // Assembles the current `Notas` row into the form's collection.
  void GerarNfe(std::string_view numeroNota) { velnor::GerarNfe(form_.Run, form_.Tables, form_.Engine, numeroNota); }
  // Assembles every staged note, in staging order; the models stay in the
  // form's collection.
  void AssembleAll() {
    MemTable& notas = form_.TbNotas;
    notas.First();
    for (int row = 0; !notas.Eof(); ++row) {
      GerarNfe(notas.FieldByName("NumeroNota").AsString());
      // GerarNfe moves no cursor of `Notas`; walk it by position.
      notas.First();
      for (int skip = 0; skip <= row && !notas.Eof(); ++skip) notas.Next();
    }
  }
  // Assembles the first staged note alone.
  TNFe& AssembleFirst() {
    form_.TbNotas.First();
    GerarNfe("");
    return Note(NoteCount() - 1);
  }
  // The form's note collection, as the tests see it.
  TNFe& Note(int index) { return form_.KespNFe1.NotasFiscais().Items(index).NFe(); }
  int NoteCount() { return form_.KespNFe1.NotasFiscais().Count(); }
  void ClearNotes() { form_.KespNFe1.NotasFiscais().Clear(); }
  TpcnModeloDF CollectionModel() const { return form_.KespNFe1.Configuracoes().Geral().ModeloDF(); }

  // The note's XML in the layout version, with the signature values a signer
  // would add so that the document is whole for the schema.
  static std::string WriteXml(TNFe& nfe, double versao) {
    nfe.infNFe.SetVersao(versao);
    nfe.signature.DigestValue = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    nfe.signature.SignatureValue = "AAAA";
    nfe.signature.X509Certificate = "AAAA";
    TNFeW writer(nfe);
    writer.GerarXml();
    return writer.Gerador.ArquivoFormatoXML;
  }

  // One note of `items` products (codes P1, P2, ...), staged from its lines.
  void StageNote(int items = 1) {
    std::vector<std::string> lines{IssuerLine(), NoteLine()};
    for (int i = 1; i <= items; ++i) lines.push_back(ProductLine("P" + std::to_string(i)));
    lines.push_back("99");
    Stage(lines);
  }

  // Writes `values` (field, text) into row `row` (from 0, in the order of
  // addition) of the table.
  static void Set(MemTable& table, int row, const Values& values) {
    table.SetIndexFieldNames("");
    table.First();
    for (int i = 0; i < row; ++i) table.Next();
    table.Edit();
    for (const auto& [field, value] : values) table.FieldByName(field).SetAsString(value);
    table.Post();
  }
  void SetNote(const Values& values) { Set(form_.TbNotas, 0, values); }
  void SetItem(int row, const Values& values) { Set(form_.TbItensNota, row, values); }
  // A new row of `table` linked to note `sequence` (from 1).
  static void AddRow(MemTable& table, int sequence, const Values& values) {
    if (!table.Active()) table.Open();
    table.Append();
    table.FieldByName(kNoteSequenceField).SetAsInteger(sequence);
    for (const auto& [field, value] : values) table.FieldByName(field).SetAsString(value);
    table.Post();
  }

  const ScopedClock clock_{EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0)};
  TempDir dir_;
  TFrmPrincipal form_{{"envio.txt", "1"}};
};

}  // namespace velnor::test
