#include "tools/txtdump/operation_fields.h"

#include <functional>
#include <string_view>
#include <vector>

#include "platform/text/windows1252.h"
#include "shell/operation_record_fields.h"
#include "shell/txt/txt_input_file.h"

namespace velnor {
namespace {

using Json = nlohmann::ordered_json;

struct NamedReader {
  const char* name;
  std::function<Json(std::string_view)> read;
};

template <typename Result>
NamedReader Named(const char* name, Result (*read)(std::string_view)) {
  return {name, [read](std::string_view line) { return Json(read(line)); }};
}

#define VELNOR_READER(reader) Named(#reader, &reader)

const std::vector<NamedReader>& ReadersOf(std::string_view record) {
  static const std::vector<NamedReader> none;
  static const std::vector<NamedReader> query{
      VELNOR_READER(ReadQueryAccessKey),    VELNOR_READER(ReadQueryUf),
      VELNOR_READER(ReadQueryIssuerCnpj),   VELNOR_READER(ReadQueryEmissionType),
      VELNOR_READER(ReadQueryPrintFlag),    VELNOR_READER(ReadQueryPrintMode),
      VELNOR_READER(ReadQueryAskEmailFlag),
  };
  static const std::vector<NamedReader> print{
      VELNOR_READER(ReadPrintMode),
      VELNOR_READER(ReadPrintEmailFlag),
      VELNOR_READER(ReadPrintAskEmailFlag),
  };
  static const std::vector<NamedReader> cancel{
      VELNOR_READER(ReadCancelAccessKey),     VELNOR_READER(ReadCancelProtocol),
      VELNOR_READER(ReadCancelUf),            VELNOR_READER(ReadCancelJustification),
      VELNOR_READER(ReadCancelExtraFlag),     VELNOR_READER(ReadCancelIssuerCnpj),
  };
  static const std::vector<NamedReader> voiding{
      VELNOR_READER(ReadVoidingIssuerCnpj),   VELNOR_READER(ReadVoidingYear),
      VELNOR_READER(ReadVoidingUf),           VELNOR_READER(ReadVoidingModel),
      VELNOR_READER(ReadVoidingSeries),       VELNOR_READER(ReadVoidingFirstNumber),
      VELNOR_READER(ReadVoidingLastNumber),   VELNOR_READER(ReadVoidingJustification),
  };
  static const std::vector<NamedReader> correction{
      VELNOR_READER(ReadCorrectionUf),        VELNOR_READER(ReadCorrectionAccessKey),
      VELNOR_READER(ReadCorrectionSequence),  VELNOR_READER(ReadCorrectionDate),
      VELNOR_READER(ReadCorrectionIssuerCnpj), VELNOR_READER(ReadCorrectionPrintMode),
  };
  static const std::vector<NamedReader> correctionText{VELNOR_READER(ReadCorrectionText)};

  if (record == "13") return query;
  if (record == "14") return print;
  if (record == "15") return cancel;
  if (record == "16") return voiding;
  if (record == "40") return correction;
  if (record == "texto") return correctionText;
  return none;
}

#undef VELNOR_READER

}  // namespace

Json OperationFieldsJson(const std::string& path) {
  TxtInputFile file;
  file.Open(path);
  Json lines = Json::array();
  bool afterCorrection = false;
  while (!file.Eof()) {
    const std::string line = file.ReadLine();
    const std::string record = line.substr(0, 2);
    Json fields = Json::object();
    for (const NamedReader& reader : ReadersOf(afterCorrection ? "texto" : record))
      fields[reader.name] = reader.read(line);
    afterCorrection = !afterCorrection && record == "40";

    Json entry = Json::object();
    entry["linha"] = file.LineNumber();
    entry["registro"] = text::AnsiToUtf8(record);
    entry["campos"] = std::move(fields);
    lines.push_back(std::move(entry));
  }
  return lines;
}

}  // namespace velnor
