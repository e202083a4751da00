#include "nfe/dfe/answer_document.h"

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/model/proc_nfe.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {

xml::IndexedXml AnswerDocument(std::string_view answer, std::string_view service,
                               std::initializer_list<std::string_view> names) {
  try {
    // The NF-e elements by their namespace, whatever prefix the answer gives them.
    return xml::SoapResultXml(answer, {service, names}, kNFeNamespace);
  } catch (const xml::EDOMParseError& e) {
    throw EUnreadableAnswer(e.Reason());
  }
}

}  // namespace velnor
