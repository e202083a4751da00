// Every field a send input may leave blank, walked: the same input made again
// under another clock, time zone and program version is the same note but for
// what the run filled in; a field the input gives differently is named. Each
// blanked field is judged by what its layout row says it becomes
// (FieldLayout::whenBlank): only a field that becomes the run's moment may
// bring the clock into the note, and such a field must. The fields are the send
// input's layout's (SendInputRecords), each line's by its record; a field of the
// layout that the readers never read fails.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fiscal/time/time_zones.h"
#include "operations/filled_in_fields.h"
#include "operations/note_difference.h"
#include "shell/note_choices.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/input_records.h"
#include "tests/operations/assembly_fixture.h"
#include "tests/operations/note_parts_changed.h"
#include "tests/support/example_send_input.h"
#include "tests/support/send_line_records.h"

namespace velnor {
namespace {

// A run's circumstances.
struct Circumstances {
  const char* what;
  TDateTime now;
  const char* offset;
  const char* version;
};

const Circumstances kFirstRun{"primeira", EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0), "-03:00", "1.0.0"};
// The run again past midnight, past the month's end and past the year's end,
// each in another zone and by another version.
const Circumstances kRunsAgain[] = {
    {"depois da meia-noite", EncodeDate(2024, 3, 16) + EncodeTime(0, 0, 5), "-04:00", "1.0.1"},
    {"depois do fim do mês", EncodeDate(2024, 4, 1) + EncodeTime(0, 0, 5), "-05:00", "1.1.0"},
    {"depois do fim do ano", EncodeDate(2025, 1, 1) + EncodeTime(0, 0, 5), "-02:00", "2.0"},
};

// One field of a line of the input, as a reading took it.
struct InputField {
  std::size_t line;
  int position, length;
  std::string name;
  WhenBlank whenBlank;
};

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  const std::string bytes = test::ReadBytes(file);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The example with detailed items, in contingency since a given moment.
std::vector<std::string> InContingency(std::vector<std::string> lines) {
  for (std::string& line : lines)
    if (line.starts_with("02")) {
      test::PutField(line, 257, "15/03/2024");
      test::PutField(line, 267, "09:15:00");
      test::PutField(line, 275, "Falha de comunicacao com a SEFAZ");
    }
  return lines;
}

// The input with every field its layout row says becomes the run's moment,
// and that the input leaves blank, given a fixed date or time of day: the run's
// clock then enters the note only through what the run fills in itself and the
// field the walk blanks.
std::vector<std::string> WithMomentsGiven(std::vector<std::string> lines) {
  for (std::string& line : lines)
    for (const InputRecord& record : test::SendRecordsOf(line))
      for (const FieldLayout& f : record.fields) {
        if (f.whenBlank != WhenBlank::Moment || line.size() < static_cast<std::size_t>(f.position)) continue;
        if (line.find_first_not_of(' ', f.position - 1) < static_cast<std::size_t>(f.position - 1 + f.length))
          continue;
        EXPECT_TRUE(f.length == 10 || f.length == 8) << f.field << ": momento de tamanho " << f.length;
        test::PutField(line, f.position, f.length == 10 ? "14/03/2024" : "09:15:00");
      }
  return lines;
}

struct WalkCase {
  const char* name;
  const char* input;  // below the source root
  bool contingency;
};

class FilledInFieldsWalk : public test::AssemblyTest, public testing::WithParamInterface<WalkCase> {
 protected:
  // Every note of the input made in the circumstances (each written, unsigned),
  // with what the run filled in of each; none when the input cannot be made.
  struct Made {
    std::vector<std::string> notes;
    std::vector<FilledInFields> filledIn;
  };
  std::optional<Made> Make(const std::vector<std::string>& lines, const Circumstances& c) {
    const ScopedClock clock(c.now);
    form_.mVersaoVelnor = c.version;
    TTimeZoneConf& zone = form_.KespNFe1.Configuracoes().WebServices().TimeZoneConf();
    zone.SetModoDeteccao(tzManual);
    zone.SetTimeZoneStr(c.offset);
    ClearNotes();
    Made made;
    try {
      Stage(lines);
      MemTable& notas = form_.TbNotas;
      for (int row = 0;; ++row) {
        notas.First();
        for (int skip = 0; skip < row && !notas.Eof(); ++skip) notas.Next();
        if (notas.Eof() || notas.RecordCount() <= row) break;
        if (!notas.FieldByName(kNoteFaultField).AsString().empty()) return std::nullopt;
        const NoteChoices choices = NoteChoices::OfNote(notas);
        velnor::GerarNfe(form_.Run, form_.Tables, form_.Engine, "", choices);
        NotaFiscal& note = form_.KespNFe1.NotasFiscais().Items(NoteCount() - 1);
        made.notes.push_back(note.GerarXML());
        made.filledIn.push_back(
            FilledInFieldsOfNote(form_.Run, form_.Tables, form_.Engine, choices, made.notes.back()));
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
    return made;
  }

  // Every field the send input's layout gives each line, once each, by the
  // records of the longest type the line starts with. A field of a line that
  // the readings never take from it is a failure.
  std::vector<InputField> FieldsOf(const std::vector<std::string>& lines) {
    std::set<std::tuple<std::string, int, int>> read;
    ObserveFieldReadings([&](std::string_view line, const FieldLayout& f) {
      read.insert({std::string(line), f.position, f.length});
    });
    {
      const ScopedClock clock(kFirstRun.now);
      Stage(lines);
    }
    ObserveFieldReadings({});
    std::vector<InputField> fields;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      for (const InputRecord& record : test::SendRecordsOf(lines[n])) {
        for (const FieldLayout& f : record.fields) {
          const bool seen = std::any_of(fields.begin(), fields.end(), [&](const InputField& other) {
            return other.line == n && other.position == f.position && other.length == f.length;
          });
          if (seen) continue;
          fields.push_back({n, f.position, f.length, std::string(f.field), f.whenBlank});
          EXPECT_TRUE(read.count({lines[n], f.position, f.length}))
              << "o campo " << f.field << " (" << record.title << ", linha " << n + 1 << ", coluna " << f.position
              << ") do leiaute nunca foi lido da linha";
        }
      }
    }
    return fields;
  }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines = LinesOf(test::SourceDir() / GetParam().input);
    return WithMomentsGiven(GetParam().contingency ? InContingency(lines) : lines);
  }
};

// The share of an input's fields the walk may pass over, in percent: fields
// past the end of their line (nothing to blank) and fields without which the
// note cannot be made (a date a lot must have, an amount of blanks ...).
constexpr int kMostSkippedPercent = 22;

// Left blank, a field is what its layout row says: made again in other
// circumstances, the note holds the same but for what the run filled in, and
// only where the row says the blank is the run's moment does the note change
// with the clock beyond what the input given whole changes. Given, then left
// blank, a field is named wherever the note then holds other than what the
// input gave, but for the run's moment.
TEST_P(FilledInFieldsWalk, EveryFieldLeftBlankIsWhatItsLayoutSays) {
  const std::vector<std::string> lines = Lines();
  const std::optional<Made> given = Make(lines, kFirstRun);
  ASSERT_TRUE(given);
  // What the run alone changes: the input given whole, made in each of the
  // other circumstances.
  std::vector<Made> givenAgain;
  for (const Circumstances& again : kRunsAgain) {
    std::optional<Made> made = Make(lines, again);
    ASSERT_TRUE(made) << again.what;
    givenAgain.push_back(std::move(*made));
  }
  const std::vector<InputField> fields = FieldsOf(lines);
  ASSERT_GT(fields.size(), 20u);
  int walked = 0, judged = 0, pastLine = 0, unmakeable = 0, momentsNotInNote = 0;
  for (const InputField& field : fields) {
    const std::size_t which = walked++ % std::size(kRunsAgain);
    const Circumstances& again = kRunsAgain[which];
    SCOPED_TRACE(field.name + " (linha " + std::to_string(field.line + 1) + ", coluna " +
                 std::to_string(field.position) + "), " + again.what);
    std::vector<std::string> blanked = lines;
    std::string& line = blanked[field.line];
    if (line.size() < static_cast<std::size_t>(field.position)) {
      ++pastLine;
      continue;
    }
    line.replace(field.position - 1, std::min<std::size_t>(field.length, line.size() - field.position + 1),
                 std::min<std::size_t>(field.length, line.size() - field.position + 1), ' ');
    const std::optional<Made> first = Make(blanked, kFirstRun);
    const std::optional<Made> second = Make(blanked, again);
    ASSERT_EQ(first.has_value(), second.has_value());
    if (!first) {
      ++unmakeable;
      continue;
    }
    ++judged;
    ASSERT_EQ(first->notes.size(), given->notes.size());
    ASSERT_EQ(second->notes.size(), given->notes.size());
    const bool moment = field.whenBlank == WhenBlank::Moment;
    bool inNote = false;
    for (std::size_t n = 0; n < given->notes.size(); ++n) {
      EXPECT_EQ(FirstChangedField(first->notes[n], second->notes[n], second->filledIn[n]), "");
      const std::string changed = moment ? "" : FirstChangedField(given->notes[n], first->notes[n]);
      EXPECT_EQ(FirstChangedField(given->notes[n], second->notes[n], second->filledIn[n]), changed);
      const test::PartsChanged byRun = test::WithZoneOffsets(
          test::PartsChangedBetween(given->notes[n], givenAgain[which].notes[n]), second->notes[n]);
      const test::PartsChanged byBlank = test::PartsChangedBetween(first->notes[n], second->notes[n]);
      const std::string beyond = test::FirstChangeBeyond(byBlank, byRun);
      if (!moment) {
        EXPECT_EQ(beyond, "") << "em branco, o campo tomou do relógio da execução o que a nota dada não toma";
        continue;
      }
      if (test::PartsChangedBetween(given->notes[n], first->notes[n]).empty() &&
          test::PartsChangedBetween(givenAgain[which].notes[n], second->notes[n]).empty())
        continue;
      inNote = true;
      EXPECT_NE(beyond, "") << "em branco, o campo devia ser o momento da execução";
    }
    if (moment && !inNote) ++momentsNotInNote;
  }
  const int skipped = pastLine + unmakeable;
  RecordProperty("campos", walked);
  RecordProperty("campos julgados", judged);
  RecordProperty("campos além do fim da linha", pastLine);
  RecordProperty("campos sem os quais a nota não se faz", unmakeable);
  RecordProperty("momentos que a nota não mostra", momentsNotInNote);
  EXPECT_GT(judged, 0);
  EXPECT_LE(skipped * 100, walked * kMostSkippedPercent)
      << skipped << " de " << walked << " campos passados sem julgamento";
}

INSTANTIATE_TEST_SUITE_P(Inputs, FilledInFieldsWalk,
                         testing::Values(WalkCase{"exemplo", "examples/envio-nfe.txt", false},
                                         WalkCase{"nfce", "tests/data/assembly/envio-nfce.txt", false},
                                         WalkCase{"detalhes", "tests/data/assembly/envio-detalhes.txt", false},
                                         WalkCase{"contingencia", "tests/data/assembly/envio-detalhes.txt", true}),
                         [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// What a run filled in, found from the note made again: the emission's time
// and the zone's offsets, the program's version, the dates the reading took
// from the clock; never a value the input gave.
class FilledInFieldsOfNoteTest : public test::AssemblyTest {};

TEST_F(FilledInFieldsOfNoteTest, TheFieldsTheRunFillsInAreFoundFromTheNoteMadeAgain) {
  std::vector<std::string> lines = InContingency(LinesOf(test::SourceDir() / "tests/data/assembly/envio-detalhes.txt"));
  for (std::string& line : lines) {
    if (line.starts_with("02")) test::PutField(line, 267, "        ");  // the contingency's time left blank
    if (line.starts_with("27")) test::PutField(line, 15, "          ");  // the declaration's date left blank
  }
  Stage(lines);
  form_.TbNotas.First();
  const NoteChoices choices = NoteChoices::OfNote(form_.TbNotas);
  velnor::GerarNfe(form_.Run, form_.Tables, form_.Engine, "", choices);
  NotaFiscal& note = form_.KespNFe1.NotasFiscais().Items(0);
  const std::string made = note.GerarXML();
  const std::string stagedBefore = form_.TbNotas.FieldByName("Hora").AsString();
  const FilledInFields filledIn = FilledInFieldsOfNote(form_.Run, form_.Tables, form_.Engine, choices, made);
  // Nothing of the run is left changed.
  EXPECT_EQ(form_.KespNFe1.NotasFiscais().Count(), 1);
  EXPECT_EQ(form_.TbNotas.FieldByName("Hora").AsString(), stagedBefore);
  EXPECT_EQ(form_.mVersaoVelnor, "1.0.0");
  EXPECT_EQ(Now(), EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0));

  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = made;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string from, to, field;
  };
  const std::vector<Case> cases{
      {"the emission's time and offset", "<dhEmi>2024-03-15T10:30:00-03:00", "<dhEmi>2024-03-15T23:01:02-04:00", ""},
      {"the emission's date", "<dhEmi>2024-03-15", "<dhEmi>2024-03-16", "ide/dhEmi"},
      {"the departure's offset", "<dhSaiEnt>2024-03-15T10:30:00-03:00", "<dhSaiEnt>2024-03-15T10:30:00-04:00", ""},
      {"the departure's time the input gave", "<dhSaiEnt>2024-03-15T10:30:00", "<dhSaiEnt>2024-03-15T11:30:00",
       "ide/dhSaiEnt"},
      {"the contingency's time", "<dhCont>2024-03-15T10:30:00-03:00", "<dhCont>2024-03-15T00:00:07-04:00", ""},
      {"the contingency's date the input gave", "<dhCont>2024-03-15", "<dhCont>2024-03-14", "ide/dhCont"},
      {"the program's version", "<verProc>Velnor 1.0.0", "<verProc>Velnor 10.2", ""},
      {"the declaration's date", "<dDI>2024-03-15", "<dDI>2025-01-01", ""},
      {"the clearance's date the input gave", "<dDesemb>", "<dDesemb>1", "det[1]/prod/DI/dDesemb"},
      {"the nature of the operation", "Venda de mercadoria", "Venda de mercadorias", "ide/natOp"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstChangedField(made, replaced(c.from, c.to), filledIn), c.field) << c.what;
  EXPECT_GE(filledIn.Count(), 5u);
}

}  // namespace
}  // namespace velnor
