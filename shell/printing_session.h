#pragma once

// The run's printing and e-mail, through the printing library
// (shell/printing_library.h), which is loaded on the first call: runs that
// print nothing never load it.

#include <memory>
#include <string>
#include <string_view>

namespace velnor {

class RunContext;
class NfeEngine;
class StagingTables;
struct NoteChoices;
class MainFormPrinter;

// What printing reads and writes of a run: its context (folders, layouts,
// operation code, return file, log), the NF-e engine (the loaded document,
// the DANFE settings) and the staging tables the editable layouts print from.
struct PrintParts {
  RunContext& Run;
  NfeEngine& Engine;
  StagingTables& Tables;
};

class PrintingSession {
 public:
  explicit PrintingSession(PrintParts parts) : parts_(parts) {}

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
  // its content, just written there: the mail's text is read from it.
  void EmailDocument(const std::string& xmlAttachment, const std::string& pdfAttachment, int operation,
                     const std::string& filed = {});
  // Prints the correction-letter event `letter` (its stored document; empty
  // when it was not found) as `choices` say (mTpImpressao, mEnviaEmail), then
  // mails it.
  void PrintCorrectionLetter(const std::string& letter, const NoteChoices& choices);
  // The design action of a layout: a missing template file gets the built-in
  // layout of `reportName`; then the file opens in the desktop's editor.
  void DesignLayout(const std::string& file, std::string_view reportName);

 private:
  // The library's printer over the parts, made on first use.
  MainFormPrinter& Printer();

  PrintParts parts_;
  // Deleted by the library that made it.
  std::unique_ptr<MainFormPrinter, void (*)(MainFormPrinter*)> printer_{nullptr, nullptr};
};

}  // namespace velnor
