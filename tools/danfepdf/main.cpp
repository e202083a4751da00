// danfepdf: writes the DANFE of an NF-e XML file as PDF with one of the
// layouts, to look at the pages.
//   danfepdf <note.xml> <out.pdf> [retrato|paisagem|simplificado] [barra] [rodape] [logo=<picture>]

#include <QGuiApplication>
#include <fstream>
#include <iostream>
#include <sstream>

#include "nfe/model/nfe.h"
#include "nfe/reader/note_reading_text.h"
#include "platform/qt/qt_application.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "uso: danfepdf <nota.xml> <saida.pdf> [retrato|paisagem|simplificado]\n";
    return 2;
  }
  // The platform as the program chooses it: offscreen without a display.
  const velnor::QtArguments arguments = velnor::PrepareQtApplication();
  QGuiApplication app(*arguments.argc, arguments.argv);
  try {
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream xml;
    xml << in.rdbuf();
    velnor::TNFe nfe;
    nfe.SetXMLString(velnor::NoteReadingText(xml.str()));
    velnor::TKespNFeDANFeRL danfe;
    const std::string layout = argc > 3 ? argv[3] : "retrato";
    danfe.SetTipoDANFE(layout == "paisagem"       ? velnor::tiPaisagem
                       : layout == "simplificado" ? velnor::tiSimplificado
                                                  : velnor::tiRetrato);
    for (int i = 4; i < argc; ++i) {
      const std::string opcao = argv[i];
      if (opcao == "barra") danfe.PosCanhotoLayout = velnor::prlBarra;
      if (opcao == "rodape") danfe.PosCanhoto = velnor::prRodape;
      if (opcao.starts_with("logo=")) danfe.SetLogo(opcao.substr(5));
    }
    std::ofstream out(argv[2], std::ios::binary);
    danfe.ImprimirDANFEPDF(out, &nfe);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
