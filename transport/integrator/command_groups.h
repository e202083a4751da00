#pragma once

// The groups every integrator command is made of: the frame with the session
// identifier, the component and method, the constructor parameter and the
// method's parameters.

#include <cstdint>
#include <string_view>

#include "fiscal/xml/field_value.h"
#include "fiscal/xml/gerador.h"

namespace velnor {

// "Integrador" opened, with "Identificador" > "Valor".
void OpenIntegrador(TGerador& Gerador, std::string_view Identificador);
// "/Integrador".
void CloseIntegrador(TGerador& Gerador);

// "Parametro" > "Nome", "Valor". A text value is escaped for XML unless it
// holds a CDATA section.
class TParametro {
 public:
  explicit TParametro(TGerador& AGerador) : FGerador(AGerador) {}
  void GerarParametro(std::string_view Nome, const FieldValue& Valor, TpcnTipoCampo Tipo = tcStr);

 private:
  TGerador& FGerador;
};

// "Componente Nome=..." > "Metodo Nome=..." and, while AdicionarParametros is
// on, "Parametros" inside; FinalizarMetodo closes what was opened.
class TMetodo {
 public:
  explicit TMetodo(TGerador& AGerador) : FGerador(AGerador) {}
  void GerarMetodo(std::string_view Componente, std::string_view Metodo);
  void FinalizarMetodo();

  bool AdicionarParametros = true;

 private:
  TGerador& FGerador;
};

// "Construtor" > "Parametros" > one "Parametro", all closed again.
class TConstrutor {
 public:
  explicit TConstrutor(TGerador& AGerador) : FGerador(AGerador) {}
  void GerarConstrutor(std::string_view Nome, std::string_view Valor);

 private:
  TGerador& FGerador;
};

}  // namespace velnor
