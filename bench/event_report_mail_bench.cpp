// The event report as a PDF in memory, and building a mail message with a
// PDF and an XML attached.

#include <benchmark/benchmark.h>

#include <sstream>

#include "nfe/messages/env_evento.h"
#include "printing/danfe/frl_danfe_evento_rl.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/mail/kesp_mail.h"

namespace {

void BM_EventReportPdf(benchmark::State& state) {
  velnor::TKespNFeDANFeRL danfe;
  velnor::TInfEventoCollectionItem evento;
  evento.InfEvento.tpEvento = velnor::teCCe;
  evento.InfEvento.chNFe = "35260311222333000181550010000000071000000010";
  evento.InfEvento.detEvento.SetxCondUso("");
  evento.InfEvento.detEvento.xCorrecao = "Onde se lê peso 10;Leia-se peso 12";
  for (auto _ : state) {
    // A new stream for every pass, so that it holds one report and not all the earlier ones too.
    std::ostringstream pdf;
    velnor::TfrlDANFeEventoRL::SalvarPDF(danfe, evento, nullptr, pdf);
    benchmark::DoNotOptimize(pdf.str());
  }
}
BENCHMARK(BM_EventReportPdf)->Unit(benchmark::kMillisecond);

void BM_MailMessage(benchmark::State& state) {
  // Filler of a typical size; the message carries the attachments as bytes, so this need not be a
  // real PDF.
  const std::string pdf(200 * 1024, 'p');
  const std::string xml(20 * 1024, 'x');
  for (auto _ : state) {
    // A new message for every pass, so that recipients and attachments do not add up.
    velnor::TKespMail mail;
    mail.From = "emissor@empresa.com.br";
    mail.AddAddress("cliente@exemplo.com.br; financeiro@exemplo.com.br", "");
    mail.Subject = "Nota Fiscal Eletrônica nº 7";
    mail.SetBody("Prezado cliente,\nsegue a nota fiscal eletrônica.");
    // Reading leaves a stream at its end, so both are made again in every pass. Copying the 220 KB
    // into them is part of the time measured.
    std::istringstream pdfStream(pdf), xmlStream(xml);
    mail.AddAttachment(pdfStream, "nota.pdf", velnor::adAttachment);
    mail.AddAttachment(xmlStream, "nota.xml", velnor::adAttachment);
    // Builds the message from the fields and attachments set above, so it comes after them and
    // before MimeText is read.
    mail.BuildMimeMess();
    benchmark::DoNotOptimize(mail.MimeText());
  }
}
BENCHMARK(BM_MailMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
