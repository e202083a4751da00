#pragma once

// A table row for the writer's groups: a minimal note changed by `setup`,
// written, and the text of one of its elements compared with `expected`
// (empty: the element is absent), with the alert lines the run adds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/note_schema_helpers.h"
#include "tests/support/xml_schema.h"

namespace velnor::test {

struct GroupCase {
  const char* name;
  double versao;
  int modelo;
  void (*setup)(TNFe&);
  const char* element;
  std::string expected;
  std::vector<std::string> alerts;
  bool validates;  // the whole note against the layout's schema
};

inline void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

inline void CheckGroupCase(const GroupCase& c) {
  TNFe nfe;
  FillMinimalNote(nfe, {.modelo = c.modelo, .versao = c.versao});
  c.setup(nfe);
  TNFeW writer(nfe);
  writer.GerarXml();
  const std::string& xml = writer.Gerador.ArquivoFormatoXML;
  EXPECT_EQ(ElementText(xml, c.element), c.expected);
  EXPECT_EQ(writer.Gerador.ListaDeAlertas, c.alerts);
  if (c.validates) {
    EXPECT_EQ(SchemaErrors(xml, NoteSchema(c.versao)), std::vector<std::string>{});
  }
}

}  // namespace velnor::test
