// Staging a send file of 1 000 notes with 10 items each.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/send_file_generator.h"
#include "platform/base/format_settings.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/record_readers.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace {

// The static keeps one file of 10 000 items for the whole process, so both benchmarks stage the
// same input; it is deleted when the static is destroyed.
const std::string& SendFilePath() {
  static const velnor::bench::GeneratedSendFile file("staging", 1000, 10);
  return file.path();
}

// The reader is given a pointer, so `readers` has to outlive this call. A null pointer stands for
// the program's own readers.
void Stage(benchmark::State& state, const velnor::TxtRecordReaders* readers) {
  velnor::StagingTables tables;
  velnor::TxtReader txt(tables);
  txt.SetTxtRecordReaders(readers);
  for (auto _ : state) {
    txt.StageSendFile(SendFilePath());
    benchmark::DoNotOptimize(tables.TbItensNota.RecordCount());
  }
}

// The program's readers as they are.
void BM_StageSendFile(benchmark::State& state) { Stage(state, nullptr); }
BENCHMARK(BM_StageSendFile)->Unit(benchmark::kMillisecond);

// Readers that each cut, clean and store ten fields, about what the record readers
// do per line.
void BM_StageSendFileStoringFields(benchmark::State& state) {
  using namespace velnor;
  // Into the table's first ten text fields.
  const auto store = [](MemTable& table, std::string_view line) {
    table.Edit();
    int stored = 0;
    // `f` walks over all the table's fields while `stored` counts the text ones written, so fields
    // of other types are passed over. Only the tenth text field ends the loop: the table must have
    // at least ten.
    for (int f = 0; stored < 10; ++f) {
      if (table.FieldDefs()[static_cast<std::size_t>(f)].type != FieldType::String) continue;
      // `stored` also chooses the piece of the line: 15 characters from position 3, then 18, 33
      // and so on to 138.
      const std::string text = TxtReader::RemoveAccentsAndExtraBlanks(
          TrimRightBlanks(LineField(line, 3 + 15 * stored, 15)));
      table.Field(f).SetAsString(MaskedNumber("###########0.00", MoneyAmount(text)));
      ++stored;
    }
    table.Post();
  };
  TxtRecordReaders readers;
  readers.issuer = [&](TxtReader& form, std::string_view line) { store(form.Tables.TbNotas, line); };
  // Header, recipient and totals lines write the same first ten text fields of TbNotas as the
  // issuer line, so what counts is the work per line, not the values left.
  readers.noteHeader = readers.issuer;
  readers.recipient = readers.issuer;
  readers.totals = readers.issuer;
  readers.product = [&](TxtReader& form, int, std::string_view line) {
    store(form.Tables.TbItensNota, line);
  };
  readers.totalTax = readers.product;
  // Keyed by what follows "06" in the record: the generated items have "06000" as their one such
  // line besides "06TRIB".
  readers.icms = {{"000", readers.product}};
  readers.pis = readers.product;
  readers.cofins = readers.product;
  Stage(state, &readers);
}
BENCHMARK(BM_StageSendFileStoringFields)->Unit(benchmark::kMillisecond);

}  // namespace
