#pragma once

// The TXT reader of the send: the input file and its cursor, the reading driver
// and the record readers, which copy a send file's notes into the staging tables.
// Each note's choices (records 01 and 02) are kept in its `Notas` row.

#include <string>
#include <string_view>

#include "shell/note_choices.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_input_file.h"

namespace velnor {

struct TxtRecordReaders;
struct IcmsCode;

class TxtReader {
 public:
  // Reads into `tables`.
  explicit TxtReader(StagingTables& tables) : Tables(tables) {}
  TxtReader(const TxtReader&) = delete;
  TxtReader& operator=(const TxtReader&) = delete;

  // Stages the input file `file` as the send does, without its log, return
  // file and sending: prepares the tables, opens the file and reads every note.
  void StageSendFile(const std::string& file);
  // Opens `file` on `f` and reads its first line; raises when it cannot.
  void OpenSendFile(const std::string& file);
  // The same with the file's text already read (RunContext::ReadInput).
  void OpenSendText(std::string text);
  // The reading loop, from the line OpenSendFile read: "01" lines go to
  // ExtrairEmitente, "02" lines to PreencheNFE, whose returned line is examined
  // next; other lines are skipped; "99", an empty line or the end of the file stop.
  void ReadSendFileNotes();
  // After ReadSendFileNotes: the number of the empty line that stopped the reading
  // when a record other than "99" follows it, unread; 0 when nothing was left unread.
  int BlankLineBeforeUnreadRecords() const { return blankLineBeforeUnreadRecords_; }
  // Record "01": appends the note's `Notas` row, lets the issuer reader fill it and
  // posts it. Reads no further line.
  void ExtrairEmitente(std::string_view line);
  // Record "02" and every following line of the same note, each through the reader
  // of its record; returns the first line that does not belong to the note (empty
  // at the end of the file), read from `f` but not processed. The note's choices
  // are then kept in its `Notas` row.
  std::string PreencheNFE(std::string line);

  // A note that could not be read whole: the reason goes into its `Notas` row
  // (hidden field `_Falha`, the first reason stays); such a note is not sent.
  void MarkNoteFaulty(int noteSequence, std::string_view reason);

  // Replaces the record readers (tests); null restores the program's own.
  void SetTxtRecordReaders(const TxtRecordReaders* readers);

  // Text clean-ups of the field readers.
  // The 28 accented letters "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" to their plain letters.
  static std::string RemoveAccents(std::string_view text);
  // The same letters and "°ªº€" to "oaoe", then runs of blanks shortened.
  static std::string RemoveAccentsAndExtraBlanks(std::string_view text);
  // Accents removed, "°ªº*€" dropped, runs of blanks shortened; an apostrophe
  // stays one character, which the XML writer escapes.
  static std::string CleanUpDescription(std::string_view text);

  // The tables read into.
  StagingTables& Tables;

  // Reading state shared by the driver and the record readers.
  TxtInputFile f;               // the open input file
  std::string mRegistro;        // record type (positions 1-2) or sub-code being dispatched
  int mNumProdutos = 0;         // number of the current item within the note, from 1
  std::string mNumeroNota;      // number of the note being read (record 02)
  // The choices of the note being read (records 01, 02, and the destination of
  // records 03 and 04); a choice a note does not set stays as the note before
  // it left it.
  NoteChoices Choices;

  // ---- Record readers of the send input ----------------------------------------
  // Each reads one record from its line (Windows-1252 bytes, see field_rules.h) into
  // the staging tables. Readers of an item's records get the item number. A reader
  // takes effect once listed in shell/txt/record_readers.cpp; until then the
  // driver passes its lines over.

  // Issuer and note-header records (shell/txt/issuer_records.cpp).
  // "01": writes the issuer's fields into the `Notas` row that ExtrairEmitente
  // appended (in insert mode; ExtrairEmitente posts it if the reader has not).
  void ReadIssuerRecord(std::string_view line);
  void ReadNoteEmissionRecord(std::string_view line);  // "02", first
  void ReadNoteHeaderRecord(std::string_view line);    // "02", second

