/*
 * Checks, one element or text at a time, that a SOAP answer holds one result in its expected
 * place, and tells the caller which element it is. Start moves a stage from Envelope through an
 * optional Header to Body and judges each element by depth and stage together. The first departure
 * is kept as the fault, after which Start and Text change nothing. A true from Start is no final
 * verdict, since a later sibling can still be refused; Fault gives that at the end.
 */
#include "platform/xml/soap_envelope.h"

#include <algorithm>

#include "platform/text/string_basics.h"
#include "platform/xml/dom_names.h"

namespace velnor::xml {
namespace {

constexpr std::string_view kResult = "Result";
constexpr std::string_view kResponse = "Response";

}  // namespace

// The copy still refers to the caller's name array and characters, which must outlive this object.
SoapEnvelopeShape::SoapEnvelopeShape(const SoapResultWanted& wanted) : wanted_(wanted) {}

void SoapEnvelopeShape::Refuse(std::string reason) {
  if (fault_.empty()) fault_ = std::move(reason);
}

bool SoapEnvelopeShape::IsResult(std::string_view localName, std::string_view uri) const {
  return dom::SameNamespace(uri, wanted_.service) &&
         std::any_of(wanted_.names.begin(), wanted_.names.end(),
                     [&](std::string_view name) { return text::SameTextAscii(localName, name); });
}

bool SoapEnvelopeShape::IsWrapper(std::string_view localName, std::string_view uri) const {
  // The suffix test comes first, so the subtraction below cannot wrap around. "ConsultaResponse"
  // leaves "Consulta", which matches a wanted "ConsultaResult"; a wanted name without that ending
  // has no wrapper.
  if (!localName.ends_with(kResponse) || !dom::SameNamespace(uri, wanted_.service)) return false;
  const std::string_view operation = localName.substr(0, localName.size() - kResponse.size());
  return std::any_of(wanted_.names.begin(), wanted_.names.end(), [&](std::string_view name) {
    return name.ends_with(kResult) && text::SameTextAscii(operation, name.substr(0, name.size() - kResult.size()));
  });
}

bool SoapEnvelopeShape::Start(std::size_t depth, std::string_view localName, std::string_view uri) {
  if (!fault_.empty()) return false;
  switch (depth) {
    case 1:
      if (localName != "Envelope" || !(uri == kSoap11Namespace || uri == kSoap12Namespace)) {
        Refuse("o retorno não é um envelope SOAP: sua raiz é " + std::string(localName));
        return false;
      }
      // Header and Body must repeat this namespace: a 1.1 Envelope with a 1.2 Body is refused.
      // Only a view is kept, so the characters must last until then.
      soap_ = uri;
      stage_ = Stage::kEnvelope;
      return false;
    case 2:
      if (uri == soap_ && localName == "Header" && stage_ == Stage::kEnvelope) {
        stage_ = Stage::kHeader;
        return false;
      }
      if (uri == soap_ && localName == "Body" && (stage_ == Stage::kEnvelope || stage_ == Stage::kHeader)) {
        stage_ = Stage::kBody;
        resultSeen_ = wanted_.names.size() == 0;
        return resultSeen_;
      }
      Refuse("o envelope SOAP traz " + std::string(localName) + " fora do lugar de Header e Body");
      return false;
    case 3:
      if (stage_ != Stage::kBody) return false;  // inside the Header
      // Counted before the name is looked at, so a second child is refused even after a valid
      // result.
      if (++bodyElements_ > 1) {
        Refuse("o corpo (Body) do envelope SOAP traz mais de um elemento");
      } else if (IsResult(localName, uri)) {
        return resultSeen_ = true;
      } else if (IsWrapper(localName, uri)) {
        wrapped_ = true;
      } else {
        Refuse("o corpo (Body) do envelope SOAP traz " + std::string(localName) + " no lugar do resultado do serviço");
      }
      return false;
    case 4:
      if (stage_ != Stage::kBody || !wrapped_) return false;
      if (++wrappedElements_ > 1) {
        Refuse("o corpo (Body) do envelope SOAP traz mais de um elemento");
      } else if (IsResult(localName, uri)) {
        return resultSeen_ = true;
      } else {
        Refuse("o corpo (Body) do envelope SOAP traz " + std::string(localName) + " no lugar do resultado do serviço");
      }
      return false;
    default:
      return false;
  }
}

void SoapEnvelopeShape::Text(std::size_t depth, std::string_view text) {
  if (!fault_.empty() || text::TrimView(text).empty()) return;
  // Text directly in the Header passes, as the stage is not kBody then.
  if (depth == 1 || (depth == 2 && stage_ == Stage::kBody) || (depth == 3 && stage_ == Stage::kBody && wrapped_))
    Refuse("o envelope SOAP traz texto fora do resultado do serviço");
}

std::string SoapEnvelopeShape::Fault() const {
  if (!fault_.empty()) return fault_;
  if (stage_ != Stage::kBody) return "o envelope SOAP não traz corpo (Body)";
  // An empty Body or wrapper raises no fault on the way; only this flag reveals it.
  if (!resultSeen_) return "o corpo (Body) do envelope SOAP não traz o resultado do serviço";
  return {};
}

}  // namespace velnor::xml
