/*
 * Times the text and compression steps that a web service's answer goes through: replacing text,
 * decoding entities, packing and unpacking. The benchmarks share one generated sample, built
 * before the timed loop so that its cost stays out of the figures. The throughput is counted in
 * bytes of the uncompressed text.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/compression/compression.h"
#include "platform/text/replace_text_fast.h"
#include "platform/text/xml_entities.h"

namespace {

// An answer of a web service: repeated XML with entities, about 200 KB.
std::string SampleAnswer() {
  std::string xml;
  // The size ends the loop, not the count, so the text passes 200000 bytes by less than one entry.
  for (int i = 0; xml.size() < 200000; ++i) {
    xml += "&lt;docZip NSU=&quot;" + std::to_string(i) +
           "&quot; schema=&quot;resNFe_v1.01.xsd&quot;&gt;H4sIAAAAAAAEAO1a&amp;x&lt;/docZip&gt;;";
  }
  return xml;
}

void BM_ReplaceTextFastAll(benchmark::State& state) {
  const std::string text = SampleAnswer();
  // An entry of the sample holds ten semicolons, nine closing entities and one at its end, so the
  // result grows by ten bytes for every entry.
  for (auto _ : state) benchmark::DoNotOptimize(velnor::ReplaceTextFast(text, ";", "\r\n", velnor::rfReplaceAll));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReplaceTextFastAll);

void BM_DecodeXmlEntities(benchmark::State& state) {
  const std::string text = SampleAnswer();
  for (auto _ : state) benchmark::DoNotOptimize(velnor::ConvertXmlEntities(text, true, true));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeXmlEntities);

void BM_CompressToGZip(benchmark::State& state) {
  const std::string text = SampleAnswer();
  for (auto _ : state) benchmark::DoNotOptimize(velnor::CompressToGZip(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CompressToGZip);

void BM_DecompressGZip(benchmark::State& state) {
  const std::string text = SampleAnswer();
  const std::string gz = velnor::CompressToGZip(text);
  for (auto _ : state) benchmark::DoNotOptimize(velnor::DecompressData(gz));
  // Counts the bytes that come out, not the smaller compressed input, so the rate compares
  // directly with that of compressing.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecompressGZip);

}  // namespace
