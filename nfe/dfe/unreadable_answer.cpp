#include "nfe/dfe/unreadable_answer.h"

#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {

EUnreadableAnswer::EUnreadableAnswer(std::string_view reason)
    : EAnswerLost(std::string(kUnreadableAnswerPrefix) + std::string(reason), 0), reason_(reason) {}

std::string AnswerDocument(std::string_view answer, std::initializer_list<std::string_view> names) {
  try {
    return xml::SoapResultXml(answer, names);
  } catch (const xml::EDOMParseError& e) {
    throw EUnreadableAnswer(e.Reason());
  }
}

}  // namespace velnor
