/*
 * Times three file-related jobs of the document component: saving a note, finding a schema file
 * and working out a storage path. They work on real folders under the system's temporary folder,
 * so the figures depend on its disk. Each benchmark prepares its folder before the timed loop and
 * removes it afterwards.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "transport/component/kesp_dfe.h"
#include "transport/settings/configuracoes_nfe.h"

namespace {

std::string TempFolder(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / name;
  // A folder left by an interrupted run is no error here; it is used again.
  std::filesystem::create_directories(folder);
  // The closing slash lets callers append a file name directly.
  return folder.string() + "/";
}

// A signed note's size: some 12 kB.
const std::string kNote = "<NFe>" + std::string(12000, 'x') + "</NFe>";

void BM_GravarSignedNote(benchmark::State& state) {
  velnor::TKespDFe component;
  const std::string folder = TempFolder("velnor_bench_gravar");
  // The name is the same in every pass, so from the second one on the file already exists.
  for (auto _ : state) benchmark::DoNotOptimize(component.Gravar("nota-nfe.xml", kNote, folder));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GravarSignedNote);

void BM_FindSchemaFileCached(benchmark::State& state) {
  velnor::TKespDFe component;
  const std::string folder = TempFolder("velnor_bench_schemas");
  // Each stream is a temporary, so its file is written and closed before the next one is opened.
  for (const char* name : {"nfe_v3.10.xsd", "nfe_v4.00.xsd", "enviNFe_v4.00.xsd", "consStatServ_v4.00.xsd"})
    std::ofstream(folder + name) << "<xs:schema/>";
  component.Configuracoes().Arquivos().SetPathSchemas(folder);
  for (auto _ : state) {
    // 3.5 lies between the two nfe files, 3.10 and 4.00, so no name matches it exactly. It is set
    // again in every pass in case the call changes it.
    double versao = 3.5;
    std::string arquivo;
    component.FindSchemaFile("nfe", versao, arquivo);
    benchmark::DoNotOptimize(arquivo);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FindSchemaFileCached);

void BM_GetPathMonthAndLiteral(benchmark::State& state) {
  velnor::TKespDFe component;
  velnor::TArquivosConf& arquivos = component.Configuracoes().Arquivos();
  arquivos.SetPathSalvar(TempFolder("velnor_bench_paths"));
  arquivos.SetSepararPorMes(true);
  arquivos.SetAdicionarLiteral(true);
  for (auto _ : state) benchmark::DoNotOptimize(arquivos.GetPath("", "NFe"));
  std::filesystem::remove_all(arquivos.PathSalvar());
}
BENCHMARK(BM_GetPathMonthAndLiteral);

}  // namespace
