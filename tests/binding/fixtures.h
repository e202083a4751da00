#pragma once

// Small stored documents for the binding tests, opened from text.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "binding/binding_rows.h"
#include "binding/load_document.h"
#include "binding/procNFe_v200.h"
#include "binding/procNFe_v310.h"

namespace velnor::test {

inline constexpr std::string_view kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

// An "nfeProc" whose "infNFe" holds `infNFe`.
inline std::string NfeProc(std::string_view infNFe) {
  return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\"><NFe><infNFe Id=\"NFe1\" "
         "versao=\"3.10\">" +
         std::string(infNFe) + "</infNFe></NFe></nfeProc>";
}

template <class Root>
xml::Ref<Root> OpenAs(std::string_view text) {
  auto document = xml::TXMLDocument::LoadFromXML(text);
  return xml::Cast<Root>(document->GetDocBinding("nfeProc", &xml::MakeNode<Root>, kNFeNamespace));
}

inline procNFe_v310::IXMLTNfeProc Open310(std::string_view text) {
  return OpenAs<procNFe_v310::TXMLTNfeProc>(text);
}
inline procNFe_v200::IXMLTNfeProc Open200(std::string_view text) {
  return OpenAs<procNFe_v200::TXMLTNfeProc>(text);
}

// The rows of the unit's class that `node` is an object of; null when none.
inline const binding::ClassRows* RowsOf(const std::vector<binding::ClassRows>& unit, const xml::TXMLNode& node) {
  for (const binding::ClassRows& table : unit)
    if (table.is(node)) return &table;
  return nullptr;
}

// The serialised document without its XML declaration.
inline std::string Xml(const xml::IXMLNode& node) {
  std::string text = node->OwnerDocument()->XML();
  text.erase(0, text.find("?>\n") + 3);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The message of the `Error` that `call` raises; "no error" when none.
template <class Error>
std::string ErrorText(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace velnor::test
