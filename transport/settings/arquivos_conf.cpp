/*
 * Holds the file settings and turns them into the folder where a document is stored. GetPath does
 * the main work: from a base folder it appends parts such as CNPJ, model or date in the order of
 * FOrdenacaoPath, then passes the result to EnterFolder. The download methods choose another base
 * and literal and go through the same path. The path getters fill in defaults on first reading, so
 * code here reads the folders through them and not from the fields.
 */
#include "transport/settings/arquivos_conf.h"

#include <algorithm>

#include "fiscal/codes/event_files.h"
#include "fiscal/files/file_utils.h"
#include "platform/base/errors.h"
#include "platform/base/program_folder.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "transport/security/dfe_ssl.h"
#include "transport/settings/ini_keys.h"

namespace velnor {
namespace {

std::string TwoDigits(int value) { return IntToZeroPaddedStr(value, 2); }

// Keeps a lone "/", so the root folder does not become an empty path: "/docs//" gives "/docs", "/"
// stays "/".
std::string WithoutTrailingDelimiter(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// AppendPathDelimiter in place, left alone when it would not change it.
void Delimit(std::string& path) {
  // An empty path is left empty; "docs" or a path with blanks around it is rewritten.
  if (text::TrimView(path).size() != path.size() || (!path.empty() && path.back() != '/'))
    path = AppendPathDelimiter(path);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string TOrdenacaoPathItem::GetDisplayName() const {
  switch (FItem) {
    case opNenhum: return "(nenhum)";
    case opCNPJ: return "CNPJ";
    case opModelo: return "Modelo";
    case opData: return "Data";
    case opLiteral: return "Literal";
    case opIE: break;
  }
  return {};
}

TOrdenacaoPathItem& TOrdenacaoPath::Add() { return FItems.emplace_back(); }

TOrdenacaoPathItem& TOrdenacaoPath::Items(int index) {
  // Checked before the cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[static_cast<std::size_t>(index)];
}

const TOrdenacaoPathItem& TOrdenacaoPath::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[static_cast<std::size_t>(index)];
}

void TDownloadConf::Assign(const TDownloadConf& source) {
  FPathDownload = source.FPathDownload;
  FSepararPorNome = source.FSepararPorNome;
}

TArquivosConf::TArquivosConf(TConfiguracoes& configuracoes) : SettingsGroup(configuracoes) {}

const std::string& TArquivosConf::PathSalvar() const {
  // The getter is const but stores what it resolves: an empty setting takes the default under the
  // program folder, and the field is then delimited. Without an owner there is no default and the
  // result stays empty.
  if (FPathSalvar.empty() && ConfigurationOwner()) FPathSalvar = ProgramFolder() + "Docs";
  Delimit(FPathSalvar);
  return FPathSalvar;
}

const std::string& TArquivosConf::PathSchemas() const {
  if (FPathSchemas.empty() && ConfigurationOwner()) FPathSchemas = ProgramFolder() + "Schemas";
  Delimit(FPathSchemas);
  return FPathSchemas;
}

const std::string& TArquivosConf::IniServicos() const {
  // This names a file, so unlike the two folders above it gets no trailing delimiter.
  if (FIniServicos.empty() && ConfigurationOwner())
    FIniServicos = ProgramFolder() + ServicesResourceName() + ".ini";
  return FIniServicos;
}

// Together with SetSepararPorDia this keeps one rule: separation by day implies separation by
// month. Turning the month off therefore turns the day off too.
void TArquivosConf::SetSepararPorMes(bool value) {
  FSepararPorMes = value;
  if (!value) FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool value) {
  FSepararPorDia = value;
  // A day folder without its month would mix the same day of different months.
  if (value) FSepararPorMes = true;
}

void TArquivosConf::Assign(const TArquivosConf& source) {
  // Reading through the source's getters resolves its defaults first, so an owned source passes on
  // its actual folders rather than empty settings.
  SetPathSalvar(source.PathSalvar());
  SetPathSchemas(source.PathSchemas());
  SetIniServicos(source.IniServicos());
  SetSalvar(source.Salvar());
  SetAdicionarLiteral(source.AdicionarLiteral());
  SetSepararPorCNPJ(source.SepararPorCNPJ());
  SetSepararPorIE(source.SepararPorIE());
  SetSepararPorModelo(source.SepararPorModelo());
  SetSepararPorAno(source.SepararPorAno());
  SetSepararPorMes(source.SepararPorMes());
  SetSepararPorDia(source.SepararPorDia());
  FDownloadDFe.Assign(source.DownloadDFe());
  FOrdenacaoPath.Clear();
  for (int i = 0; i < source.OrdenacaoPath().Count(); ++i)
    FOrdenacaoPath.Add().Assign(source.OrdenacaoPath().Items(i));
}

// The keys are bound to getters and setters, not to fields, so the default folders and the rule
// between month and day hold for values that pass through them. The two Download keys act on the
// nested download settings.
std::vector<IniKey> TArquivosConf::IniKeys() {
  TArquivosConf& g = *this;
  using G = TArquivosConf;
  TDownloadConf& download = g.DownloadDFe();
  return {
      TextKey("", "PathSalvar", g, &G::PathSalvar, &G::SetPathSalvar),
      TextKey("", "PathSchemas", g, &G::PathSchemas, &G::SetPathSchemas),
      TextKey("", "IniServicos", g, &G::IniServicos, &G::SetIniServicos),
      BoolKey("", "SalvarArq", g, &G::Salvar, &G::SetSalvar),
      BoolKey("", "AdicionarLiteral", g, &G::AdicionarLiteral, &G::SetAdicionarLiteral),
      BoolKey("", "SepararPorCNPJ", g, &G::SepararPorCNPJ, &G::SetSepararPorCNPJ),
      BoolKey("", "SepararPorIE", g, &G::SepararPorIE, &G::SetSepararPorIE),
      BoolKey("", "SepararPorModelo", g, &G::SepararPorModelo, &G::SetSepararPorModelo),
      BoolKey("", "SepararPorAno", g, &G::SepararPorAno, &G::SetSepararPorAno),
      BoolKey("", "SepararPorMes", g, &G::SepararPorMes, &G::SetSepararPorMes),
      BoolKey("", "SepararPorDia", g, &G::SepararPorDia, &G::SetSepararPorDia),
      TextKey("", "Download.PathDownload", download, &TDownloadConf::PathDownload,
              &TDownloadConf::SetPathDownload),
      BoolKey("", "Download.SepararPorNome", download, &TDownloadConf::SepararPorNome,
              &TDownloadConf::SetSepararPorNome),
  };
}

// Builds the folder for one document and enters it. With the CNPJ, month and literal switches on
// and an empty order list, base "/docs/", literal "NFe" and a date in May 2024 give "/docs/<CNPJ
// digits>/202405/NFe", without a trailing delimiter.
std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral,
                                   const std::string& CNPJ, const std::string& IE, TDateTime Data,
                                   const std::string& ModeloDescr) {
  std::string dir = APath.empty() ? PathSalvar() : APath;

  if (FOrdenacaoPath.Count() == 0) {
    // The sequence of this table is the default order of the folder levels. Year, month and day
    // share one opData item, which is split up further below. The items stay in the list, so later
    // calls find it filled and skip this step.
    const std::pair<bool, TTagOrdenacaoPath> switches[] = {
        {FSepararPorCNPJ, opCNPJ},
        {FSepararPorIE, opIE},
        {FSepararPorModelo, opModelo},
        {FSepararPorAno || FSepararPorMes || FSepararPorDia, opData},
        {FAdicionarLiteral, opLiteral},
    };
    for (const auto& [on, item] : switches)
      if (on) FOrdenacaoPath.Add().SetItem(item);
  }

  auto append = [&dir](const std::string& part) {
    // A part without text adds no level, so missing data shortens the path instead of leaving an
    // empty folder name in it.
    if (!part.empty()) dir = AppendPathDelimiter(dir) + part;
  };
  SettingsOwner* owner = ConfigurationOwner();
  for (int i = 0; i < FOrdenacaoPath.Count(); ++i) {
    switch (FOrdenacaoPath.Items(i).Item()) {
      case opCNPJ: {
        std::string digits = KeepDigitsOnly(CNPJ);
        // Without digits in the argument, the CNPJ of the loaded certificate stands in, provided
        // the owner has a facade.
        if (digits.empty())
          if (TDFeSSL* ssl = OwnersFacade()) digits = KeepDigitsOnly(ssl->CertCNPJ());
        append(digits);
        break;
      }
      case opModelo:
        // A description given by the caller wins over the owner's model name; with neither, the
        // level is dropped.
        append(!ModeloDescr.empty() || !owner ? ModeloDescr : owner->GetNomeModeloDFe());
        break;
      case opData: {
        // A date of 0 counts as not given and is replaced by the current time.
        const CivilDateTime date = DecodeDateTime(Data == 0 ? Now() : Data);
        if (FSepararPorAno) append(IntToZeroPaddedStr(date.year, 4));
        // The month carries the year when there is no year level, so that months of different
        // years stay apart: 17 May 2024 gives "2024/05/17" with all three switches, but
        // "202405/17" without the year.
        if (FSepararPorMes)
          append(FSepararPorAno ? TwoDigits(date.month)
                                : IntToZeroPaddedStr(date.year, 4) + TwoDigits(date.month));
        if (FSepararPorDia) append(TwoDigits(date.day));
        break;
      }
      case opLiteral:
        // Avoids doubling the literal: a base "/docs/NFe/" with literal "NFe" stays as it is. The
        // trailing delimiter is removed for the comparison, otherwise the ending would not match.
        if (!ALiteral.empty() && !EndsWith(WithoutTrailingDelimiter(dir), ALiteral)) append(ALiteral);
        break;
      case opIE:
        append(KeepDigitsOnly(IE));
        break;
      case opNenhum:
        break;
    }
  }

  EnterFolder(dir);
  return dir;
}

// The views point into the settings' own strings and last only until those change, which is why
// EnterFolder copies them before keeping them.
std::vector<std::string_view> TArquivosConf::Roots() const { return {PathSalvar(), FDownloadDFe.PathDownload()}; }

// The prepared roots are cached between calls and compared by text with the current settings, so a
// changed save or download folder takes effect on the next call.
EnteredFolder TArquivosConf::EnterFolder(const std::string& folder) const {
  const std::vector<std::string_view> roots = Roots();
  // Normalised again only when a setting has changed them.
  if (!FFolderRoots || !std::ranges::equal(FFolderRoots->Named(), roots))
    FFolderRoots.emplace(std::vector<std::string>(roots.begin(), roots.end()));
  return FFolderRoots->Enter(folder);
}

std::string TArquivosConf::DownloadFolder(const std::string& xNome) {
  // An unset download folder takes the save folder, and the choice is stored: a later change of
  // PathSalvar does not move it.
  if (FDownloadDFe.PathDownload().empty()) FDownloadDFe.SetPathDownload(PathSalvar());
  std::string folder = FDownloadDFe.PathDownload();
  if (FDownloadDFe.SepararPorNome() && !xNome.empty())
    folder = AppendPathDelimiter(folder) + KeepLettersAndDigitsOnly(xNome);
  return folder;
}

std::string TArquivosConf::GetPathDownload(const std::string& xNome, const std::string& CNPJ,
                                           const std::string& IE, TDateTime Data) {
  // The empty model description makes GetPath use the owner's model name where the order has a
  // model level.
  return GetPath(DownloadFolder(xNome), "Down", CNPJ, IE, Data, "");
}

std::string TArquivosConf::GetPathDownloadEvento(TpcnTpEvento tipoEvento, const std::string& xNome,
                                                 const std::string& CNPJ, const std::string& IE,
                                                 TDateTime Data) {
  std::string dir = GetPath(DownloadFolder(xNome), std::string(kEventsFolder), CNPJ, IE, Data, "");
  if (FAdicionarLiteral) {
    // The event type becomes a level below the folder GetPath returned. GetPath has entered only
    // that parent, so the longer path has to be entered again.
    dir = AppendPathDelimiter(dir) + TpcnTpEventoToName(tipoEvento);
    EnterFolder(dir);
  }
  return dir;
}

}  // namespace velnor
