// E-mail of a note (operations 1, 2 and 3) and of a correction letter (7 and 8).

#include <string>

#include "binding/load_document.h"
#include "binding/procNFe_v310.h"
#include "nfe/model/proc_nfe.h"
#include "operations/print_settings.h"
#include "printing/main_form/mail_bodies.h"
#include "printing/main_form/mail_sender.h"
#include "printing/main_form/main_form_printer.h"
#include "shell/config.h"
#include "shell/prompt_dialogs.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"

namespace velnor {
namespace {

// "NumLinhasMsg" lines "Mensagem<n>", read by the settings object (which caps
// a huge count instead of reading for ever).
std::vector<std::string> MessageLines() {
  TConfig config;
  config.CarregaConfig();
  return config.Email.Mensagem;
}

}  // namespace

// Gathers the facts for NoteMailBody, settles the recipients and hands the filled FormMail to
// SendFormMail. When no recipient is found, the mail is still built, and SendFormMail returns
// without sending it.
void MainFormPrinter::EmailDocument(const std::string& xmlAttachment, const std::string& pdfAttachment,
                                    int operation, const std::string& filed) {
  auto root = filed.empty() ? procNFe_v310::LoadNfeProcV310(xmlAttachment)
                            : binding::LoadBoundDocumentText<procNFe_v310::TXMLTNfeProc>(
                                  filed, xmlAttachment, "nfeProc", kNFeNamespace);
  // Either element may be missing. A null infNFe goes through to NoteMailBody, which then writes
  // empty values instead of failing.
  xml::IXMLNode nfeNode = root->FindNode("NFe");
  xml::IXMLNode infNFe = nfeNode ? nfeNode->FindNode("infNFe") : nullptr;
  NoteMailFacts facts;
  facts.messageLines = MessageLines();
  // The key is the first 44 characters of Run.Arquivo; a shorter string is taken whole, since
  // substr only raises when the start lies past the end.
  facts.key = Run.Arquivo.substr(0, 44);
  facts.protocolLine = operation == 1 || operation == 2;
  facts.protocol = mNumProtocolo;
  facts.authorizedAt = mDataAutorizacao;
  FormMail mail;
  mail.subject = PrintSetting(kKeyAssunto);
  mail.body = NoteMailBody(infNFe, facts);
  xml::IXMLNode dest = infNFe ? infNFe->FindNode("dest") : nullptr;
  const std::string documentAddress = dest ? dest->ChildValue("email").value_or("") : "";
  // Operation 3 puts the document's address to the user, unless mPedEmail is "N", when it is used
  // unasked. The other operations ask only when the document has no address.
  if (operation == 3) {
    mail.recipients = Run.mPedEmail != "N" ? TfrmEmail::AskAddress(documentAddress) : documentAddress;
  } else if (!documentAddress.empty()) {
    mail.recipients = documentAddress;
  } else if (Run.mPedEmail != "N") {
    mail.recipients = TfrmEmail::AskAddress();
  }
  mail.attachments = {xmlAttachment, pdfAttachment};
  mail.key = facts.key;
  // The entry carries the same path text as the first attachment, because ReadAttachment matches
  // the two by string; on a match it does not go on to read the working folder.
  if (!filed.empty()) mail.stored.push_back(StoredDocument{xmlAttachment, filed, ""});
  mail.log = [this](const std::string& line) { Run.GravaLog(line); };
  SendFormMail(mail);
}

void MainFormPrinter::EmailCorrectionLetter(const StoredDocument& letter, const std::string& pdfAttachment) {
  // Each call reads the current tbCCe row, so the row must not move before the last field,
  // DestEmail, has been read.
  auto field = [this](std::string_view name) { return Tables.tbCCe.FieldByName(name).AsString(); };
  CorrectionLetterFacts facts{field("EmitCNPJ"),  field("ChaveDeAcesso"), field("NroNFe"),
                              field("SerieNFe"),  field("NumeroCCe"),     field("DataEmissao"),
                              field("DestCNPJCPF")};
  FormMail mail;
  mail.subject = "Carta de Correção Eletrônica - CC-e";
  mail.body = CorrectionLetterMailBody(facts);
  const std::string address = field("DestEmail");
  mail.recipients = address.empty() ? TfrmEmail::AskAddress() : address;
  // The path is given as letter.path.string(), the very form ReadAttachment compares with, so the
  // bytes of `letter` are found.
  mail.attachments = {letter.path.string(), pdfAttachment};
  mail.stored = {letter};
  mail.key = facts.key;
  mail.log = [this](const std::string& line) { Run.GravaLog(line); };
  SendFormMail(mail);
}

}  // namespace velnor
