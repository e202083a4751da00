// danfepdf: writes the DANFE of an NF-e XML file as PDF with one of the
// layouts, to look at the pages.
//   danfepdf <note.xml> <out.pdf> [retrato|paisagem|simplificado] [barra] [rodape] [logo=<picture>]

#include <QGuiApplication>
#include <cerrno>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "nfe/model/nfe.h"
#include "nfe/reader/note_reading_text.h"
#include "platform/base/process_limits.h"
#include "platform/files/entered_folder.h"
#include "platform/files/named_file.h"
#include "platform/qt/qt_application.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"

int main(int argc, char** argv) {
  // A full disk or a size limit fails the write, not the process.
  velnor::IgnoreSignalsOfOwnWriting();
  if (argc < 3) {
    std::cerr << "uso: danfepdf <nota.xml> <saida.pdf> [retrato|paisagem|simplificado]\n";
    return 2;
  }
  // The platform as the program chooses it: offscreen without a display.
  const velnor::QtArguments arguments = velnor::PrepareQtApplication();
  QGuiApplication app(*arguments.argc, arguments.argv);
  try {
    // The note is read, and the PDF written, as the program reads and writes
    // the files a user names: never through a link, never another user's file
    // in a folder others may write.
    const std::optional<std::string> xml = velnor::ReadNamedFile(argv[1]);
    if (!xml) throw velnor::EFileError(velnor::FileErrorMessage("ler", argv[1], ENOENT));
    velnor::TNFe nfe;
    nfe.SetXMLString(velnor::NoteReadingText(*xml));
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
    std::ostringstream pdf;
    danfe.ImprimirDANFEPDF(pdf, &nfe);
    velnor::ReplaceFileContent(argv[2], pdf.str(), 0666, velnor::Links::kRefuse);
  } catch (const velnor::EFileNotRead&) {
    return 1;  // told as it was refused
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
