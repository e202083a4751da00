// The postal-code services that answer in plain text: BuscarCep (name=value
// pairs), CepLivre (CSV) and ByJG (pieces separated by "|").

#include "fiscal/lookups/kesp_cep_services.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"

namespace velnor {
namespace {

std::vector<std::string> Pieces(std::string_view text, char delimiter) {
  std::vector<std::string> pieces;
  SplitToList(text, delimiter, pieces, '\0');
  return pieces;
}

// An answer with fewer pieces than expected gives empty texts instead of an access past the end.
std::string PieceAt(const std::vector<std::string>& pieces, std::size_t index) {
  return index < pieces.size() ? pieces[index] : std::string();
}

// The value of the first pair `name`=value of a record of pairs joined by "&".
std::string PairValue(std::string_view record, std::string_view name) {
  // The whole name before the first "=" must match, so "cep" does not find "cep_x". Later equals
  // signs stay in the value: "a=b=c" gives "b=c" for "a".
  for (const std::string& pair : Pieces(record, '&')) {
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos && std::string_view(pair).substr(0, equals) == name) return pair.substr(equals + 1);
  }
  return {};
}

// The pairs of a BuscarCep record that fill an address.
const CEPAnswerField kBuscarCepFields[] = {
    {"cep", &TKespCEPEndereco::CEP},
    {"tipo_logradouro", &TKespCEPEndereco::Tipo_Logradouro},
    {"logradouro", &TKespCEPEndereco::Logradouro},
    {"complemento", &TKespCEPEndereco::Complemento},
    {"bairro", &TKespCEPEndereco::Bairro},
    {"cidade", &TKespCEPEndereco::Municipio},
    {"uf", &TKespCEPEndereco::UF},
    {"ibge_municipio_verificador", &TKespCEPEndereco::IBGE_Municipio},
};

// The records of a CSV line: two double quotes that meet between two values
// ("a""b") end one record and start the next; an empty value ("") does not.
std::vector<std::string> CsvRecords(std::string_view line) {
  // Traced on "a","b""c","d": the pair is found at 6 between b and c, so the first record is
  // "a","b" and the next starts at 7 with "c","d". An empty line yields one empty record, which
  // the caller's field count rejects.
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t at = line.find("\"\""); at != std::string_view::npos; at = line.find("\"\"", at + 1)) {
    // A comma on either side, or the end of the line after the pair, marks an empty value. The
    // search moves on by one character, so in ,"""b" the first pair is passed over and the second
    // one splits the line after the empty value.
    const bool betweenValues = at > start && line[at - 1] != ',' && at + 2 < line.size() && line[at + 2] != ',';
    if (!betweenValues) continue;
    records.emplace_back(line.substr(start, at + 1 - start));
    start = at + 1;
  }
  records.emplace_back(line.substr(start));
  return records;
}

std::string WithoutEnclosingQuotes(std::string field) {
  if (field.starts_with('"')) field.erase(0, 1);
  if (field.ends_with('"')) field.pop_back();
  return field;
}

// A ByJG address from `fields` (street, district, city, UF, municipality code)
// starting at `first`; the street part holds the type before its first blank
// and the complement after its first "-".
void AddByJGAddress(TKespCEP& owner, const std::vector<std::string>& fields, std::size_t first, std::string_view cep) {
  // Positions count from `first`, because a street search puts the postal code ahead of the
  // address and a postal-code search does not.
  const auto field = [&](std::size_t k) { return text::Trim(PieceAt(fields, first + k)); };
  const std::string street = field(0);
  // "Rua Direita - lado par" gives type "Rua", street "Direita" and complement "lado par". Without
  // a blank the type is empty and the text counts as the street's name.
  const std::size_t blank = street.find(' ');
  const std::string type = blank == std::string::npos ? std::string() : street.substr(0, blank);
  const std::size_t dash = street.find('-');
  const std::string beforeDash = street.substr(0, dash);
  TKespCEPEndereco& endereco = owner.Enderecos().New();
  endereco.CEP = text::Trim(cep);
  endereco.Tipo_Logradouro = type;
  // The dash may come before the first blank: "A-B C" has type "A-B" but only "A" before the dash.
  // Without the limit, substr would start past the end and throw; with it the street is empty.
  endereco.Logradouro = text::Trim(std::string_view(beforeDash).substr(std::min(type.size(), beforeDash.size())));
  endereco.Complemento = dash == std::string::npos ? std::string() : text::Trim(street.substr(dash + 1));
  endereco.Bairro = field(1);
  endereco.Municipio = field(2);
  endereco.UF = field(3);
  endereco.IBGE_Municipio = field(4);
}

}  // namespace