  // Recipient, delivery and reference records (shell/txt/recipient_records.cpp).
  void ReadReferencedCouponRecord(std::string_view line);     // "22"
  void ReadReferencedKeysRecord(std::string_view line);       // "23"
  void ReadProducerNoteRecord(std::string_view line);         // "26"
  void ReadReferencedPaperNoteRecord(std::string_view line);  // "30"
  void ReadRecipientRecord(std::string_view line);            // "03"
  void ReadDeliveryRecord(std::string_view line);             // "25"

  // Item records (shell/txt/item_records.cpp).
  // "04": writes the product's fields into the `ItensNota` row the driver appended
  // (in insert mode, `NumItem` and `Nota` set; the driver posts it if the reader
  // has not).
  void ReadProductRecord(int item, std::string_view line);
  void ReadImportDeclarationRecord(int item, std::string_view line);        // "27"
  void ReadImportAdditionRecord(int item, int count, std::string_view line); // "28"
  void ReadVehicleRecord(int item, std::string_view line);                  // "21"
  void ReadFuelRecord(int item, std::string_view line);                     // "29"
  void ReadMedicineRecord(int item, int count, std::string_view line);      // "05"
  void ReadBatchRecord(int item, std::string_view line);                    // "32"

  // PIS and COFINS records (shell/txt/pis_cofins_records.cpp), by CST.
  void ReadPisRecord(int item, std::string_view line);     // "11", by its CST
  void ReadCofinsRecord(int item, std::string_view line);  // "12", by its CST

  // Other item tax records (shell/txt/item_tax_records.cpp).
  void ReadTotalTaxRecord(int item, std::string_view line);     // 06TRIB
  void ReadIssqnRecord(int item, std::string_view line);        // 06ISS
  void ReadIpiRecord(int item, std::string_view line);          // 06IPI
  void ReadIpiNotTaxedRecord(int item, std::string_view line);  // 06IPINT
  void ReadImportTaxRecord(int item, std::string_view line);    // 06II
  void ReadIcmsUfDestRecord(int item, std::string_view line);   // 06ICMSUFDEST

  // An item's ICMS line of one sub-code: by tax situation code
  // (shell/txt/icms_records.cpp) or of the Simples Nacional regime
  // (shell/txt/icms_sn_records.cpp).
  void ReadIcmsRecord(const IcmsCode& code, std::string_view line);

  // Totals, payments, installments and additional information
  // (shell/txt/totals_records.cpp).
  void ReadProductTextRecord(int item, std::string_view line);       // "07"
  void ReadPaymentRecord(std::string_view line);                     // "31"
  void ReadTotalsRecord(std::string_view line);                      // "08"
  void ReadInstallmentRecord(int installment, std::string_view line); // "17", n-th of the note
  void ReadAdditionalInfoRecord(std::string_view line);              // "10"
  void ReadTaxpayerObservationRecord(std::string_view line);         // "10CONT10"
  void ReadTechnicianRecord(std::string_view line);                  // "33"

  // Transport records (shell/txt/transport_records.cpp).
  void ReadCarrierRecord(std::string_view line);           // "09"
  void ReadFreightRetentionRecord(std::string_view line);  // "18"
  void ReadTransportVehicleRecord(std::string_view line);  // "19"
  void ReadVolumesRecord(std::string_view line);           // "20"
  void ReadExportBoardingRecord(std::string_view line);    // "24"

 private:
  // The reading driver's steps (reading_driver.cpp).
  const TxtRecordReaders& Readers() const;
  void NextLine();
  bool ReadItem();
  void ReadContributionLines(std::string_view record, bool pis, int item);
  void SkipFileLevelLine();
  void EndIssuerWithoutHeader();
  void NoteRecordsAfterBlankLine();

  const TxtRecordReaders* readers_ = nullptr;  // null: the program's own
  std::string currentLine_;       // the line the reading loop or the note reader examines
  bool issuerAwaitingHeader_ = false;  // an "01" row still waits for its "02"
  int issuerLineNumber_ = 0;
  int blankLineBeforeUnreadRecords_ = 0;
};

}  // namespace velnor
