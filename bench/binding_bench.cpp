/*
 * Times loading one sample note through two generations of XML binding and reading its fields. Two
 * benchmarks time a bare load with one binding each. The other two load the note inside the timed
 * loop and then read from it, so their figures include the load as well as the reads. The values
 * read are joined into one text that is handed to DoNotOptimize, which keeps the compiler from
 * dropping the reads.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "binding/procNFe_v200.h"
#include "binding/procNFe_v310.h"

namespace {

const std::string kSample = std::string(VELNOR_SAMPLES_DIR) + "/2017protocoled.xml";

void BM_LoadNfeProcV310(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velnor::procNFe_v310::LoadNfeProcV310(kSample));
}
BENCHMARK(BM_LoadNfeProcV310);

void BM_LoadNfeProcV200(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velnor::procNFe_v200::LoadNfeProcV200(kSample));
}
BENCHMARK(BM_LoadNfeProcV200);

// Both loads and every read the e-mail body makes.
void BM_EmailReads(benchmark::State& state) {
  for (auto _ : state) {
    auto v310 = velnor::procNFe_v310::LoadNfeProcV310(kSample);
    // The same file is loaded a second time through the older binding, so one pass pays for two
    // loads.
    auto v200 = velnor::procNFe_v200::LoadNfeProcV200(kSample);
    auto infNFe = v310->Get_NFe()->Get_InfNFe();
    auto infNFe200 = v200->Get_NFe()->Get_InfNFe();
    auto ide = infNFe->Get_Ide();
    auto emit = infNFe->Get_Emit();
    auto address = emit->Get_EnderEmit();
    auto dest = infNFe->Get_Dest();
    auto destAddress = dest->Get_EnderDest();
    std::string text;
    // A tag without a value adds an empty text instead of failing.
    for (const char* tag : {"nNF", "natOp", "dhEmi"}) text += ide->ChildValue(tag).value_or("");
    text += infNFe200->Get_Ide()->ChildValue("dhEmi").value_or("");
    for (const char* tag : {"xNome", "CNPJ"}) text += emit->ChildValue(tag).value_or("");
    text += infNFe200->Get_Emit()->Get_EnderEmit()->ChildValue("xLgr").value_or("");
    for (const char* tag : {"xMun", "UF", "CEP"}) text += address->ChildValue(tag).value_or("");
    // A recipient is identified by CNPJ or by CPF, so a tag is looked for before its value is
    // read.
    for (const char* tag : {"xNome", "CNPJ", "CPF"})
      if (dest->FindNode(tag)) text += dest->ChildValue(tag).value_or("");
    // The presence test goes through the 2.00 binding and the value is read through the 3.10 one.
    // This agrees because both were loaded from the same file.
    if (infNFe200->Get_Dest()->FindNode("email")) text += dest->ChildValue("email").value_or("");
    for (const char* tag : {"xLgr", "xMun", "UF", "CEP"})
      if (destAddress->FindNode(tag)) text += destAddress->ChildValue(tag).value_or("");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_EmailReads);

// A load and the reads of the item taxes, totals, transport and billing.
void BM_ClosingGroupReads(benchmark::State& state) {
  for (auto _ : state) {
    // The loaded document is not kept in a variable; the reads below go through infNFe alone.
    auto infNFe = velnor::procNFe_v310::LoadNfeProcV310(kSample)->Get_NFe()->Get_InfNFe();
    // Index 0 is the first item, so the sample must hold at least one item, here with the ICMS00
    // group, and below at least one volume.
    auto imposto = infNFe->Get_Det()->Get_Item(0)->Get_Imposto();
    auto icms = imposto->GetICMS()->GetICMS00();
    auto totals = infNFe->Get_Total()->GetICMSTot();
    auto volume = infNFe->Get_Transp()->GetVol()->GetItem(0);
    auto cobr = infNFe->Get_Cobr();
    std::string text = icms->GetCST() + icms->GetVBC() + icms->GetVICMS() + imposto->GetIPI()->GetCEnq() +
                       imposto->GetPIS()->GetPISAliq()->GetVPIS() +
                       imposto->GetCOFINS()->GetCOFINSAliq()->GetVCOFINS() +
                       totals->GetVBC() + totals->GetVICMS() + totals->GetVProd() + totals->GetVNF() +
                       volume->GetQVol() + volume->GetPesoB() + cobr->GetFat()->GetVLiq() + cobr->GetDup()->GetVDup();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ClosingGroupReads);

}  // namespace