// ---- BuscarCep ----

TKespWSBuscarCEP::TKespWSBuscarCEP(TKespCEP& owner) : TKespCEPWSClass(owner, wsBuscarCep) {}

// The key is checked before the request and travels in the query. "formato=string" goes with both
// searches, as ProcessarResposta reads the same pair format for each.
void TKespWSBuscarCEP::BuscarPorCEP(std::string_view cep) {
  CheckAccessKey();
  fOwner.HTTPGet(URL() + "?cep=" + Encoded(cep) + "&formato=string&chave=" + Encoded(fOwner.ChaveAcesso()));
  ProcessarResposta();
}

void TKespWSBuscarCEP::BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro,
                                           std::string_view logradouro, std::string_view uf,
                                           std::string_view bairro) {
  CheckAccessKey();
  const std::string street = Encoded(logradouro), city = Encoded(municipio), state = Encoded(uf);
  // Street, city and state are all required; type and district are added to the query only when
  // they have content.
  if (street.empty() || city.empty() || state.empty()) throw EKespCEPException(kLogradouroCidadeUFRequired);
  std::string url = URL() + "?logradouro=" + street + "&cidade=" + city + "&uf=" + state;
  if (const std::string type = Encoded(tipoLogradouro); !type.empty()) url += "&tipo_logradouro=" + type;
  if (const std::string district = Encoded(bairro); !district.empty()) url += "&bairro=" + district;
  fOwner.HTTPGet(url + "&formato=string&chave=" + Encoded(fOwner.ChaveAcesso()));
  ProcessarResposta();
}

// A record runs from one "&cep=" to the next or to the end, and text before the first is ignored.
// In "&cep=1&resultado=1&cep=2&resultado=0" the first record is "cep=1&resultado=1", and the
// second is skipped for its result.
void TKespWSBuscarCEP::ProcessarResposta() {
  ReadAnswer([this] {
    static constexpr std::string_view kRecordStart = "&cep=";
    const std::string answer = WithoutCrLf(fOwner.RespHTTPText());
    for (std::size_t at = answer.find(kRecordStart); at != std::string::npos;) {
      const std::size_t next = answer.find(kRecordStart, at + 1);
      const std::size_t end = next == std::string::npos ? answer.size() : next;
      const std::string_view record = std::string_view(answer).substr(at + 1, end - at - 1);
      // Must move on before the test below, since its continue would otherwise read the same
      // record forever.
      at = next;
      if (PairValue(record, "resultado") != "1") continue;
      TKespCEPEndereco& endereco = fOwner.Enderecos().New();
      for (const CEPAnswerField& f : kBuscarCepFields) endereco.*f.field = PairValue(record, f.name);
    }
  });
}

// ---- CepLivre ----

TKespWSCEPLivre::TKespWSCEPLivre(TKespCEP& owner) : TKespCEPWSClass(owner, wsCepLivre) {}

// Puts the hyphen back: "01310100" is sent as "01310-100". Five digits or fewer give an empty
// second part, and digits after the eighth are dropped.
void TKespWSCEPLivre::BuscarPorCEP(std::string_view cep) {
  CheckAccessKey();
  const std::string_view prefix = cep.substr(0, 5);
  const std::string_view suffix = cep.size() > 5 ? cep.substr(5, 3) : std::string_view();
  fOwner.HTTPGet(URL() + "cep/" + Encoded(fOwner.ChaveAcesso()) + "/" + Encoded(prefix) + "-" + Encoded(suffix) +
                 "/csv");
  ProcessarResposta();
}

// Only the street enters the request; city, type, state and district are ignored, so the result
// may hold addresses from other places.
void TKespWSCEPLivre::BuscarPorLogradouro(std::string_view, std::string_view, std::string_view logradouro,
                                          std::string_view, std::string_view) {
  CheckAccessKey();
  const std::string street = Encoded(logradouro);
  if (street.empty()) throw EKespCEPException("Cidade e Logradouro devem ser informados");
  fOwner.HTTPGet(URL() + "logradouro/" + Encoded(fOwner.ChaveAcesso()) + "/" + street + "/csv");
  ProcessarResposta();
}

