#pragma once

// The main form's printing and e-mail over the parts of a run: the DANFE of a
// stored note with the editable layouts or the DANFE components, the
// correction letter, the e-mails of both, and what the last print recorded.

#include <memory>
#include <string>
#include <string_view>

#include "shell/printing_session.h"

namespace velnor {

struct MainFormReports;
struct StoredDocument;

class MainFormPrinter {
 public:
  explicit MainFormPrinter(const PrintParts& parts);
  ~MainFormPrinter();
  MainFormPrinter(const MainFormPrinter&) = delete;
  MainFormPrinter& operator=(const MainFormPrinter&) = delete;

  // Prints, previews or files as PDF the stored authorised note `fileName`
  // (model "55"; any other code prints a DANFCe) as the note's `choices` say
  // (mImprimir, mTpImpressao, mModeloDanfeNFCe, the NFC-e's CSC); a print
  // operation's note is always printed, in mode "1" when none is given.
  // `filed`, when not empty, is the file's content, which the caller has just
  // written there: it is printed without reading the file back. `filedPlain`,
  // when not empty, is its plain form (xml::PlainXml), which the print then
  // takes in place of writing it again.
  void PrintDanfe(const std::string& fileName, std::string_view modelo, NoteChoices& choices,
                  const std::string& filed = {}, const std::string& filedPlain = {});
  // Mails a note: `operation` 1, 2 or 3 chooses the recipients and the protocol
  // line; the stored document is `xmlAttachment`. `filed`, when not empty, is
  // its content, written or read there as a stored document is: the mail's
  // text and attachment are made of it.
  void EmailDocument(const std::string& xmlAttachment, const std::string& pdfAttachment, int operation,
                     const std::string& filed = {});
  // Mails the correction letter of the current tbCCe row, its filed document
  // `letter` attached (a letter not read fails the mail with why).
  void EmailCorrectionLetter(const StoredDocument& letter, const std::string& pdfAttachment);
  // Prints the correction-letter event `letter` (its document, read as a
  // stored document is; empty when it was not found) as `choices` say
  // (mTpImpressao, mEnviaEmail), then mails it.
  void PrintCorrectionLetter(const std::string& letter, const NoteChoices& choices);
  // The DANFE components and the editable reports, made on first use.
  MainFormReports& Reports();

  // The parts of the run it prints for.
  RunContext& Run;
  NfeEngine& Engine;
  StagingTables& Tables;

  // Recorded by the staging refill of the last printed note.
  std::string mNumProtocolo;
  std::string mDataAutorizacao;
  std::string mTpAmb;        // "1" homologation, "2" production
  std::string mNumeroNota;   // 9 digits
  int mTotItens = 0;

 private:
  std::unique_ptr<MainFormReports> reports_;
};

}  // namespace velnor
