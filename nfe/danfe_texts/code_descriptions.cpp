/*
 * Turns vehicle, weapon and freight codes into the short texts printed on the DANFE. Each kind of
 * code has a constant table of keys and texts, and the Describe functions differ only in the table
 * they pass to TextOf, how they obtain the key and what they give for a key not found. Numeric and
 * textual codes fall back to a "not defined" text, enumerated ones to an empty string. Nothing
 * here keeps state, so the calls need no order.
 */
#include "nfe/danfe_texts/code_descriptions.h"

#include <array>

#include "platform/numbers/number_format.h"

namespace velnor {
namespace {

// Two forms because the word agrees in gender with what it describes: masculine for restriction,
// type and fuel, feminine for colour, VIN and species.
constexpr std::string_view kUndefinedMale = "NÃO DEFINIDO";
constexpr std::string_view kUndefinedFemale = "NÃO DEFINIDA";

// The key type varies by table: a number, an enumerator or a text. TextOf deduces K from both the
// table and the key, so a key of another type does not compile.
template <typename K>
struct DescribedCode {
  K key;
  // A view that owns nothing; the rows must point at string literals, which live as long as the
  // program.
  std::string_view text;
};

// The text of the key, or `fallback` when the table lacks it.
template <typename K, std::size_t N>
std::string TextOf(const std::array<DescribedCode<K>, N>& table, K key, std::string fallback) {
  // The first matching row wins, so a duplicate key further down would never be reached. Row order
  // has no other effect.
  for (const auto& row : table) {
    if (row.key == key) return std::string(row.text);
  }
  return fallback;
}

// The keys jump from 4 to 9; a 5 finds no row and prints "5NÃO DEFINIDO".
constexpr auto kRestrictions = std::to_array<DescribedCode<int>>({
    {0, "0-NÃO HÁ"},
    {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
    {2, "2-RESERVA DE DOMICÍLIO"},
    {3, "3-RESERVA DE DOMÍNIO"},
    {4, "4-PENHOR DE VEÍCULOS"},
    {9, "9-OUTRAS"},
});

// Keys are numbers although the code arrives as text, so "1" and "01" both find "01-AMARELO".
// There must be no row 0, because 0 is what unreadable text is read as.
constexpr auto kColors = std::to_array<DescribedCode<int>>({
    {1, "01-AMARELO"},  {2, "02-AZUL"},    {3, "03-BEGE"},      {4, "04-BRANCA"},
    {5, "05-CINZA"},    {6, "06-DOURADA"}, {7, "07-GRENÁ"},     {8, "08-LARANJA"},
    {9, "09-MARROM"},   {10, "10-PRATA"},  {11, "11-PRETA"},    {12, "12-ROSA"},
    {13, "13-ROXA"},    {14, "14-VERDE"},  {15, "15-VERMELHA"}, {16, "16-FANTASIA"},
});

constexpr auto kConditions = std::to_array<DescribedCode<TpcnCondicaoVeiculo>>({
    {cvAcabado, "1-ACABADO"},
    {cvInacabado, "2-INACABADO"},
    {cvSemiAcabado, "3-SEMI-ACABADO"},
});

// Compared as text and by exact case: "r" or "R " finds no row.
constexpr auto kVins = std::to_array<DescribedCode<std::string_view>>({
    {"R", "R-REMARCADO"},
    {"N", "N-NORMAL"},
});

constexpr auto kSpecies = std::to_array<DescribedCode<int>>({
    {1, "01-PASSAGEIRO"},
    {2, "02-CARGA"},
    {3, "03-MISTO"},
    {4, "04-CORRIDA"},
    {5, "05-TRAÇÃO"},
    {6, "06-ESPECIAL"},
    {7, "07-COLEÇÃO"},
});

constexpr auto kVehicleTypes = std::to_array<DescribedCode<int>>({
    {1, "01-BICICLETA"},
    {2, "02-CICLOMOTOR"},
    {3, "03-MOTONETA"},
    {4, "04-MOTOCICLETA"},
    {5, "05-TRICICLO"},
    {6, "06-AUTOMÓVEL"},
    {7, "07-MICROONIBUS"},
    {8, "08-ONIBUS"},
    {9, "09-BONDE"},
    {10, "10-REBOQUE"},
    {11, "11-SEMI-REBOQUE"},
    {12, "12-CHARRETE"},
    {13, "13-CAMIONETA"},
    {14, "14-CAMINHÃO"},
    {15, "15-CARROÇA"},
    {16, "16-CARRO DE MÃO"},
    {17, "17-CAMINHÃO TRATOR"},
    {18, "18-TRATOR DE RODAS"},
    {19, "19-TRATOR DE ESTEIRAS"},
    {20, "20-TRATOR MISTO"},
    {21, "21-QUADRICICLO"},
    {22, "22-CHASSI/PLATAFORMA"},
    {23, "23-CAMINHONETE"},
    {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"},
    {26, "26-MOTOR-CASA"},
});

constexpr auto kFuels = std::to_array<DescribedCode<int>>({
    {1, "01-ÁLCOOL"},
    {2, "02-GASOLINA"},
    {3, "03-DIESEL"},
    {4, "04-GASOGÊNIO"},
    {5, "05-GÁS METANO"},
    {6, "06-ELETRICO/F INTERNA"},
    {7, "07-ELETRICO/F EXTERNA"},
    {8, "08-GASOLINA/GNC"},
    {9, "09-ÁLCOOL/GNC"},
    {10, "10-DIESEL / GNC"},
    {11, "11-VIDE CAMPO OBSERVAÇÃO"},
    {12, "12-ÁLCOOL/GNV"},
    {13, "13-GASOLINA/GNV"},
    {14, "14-DIESEL/GNV"},
    {15, "15-GÁS NATURAL VEICULAR"},
    {16, "16-ÁLCOOL/GASOLINA"},
    {17, "17-GASOLINA/ÁLCOOL/GNV"},
    {18, "18-GASOLINA/ELÉTRICO"},
});

// The digit printed is part of the text and independent of the enumerator's own value, so toOutros
// can stand last and still print 0.
constexpr auto kOperations = std::to_array<DescribedCode<TpcnTipoOperacao>>({
    {toVendaConcessionaria, "1-VENDA CONCESSIONÁRIA"},
    {toFaturamentoDireto, "2-FAT. DIRETO CONS. FINAL"},
    {toVendaDireta, "3-VENDA DIRETA"},
    {toOutros, "0-OUTROS"},
});

constexpr auto kWeaponTypes = std::to_array<DescribedCode<TpcnTipoArma>>({
    {taUsoPermitido, "0-USO PERMITIDO"},
    {taUsoRestrito, "1-USO RESTRITO"},
});

// Differs from kFreight400 only in the first two rows; a change to one of the other four texts
// belongs in both tables.
constexpr auto kFreightBefore400 = std::to_array<DescribedCode<TpcnModalidadeFrete>>({
    {mfContaEmitente, "0 - EMITENTE"},
    {mfContaDestinatario, "1 - DEST/REM"},
    {mfContaTerceiros, "2 - TERCEIROS"},
    {mfProprioRemetente, "3 - PROP/REMT"},
    {mfProprioDestinatario, "4 - PROP/DEST"},
    {mfSemFrete, "9 - SEM FRETE"},
});

constexpr auto kFreight400 = std::to_array<DescribedCode<TpcnModalidadeFrete>>({
    {mfContaEmitente, "0 - REMETENTE"},
    {mfContaDestinatario, "1 - DESTINATARIO"},
    {mfContaTerceiros, "2 - TERCEIROS"},
    {mfProprioRemetente, "3 - PROP/REMT"},
    {mfProprioDestinatario, "4 - PROP/DEST"},
    {mfSemFrete, "9 - SEM FRETE"},
});

}  // namespace

std::string DescribeVehicleRestriction(int tpRest) {
  return TextOf(kRestrictions, tpRest, std::to_string(tpRest) + std::string(kUndefinedMale));
}

// The fallback repeats the text as received, not the number read from it: "17" gives "17NÃO
// DEFINIDA" and "abc", read as 0, gives "abcNÃO DEFINIDA".
std::string DescribeVehicleColor(std::string_view cCorDENATRAN) {
  return TextOf(kColors, StrToIntDef(cCorDENATRAN, 0),
                std::string(cCorDENATRAN) + std::string(kUndefinedFemale));
}

// An enumerator without a row prints nothing, since there is no received code to show.
std::string DescribeVehicleCondition(TpcnCondicaoVeiculo condVeic) {
  return TextOf(kConditions, condVeic, "");
}

// Unlike the other textual codes, an unknown VIN code is not repeated: "X" gives just "NÃO
// DEFINIDA".
std::string DescribeVehicleVin(std::string_view VIN) {
  return TextOf(kVins, VIN, std::string(kUndefinedFemale));
}

std::string DescribeVehicleSpecies(int espVeic) {
  return TextOf(kSpecies, espVeic, std::to_string(espVeic) + std::string(kUndefinedFemale));
}

std::string DescribeVehicleType(int tpVeic) {
  return TextOf(kVehicleTypes, tpVeic, std::to_string(tpVeic) + std::string(kUndefinedMale));
}

// Works as the colour does: the parsed number is looked up and the received text is kept for the
// fallback, so kFuels must not gain a row 0 either.
std::string DescribeVehicleFuel(std::string_view tpComb) {
  return TextOf(kFuels, StrToIntDef(tpComb, 0), std::string(tpComb) + std::string(kUndefinedMale));
}

std::string DescribeVehicleOperation(TpcnTipoOperacao tpOp) { return TextOf(kOperations, tpOp, ""); }

std::string DescribeWeaponType(TpcnTipoArma tpArma) { return TextOf(kWeaponTypes, tpArma, ""); }

// The comparison relies on the enumerators of TpcnVersaoDF rising with the layout version; one
// added out of order would pick the wrong table.
std::string DescribeModalidadeFrete(TpcnModalidadeFrete modFrete, TpcnVersaoDF versao) {
  return versao < ve400 ? TextOf(kFreightBefore400, modFrete, "")
                        : TextOf(kFreight400, modFrete, "");
}

}  // namespace velnor