void TKespWSCEPLivre::ProcessarResposta() {
  ReadAnswer([this] {
    for (const std::string& line : fOwner.RespHTTP()) {
      // Records are separated before the commas are split; otherwise the last value of one record
      // and the first of the next would share a field.
      for (const std::string& record : CsvRecords(line)) {
        std::vector<std::string> fields = Pieces(record, ',');
        // The quotes have to go before the length test: a quoted postal code is ten characters
        // long, not eight.
        for (std::string& field : fields) field = WithoutEnclosingQuotes(std::move(field));
        // The size test comes first and makes index 8 valid. Headings, messages and short lines
        // fail one of the three tests and add nothing.
        if (fields.size() <= 8 || fields[8].size() != 8 || !IsDigitsOnly(fields[8])) continue;
        TKespCEPEndereco& endereco = fOwner.Enderecos().New();
        endereco.CEP = fields[8];
        endereco.Tipo_Logradouro = fields[0];
        endereco.Logradouro = fields[2];
        endereco.Bairro = fields[3];
        endereco.Municipio = fields[4];
        endereco.UF = fields[5];
        endereco.IBGE_Municipio = fields[7];
      }
    }
  });
}

// ---- ByJG ----

TKespWSByJG::TKespWSByJG(TKespCEP& owner) : TKespCEPWSClass(owner, wsByJG) {}

void TKespWSByJG::BuscarPorCEP(std::string_view cep) {
  CheckUserAndPassword();
  // Both members are set before the answer is read: ProcessarResposta picks the layout by
  // FTipoBusca and takes the address's CEP from FCepBusca, not from the answer.
  FCepBusca = std::string(cep);
  FTipoBusca = 1;
  fOwner.HTTPGet(URL() + "?httpmethod=obterlogradouroauth&cep=" + Encoded(cep) + "&usuario=" +
                 Encoded(fOwner.Usuario()) + "&senha=" + Encoded(fOwner.Senha()));
  ProcessarResposta();
}

// The type and the name go out as one street text joined by a blank. The district is not part of
// the request.
void TKespWSByJG::BuscarPorLogradouro(std::string_view municipio, std::string_view tipoLogradouro,
                                      std::string_view logradouro, std::string_view uf, std::string_view) {
  CheckUserAndPassword();
  const std::string street = Encoded(std::string(tipoLogradouro) + " " + std::string(logradouro));
  const std::string city = Encoded(municipio), state = Encoded(uf);
  if (street.empty() || city.empty() || state.empty()) throw EKespCEPException(kLogradouroCidadeUFRequired);
  FTipoBusca = 2;
  fOwner.HTTPGet(URL() + "?httpmethod=obterCEPAuth&logradouro=" + street + "&localidade=" + city + "&UF=" + state +
                 "&usuario=" + Encoded(fOwner.Usuario()) + "&senha=" + Encoded(fOwner.Senha()));
  ProcessarResposta();
}

// The two searches answer differently. By postal code, piece 1 is the address itself; by street,
// piece 1 is a count and the addresses start at piece 2, each led by its own postal code.
void TKespWSByJG::ProcessarResposta() {
  ReadAnswer([this] {
    const std::vector<std::string> pieces = Pieces(WithoutCrLf(fOwner.RespHTTPText()), '|');
    if (FTipoBusca == 1) {
      const std::string address = text::Trim(PieceAt(pieces, 1));
      // The service reports a miss or a malformed code as text in the address's place, so these
      // texts must not become an address. The first one contains the code searched for, hence
      // FCepBusca.
      if (address.empty() || text::SameText(address, "Cep " + FCepBusca + " não encontrado") ||
          text::SameText(address, "CEP não está no formato 00000-000 ou 00000000"))
        return;
      AddByJGAddress(fOwner, Pieces(text::ReplaceAll(address, "'", ""), ','), 0, FCepBusca);
      return;
    }
    if (text::SameText(text::Trim(PieceAt(pieces, 2)), "Logradouro não encontrado")) return;
    // A count that is not a number becomes 0 and adds nothing, as does a negative one.
    const int count = StrToIntDef(text::Trim(PieceAt(pieces, 1)), 0);
    // A count of 2 reads pieces 2 and 3 and ignores the rest. The test against the size holds when
    // the count promises more pieces than came.
    for (std::size_t index = 2; index < pieces.size() && index < 2 + static_cast<std::size_t>(std::max(count, 0));
         ++index) {
      const std::vector<std::string> fields = Pieces(pieces[index], ',');
      const std::string cep = text::Trim(PieceAt(fields, 0));
      // A postal code of zeros ends the list: later pieces are not read even if the count includes
      // them.
      if (cep == "00000000") break;
      // Field 0 was the postal code, so the street starts at field 1.
      AddByJGAddress(fOwner, fields, 1, cep);
    }
  });
}

}  // namespace velnor
