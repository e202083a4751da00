#include "nfe/dfe/unreadable_answer.h"

#include "nfe/model/proc_nfe.h"
#include "platform/text/single_line.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {

// The reason may quote the answer: it stays on one line.
EUnreadableAnswer::EUnreadableAnswer(std::string_view reason)
    : EAnswerLost(std::string(kUnreadableAnswerPrefix) + text::SingleLine(reason), 0),
      reason_(text::SingleLine(reason)) {}

std::string AnswerDocument(std::string_view answer, std::string_view service,
                           std::initializer_list<std::string_view> names) {
  try {
    // The NF-e elements by their namespace, whatever prefix the answer gives them.
    return xml::SoapResultXml(answer, {service, names}, kNFeNamespace);
  } catch (const xml::EDOMParseError& e) {
    throw EUnreadableAnswer(e.Reason());
  }
}

}  // namespace velnor
