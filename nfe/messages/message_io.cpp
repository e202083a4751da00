#include "nfe/messages/message_io.h"

#include "platform/clock.h"

namespace velnor {

std::string RootTag(std::string_view name, std::string_view namespaceText,
                    std::string_view version) {
  std::string tag(name);
  if (!namespaceText.empty()) tag.append(" ").append(namespaceText);
  tag.append(" versao=\"").append(version).append("\"");
  return tag;
}

std::string ReadText(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcStr, tag).AsText();
}

std::int32_t ReadInt(const TLeitor& leitor, std::string_view tag) {
  return static_cast<std::int32_t>(leitor.rCampo(tcInt, tag).AsInt64());
}

TDateTime ReadDateTime(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDatHor, tag).AsDateTime();
}

TDateTime ReadDate(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDat, tag).AsDateTime();
}

TpcnTipoAmbiente ReadAmbiente(const TLeitor& leitor, std::string_view tag) {
  bool ok = false;
  return StrToTpcnTipoAmbiente(ok, ReadText(leitor, tag));
}

void ReadAnswerStatus(const TLeitor& leitor, TAnswerStatus& status) {
  status.tpAmb = ReadAmbiente(leitor);
  status.verAplic = ReadText(leitor, "verAplic");
  status.cStat = ReadInt(leitor, "cStat");
  status.xMotivo = ReadText(leitor, "xMotivo");
  status.cUF = ReadInt(leitor, "cUF");
}

std::string TimeStampedFileName(std::string_view suffix) {
  return FormatDateTime("yyyymmddhhnnss", Now()) + std::string(suffix);
}

}  // namespace velnor
