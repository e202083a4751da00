// Codes 21 and 22: the addresses of a postal code, or of a city, street and
// state, from the postal-code service, as blocks of ten labelled lines.

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "fiscal/lookups/kesp_cep.h"
#include "operations/configura_kesp.h"
#include "operations/operation_input.h"
#include "operations/postal_code_queries.h"
#include "platform/text/string_basics.h"
#include "shell/note_choices.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/input_records.h"

namespace velnor {
namespace {

constexpr std::string_view kNothingFound = "Nenhum Endereço Encontrado";

// Ten lines, whatever the service's texts hold.
std::string AddressBlock(const TKespCEPEndereco& a) {
  return ReturnLines({"CEP: " + a.CEP, "Tipo Logradouro: " + a.Tipo_Logradouro, "Logradouro: " + a.Logradouro,
                      "Complemento: " + a.Complemento, "Bairro: " + a.Bairro, "Municipio: " + a.Municipio,
                      "IBGE Municipio: " + a.IBGE_Municipio, "UF: " + a.UF, "IBGE UF: " + a.IBGE_UF(),
                      std::string(80, '-')});
}

// The lookup: ViaCep, with the cities' IBGE codes, through the proxy
// of the environment when one is set.
void AnswerAddresses(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                     const NoteChoices& choices, std::string_view title,
                     const std::function<void(TKespCEP&, const std::vector<std::string>&)>& search) {
  const std::optional<std::vector<std::string>> lines = ReadInputLinesOrRefuse(run, title);
  if (!lines) return;
  std::string answer;
  try {
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    TKespCEP lookup;
    lookup.SetWebService(wsViaCep);
    lookup.SetPesquisarIBGE(true);
    lookup.LerConfiguracoesProxy();
    search(lookup, *lines);
    for (const TKespCEPEndereco* address : lookup.Enderecos()) answer += AddressBlock(*address);
    if (answer.empty()) answer = "Erro: " + std::string(kNothingFound);
  } catch (const std::exception& e) {
    // One line, whatever the service or its failure brought.
    answer = "Erro: " + text::Trim(SingleLine(e.what()));
  }
  AnswerAndEnd(run, answer);
}

}  // namespace

void QueryPostalCode(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                     const NoteChoices& choices) {
  AnswerAddresses(run, engine, screen, choices, "Consulta CEP ",
                  [](TKespCEP& lookup, const std::vector<std::string>& lines) {
                    std::string cep;
                    for (const std::string& line : lines)
                      if (line.starts_with(kPostalCodeRecord.type)) cep = ReadField(line, kPostalCodeRecord["Cep"]);
                    lookup.BuscarPorCEP(cep);
                  });
}

void QueryStreet(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen, const NoteChoices& choices) {
  AnswerAddresses(run, engine, screen, choices, "Consulta Logradouro ",
                  [](TKespCEP& lookup, const std::vector<std::string>& lines) {
                    // Each record holds one value, the records in the search's order.
                    std::array<std::string, kStreetRecords.size()> values;
                    for (const std::string& line : lines)
                      for (std::size_t i = 0; i < kStreetRecords.size(); ++i)
                        if (line.starts_with(kStreetRecords[i].type))
                          values[i] = ReadField(line, kStreetRecords[i].fields.front());
                    lookup.BuscarPorLogradouro(values[0], values[1], values[2], values[3], values[4]);
                  });
}

}  // namespace velnor
