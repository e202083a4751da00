// The note made again under other circumstances: what then differs is what the
// run filled in.

#include "operations/filled_in_fields.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "fiscal/time/time_zones.h"
#include "operations/assembly/gerar_nfe.h"
#include "platform/base/format_settings.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// The offset written instead of the zone's: sign, hours and minutes all other
// than any zone's of the country and than the one configured.
std::string AnotherOffset(const TTimeZoneConf& configured) {
  return configured.TimeZoneStr() == "+13:59" ? "+12:58" : "+13:59";
}

// Another version, of another shape: the whole of a text that holds the
// version is the program's (FilledInFields compares by parts only a text whose
// parts made again are as many).
std::string AnotherVersion(const std::string& version) { return version + ".0"; }

// A staged date or time of day, as the reading writes them, with each of its
// parts other.
std::string AnotherStagedValue(const std::string& text) {
  TDateTime value = 0;
  if (text.find(':') != std::string::npos && TryStrToTime(text, value))
    return FormatDateTime("hh:nn:ss", TimeOf(AnotherMoment(value)));
  if (TryStrToDate(text, value)) return FormatDateTime(FormatSettings().ShortDateFormat, DateOf(AnotherMoment(value)));
  return text + "0";
}

// The staged fields of the note that the reading filled in, changed for the
// scope: the current `Notas` row, and the note's rows of the other tables in
// their order of addition.
class StagedFieldsChanged {
 public:
  StagedFieldsChanged(StagingTables& tables, int sequence) {
    for (MemTable* table : tables.AllTables()) {
      if (!table->Active() || table->IsEmpty() || table->FieldIndex(kFilledInField) < 0) continue;
      if (table == &tables.TbNotas) {
        Change(*table, -1);
        continue;
      }
      // The order of addition keeps the rows where they are while the note is
      // made again; a table the reading filled nothing in keeps its order.
      if (!AnyFilledIn(*table, sequence)) continue;
      table->SetIndexFieldNames("");
      for (const std::ptrdiff_t position :
           table->PositionsWhere(table->FieldIndex(kNoteSequenceField), sequence)) {
        table->MoveTo(position);
        Change(*table, position);
      }
    }
  }
  ~StagedFieldsChanged() {
    for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) {
      try {
        if (it->position >= 0) {
          it->table->SetIndexFieldNames("");
          it->table->MoveTo(it->position);
        }
        it->table->Edit();
        it->table->FieldByName(it->field).SetAsString(it->text);
        it->table->Post();
      } catch (const std::exception&) {
        // The row stays as changed; its note has been made already.
      }
    }
  }
  StagedFieldsChanged(const StagedFieldsChanged&) = delete;
  StagedFieldsChanged& operator=(const StagedFieldsChanged&) = delete;

 private:
  struct Changed {
    MemTable* table;
    std::ptrdiff_t position;  // in the order of addition; -1: the current row
    std::string field, text;
  };

  static bool AnyFilledIn(MemTable& table, int sequence) {
    for (const std::ptrdiff_t position : table.PositionsWhere(table.FieldIndex(kNoteSequenceField), sequence)) {
      table.MoveTo(position);
      if (!FieldsFilledIn(table).empty()) return true;
    }
    return false;
  }

  void Change(MemTable& table, std::ptrdiff_t position) {
    const std::vector<std::string> fields = FieldsFilledIn(table);
    if (fields.empty()) return;
    table.Edit();
    for (const std::string& field : fields) {
      TableField staged = table.FieldByName(field);
      changed_.push_back({&table, position, field, staged.AsString()});
      staged.SetAsString(AnotherStagedValue(changed_.back().text));
    }
    table.Post();
  }

  std::vector<Changed> changed_;
};

// Another time zone for the scope, in the engine's settings, which the writer
// is given.
class ZoneChanged {
 public:
  explicit ZoneChanged(TTimeZoneConf& configured) : configured_(configured) {
    configuredBefore_.Assign(configured);
    const std::string offset = AnotherOffset(configured);
    configured.SetModoDeteccao(tzManual);
    configured.SetTimeZoneStr(offset);
  }
  ~ZoneChanged() { configured_.Assign(configuredBefore_); }
  ZoneChanged(const ZoneChanged&) = delete;
  ZoneChanged& operator=(const ZoneChanged&) = delete;

 private:
  TTimeZoneConf& configured_;
  TTimeZoneConf configuredBefore_;
};

// The note written again at another moment by another version, and taken out
// of the collection.
std::string MadeAgain(const RunContext& run, StagingTables& tables, NfeEngine& engine, const NoteChoices& choices) {
  TNotasFiscais& notes = engine.KespNFe1.NotasFiscais();
  const int index = notes.Count();
  const int sequence = tables.TbNotas.FieldByName(kNoteSequenceField).AsInteger();
  const StagedFieldsChanged staged(tables, sequence);
  const NoteCircumstances another{AnotherMoment(Now()), AnotherVersion(run.mVersaoVelnor)};
  const ZoneChanged zone(engine.KespNFe1.Configuracoes().WebServices().TimeZoneConf());
  try {
    GerarNfe(run, tables, engine, choices, another);
    std::string xml = notes.Items(index).GerarXML();
    notes.Delete(index);
    return xml;
  } catch (...) {
    if (notes.Count() > index) notes.Delete(index);
    throw;
  }
}

}  // namespace

TDateTime AnotherMoment(TDateTime moment) {
  const CivilDateTime c = DecodeDateTime(moment);
  return EncodeDate(c.year + 1, c.month % 12 + 1, c.day % 28 + 1) +
         EncodeTime((c.hour + 1) % 24, (c.minute + 1) % 60, (c.second + 1) % 60);
}

FilledInFields FilledInFieldsOfNote(const RunContext& run, StagingTables& tables, NfeEngine& engine,
                                    const NoteChoices& choices, std::string_view made) {
  try {
    return FilledInFields::Between(made, MadeAgain(run, tables, engine, choices));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace velnor
