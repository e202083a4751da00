// The reading driver of the send input: the file-level loop and the reader of one
// note, which walks the note's records in their fixed order and hands each line to
// its reader (record_readers.h).

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/text/windows1252.h"
#include "shell/txt/txt_reader.h"
#include "shell/txt/record_readers.h"

namespace velnor {
namespace {

// Positions 1-2 (fewer on a shorter line).
std::string RecordType(std::string_view line) { return std::string(line.substr(0, 2)); }

// `length` bytes from `position` (from 1), clipped to the line.
std::string_view Bytes(std::string_view line, std::size_t position, std::size_t length) {
  if (position > line.size()) return {};
  return line.substr(position - 1, length);
}

std::string Quoted(std::string_view ansi) { return "\"" + text::AnsiToUtf8(ansi) + "\""; }

void ReadWith(const TxtRecordReaders::LineReader& read, TxtReader& form, std::string_view line) {
  if (read) read(form, line);
}
void ReadWith(const TxtRecordReaders::NumberedReader& read, TxtReader& form, int number,
         std::string_view line) {
  if (read) read(form, number, line);
}
void ReadWith(const TxtRecordReaders::CountedReader& read, TxtReader& form, int item, int count,
         std::string_view line) {
  if (read) read(form, item, count, line);
}

constexpr int kMaxInstallments = 20;

// Makes the note's `Notas` row current; false when there is none.
bool GoToNote(MemTable& notas, int noteSequence) {
  if (noteSequence <= 0 || !notas.Active()) return false;
  const TableField sequence = notas.FieldByName(kNoteSequenceField);
  if (!notas.IsEmpty() && !sequence.IsNull() && sequence.AsInteger() == noteSequence) return true;
  return notas.Locate(kNoteSequenceField, {std::int32_t{noteSequence}});
}

}  // namespace

void TxtReader::SetTxtRecordReaders(const TxtRecordReaders* readers) { readers_ = readers; }

const TxtRecordReaders& TxtReader::Readers() const {
  return readers_ ? *readers_ : ProgramTxtRecordReaders();
}

void TxtReader::StageSendFile(const std::string& file) {
  Tables.PrepareSendTables();
  OpenSendFile(file);
  ReadSendFileNotes();
}

void TxtReader::OpenSendFile(const std::string& file) {
  f.Open(file);
  currentLine_ = f.ReadLine();
}

void TxtReader::OpenSendText(std::string text) {
  f.OpenBytes(std::move(text));
  currentLine_ = f.ReadLine();
}

void TxtReader::NextLine() {
  currentLine_ = f.ReadLine();
  mRegistro = RecordType(currentLine_);
}

void TxtReader::ReadSendFileNotes() {
  issuerAwaitingHeader_ = false;
  blankLineBeforeUnreadRecords_ = 0;
  for (;;) {
    mRegistro = RecordType(currentLine_);
    if (mRegistro.empty()) {
      NoteRecordsAfterBlankLine();
      break;
    }
    if (mRegistro == "99") break;
    if (mRegistro == "01") {
      EndIssuerWithoutHeader();
      ExtrairEmitente(currentLine_);
      currentLine_ = f.ReadLine();
    } else if (mRegistro == "02") {
      currentLine_ = PreencheNFE(std::move(currentLine_));
    } else {
      SkipFileLevelLine();
      currentLine_ = f.ReadLine();
    }
  }
  EndIssuerWithoutHeader();
}

// An empty line ends the input; records after it are not read, and the run is
// to say so. Lines of blanks and control characters alone, and a "99" first
// after them, lose nothing.
void TxtReader::NoteRecordsAfterBlankLine() {
  const int blankLine = f.LineNumber();
  while (!f.Eof()) {
    const std::string line = f.ReadLine();
    if (std::ranges::all_of(line, [](char c) { return static_cast<unsigned char>(c) <= ' '; })) continue;
    if (RecordType(line) != "99") blankLineBeforeUnreadRecords_ = blankLine;
    return;
  }
}

// A line between notes: skipped. A note's record among them is a record the note
// before it lost (cut short by an out-of-place line, or standing outside any note's
// order), so that note is not sent.
void TxtReader::SkipFileLevelLine() {
  if (Tables.CurrentNoteSequence() == 0 || !IsNoteRecordType(mRegistro)) return;
  MarkNoteFaulty(Tables.CurrentNoteSequence(),
                 "Registro " + Quoted(mRegistro) + " fora de ordem na linha " +
                     std::to_string(f.LineNumber()) + "; o restante da nota foi ignorado");
}

// An "01" row whose "02" never came holds no note.
void TxtReader::EndIssuerWithoutHeader() {
  if (!issuerAwaitingHeader_) return;
  issuerAwaitingHeader_ = false;
  MarkNoteFaulty(Tables.CurrentNoteSequence(), "Registro \"01\" da linha " +
                                            std::to_string(issuerLineNumber_) +
                                            " sem o registro \"02\" da nota");
}

void TxtReader::ExtrairEmitente(std::string_view line) {
  const TxtRecordReaders& r = Readers();
  Tables.TbNotas.Open();
  Tables.TbNotas.Append();
  ReadWith(r.issuer, *this, line);
  if (Tables.TbNotas.GetState() == MemTable::State::Insert) Tables.TbNotas.Post();
  issuerAwaitingHeader_ = true;
  issuerLineNumber_ = f.LineNumber();
}

std::string TxtReader::PreencheNFE(std::string line) {
  const TxtRecordReaders& r = Readers();
  currentLine_ = std::move(line);
  mRegistro = RecordType(currentLine_);

  // A "02" without its own "01" gets a row of its own, so that it cannot write over
  // the note before it; it is not sent.
  if (!issuerAwaitingHeader_) {
    Tables.TbNotas.Open();
    Tables.TbNotas.Append();
    Tables.TbNotas.Post();
    MarkNoteFaulty(Tables.CurrentNoteSequence(), "Registro \"02\" da linha " +
                                              std::to_string(f.LineNumber()) +
                                              " sem o registro \"01\" do emitente");
  }
  issuerAwaitingHeader_ = false;

  const auto optional = [&](std::string_view record, const TxtRecordReaders::LineReader& read) {
    if (mRegistro != record) return;
    ReadWith(read, *this, currentLine_);
    NextLine();
  };
  const auto repeated = [&](std::string_view record, const TxtRecordReaders::LineReader& read) {
    while (mRegistro == record) {
      ReadWith(read, *this, currentLine_);
      NextLine();
    }
  };

  ReadWith(r.noteEmission, *this, currentLine_);
  ReadWith(r.noteHeader, *this, currentLine_);
  NextLine();
  repeated("22", r.referencedCoupon);
  repeated("23", r.referencedKeys);
  repeated("26", r.producerNote);
  repeated("30", r.paperNote);
  optional("03", r.recipient);
  optional("25", r.delivery);

  bool itemsWhole = true;
  if (mRegistro == "04") {
    mNumProdutos = 0;
    while (itemsWhole && mRegistro == "04") itemsWhole = ReadItem();
  }

  if (itemsWhole) {
    repeated("31", r.payment);
    optional("08", r.totals);
    optional("09", r.carrier);
    optional("18", r.freightRetention);
    optional("19", r.transportVehicle);
    repeated("20", r.volumes);
    for (int n = 1; n <= kMaxInstallments && mRegistro == "17"; ++n) {
      ReadWith(r.installment, *this, n, currentLine_);
      NextLine();
    }
    while (mRegistro == "10") {
      const bool observation = currentLine_.starts_with("10CONT10");
      ReadWith(observation ? r.taxpayerObservation : r.additionalInfo, *this, currentLine_);
      NextLine();
    }
    optional("24", r.exportBoarding);
    optional("33", r.technician);
  }

  if (GoToNote(Tables.TbNotas, Tables.CurrentNoteSequence())) Choices.KeepIn(Tables.TbNotas);
  return currentLine_;
}

// One item, from its "04" line; false when an ICMS sub-code that no reader knows
// ended the note's item list.
bool TxtReader::ReadItem() {
  const TxtRecordReaders& r = Readers();
  const int item = ++mNumProdutos;

  const auto optional = [&](std::string_view record, const TxtRecordReaders::NumberedReader& read) {
    if (mRegistro != record) return;
    ReadWith(read, *this, item, currentLine_);
    NextLine();
  };
  const auto counted = [&](std::string_view record, const TxtRecordReaders::CountedReader& read) {
    for (int count = 1; mRegistro == record; ++count) {
      ReadWith(read, *this, item, count, currentLine_);
      NextLine();
    }
  };
  const auto is06 = [&](std::size_t position, std::string_view tag) {
    return mRegistro == "06" && Bytes(currentLine_, position, tag.size()) == tag;
  };

  Tables.TbItensNota.Open();
  Tables.TbItensNota.Append();
  Tables.TbItensNota.FieldByName("NumItem").SetAsInteger(item);
  Tables.TbItensNota.FieldByName("Nota").SetAsString(mNumeroNota);
  ReadWith(r.product, *this, item, currentLine_);
  if (Tables.TbItensNota.GetState() == MemTable::State::Insert) Tables.TbItensNota.Post();
  NextLine();

  optional("27", r.importDeclaration);
  counted("28", r.importAddition);
  optional("21", r.vehicle);
  optional("29", r.fuel);
  counted("05", r.medicine);
  while (mRegistro == "32") {
    ReadWith(r.batch, *this, item, currentLine_);
    NextLine();
  }
  if (is06(3, "TRIB")) {
    ReadWith(r.totalTax, *this, item, currentLine_);
    NextLine();
  }
  if (mRegistro == "06") {
    const bool simples = Bytes(currentLine_, 3, 5) == "CSOSN";
    mRegistro = std::string(Bytes(currentLine_, 3, simples ? 8 : 3));
    const TxtRecordReaders::CodeRoute* route = TxtRecordReaders::Find(r.icms, mRegistro);
    if (!route) {
      MarkNoteFaulty(Tables.CurrentNoteSequence(),
                     "Código de ICMS " + Quoted(mRegistro) + " não reconhecido na linha " +
                         std::to_string(f.LineNumber()) + "; o restante da nota foi ignorado");
      return false;
    }
    ReadWith(route->read, *this, item, currentLine_);
    NextLine();
  }
  if (is06(3, "IPI")) {
    ReadWith(is06(3, "IPINT") ? r.ipiNotTaxed : r.ipi, *this, item, currentLine_);
    NextLine();
  }
  if (is06(1, "06II")) {
    ReadWith(r.importTax, *this, item, currentLine_);
    NextLine();
  }
  if (is06(3, "ICMSUFDEST")) {
    ReadWith(r.icmsUfDest, *this, item, currentLine_);
    NextLine();
  }
  ReadContributionLines("11", true, item);
  ReadContributionLines("12", false, item);
  optional("07", r.productText);
  return true;
}

// The item's PIS ("11") or COFINS ("12") line, by its CST, and a second line of the
// same tax right after it: consumed always, read only when its CST is "05", whose
// values then replace the first line's.
void TxtReader::ReadContributionLines(std::string_view record, bool pis, int item) {
  const TxtRecordReaders& r = Readers();
  const TxtRecordReaders::NumberedReader& read = pis ? r.pis : r.cofins;
  if (mRegistro != record) return;
  mRegistro = std::string(Bytes(currentLine_, 3, 2));
  ReadWith(read, *this, item, currentLine_);
  NextLine();
  if (mRegistro != record) return;
  if (Bytes(currentLine_, 3, 2) == "05") ReadWith(read, *this, item, currentLine_);
  NextLine();
}

void TxtReader::MarkNoteFaulty(int noteSequence, std::string_view reason) {
  if (!GoToNote(Tables.TbNotas, noteSequence)) return;
  TableField fault = Tables.TbNotas.FieldByName(kNoteFaultField);
  if (!fault.IsNull()) return;
  Tables.TbNotas.Edit();
  fault.SetAsString(reason);
  Tables.TbNotas.Post();
}

}  // namespace velnor
