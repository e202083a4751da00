#pragma once

// The texts every DANFE prints alike: the descriptions of the vehicle, weapon
// and freight codes, the formats of its values and the texts it builds from
// one document.

#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/number_utils.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "platform/currency.h"

namespace velnor {

class TNFe;
class TDetCollectionItem;

// An unknown number or code is printed followed directly (no separator) by
// "NÃO DEFINIDO" or "NÃO DEFINIDA".

std::string DescribeVehicleRestriction(int tpRest);
// The text is read as a number, 0 when it is none.
std::string DescribeVehicleColor(std::string_view cCorDENATRAN);
std::string DescribeVehicleCondition(TpcnCondicaoVeiculo condVeic);
// "R" or "N" exactly.
std::string DescribeVehicleVin(std::string_view VIN);
std::string DescribeVehicleSpecies(int espVeic);
std::string DescribeVehicleType(int tpVeic);
// The text is read as a number, 0 when it is none.
std::string DescribeVehicleFuel(std::string_view tpComb);
std::string DescribeVehicleOperation(TpcnTipoOperacao tpOp);
std::string DescribeWeaponType(TpcnTipoArma tpArma);
// The texts of the layouts before 4.00 call the first two modalities by the
// issuer and the recipient; 4.00 by the sender and the recipient.
std::string DescribeModalidadeFrete(TpcnModalidadeFrete modFrete, TpcnVersaoDF versao);

namespace danfe {

// Formats.
// "1.234,56".
inline std::string Money(const Currency& value) { return FormatFloatCommaDecimal(value.ToDouble()); }
inline std::string Money(double value) { return FormatFloatCommaDecimal(value); }
// "1.234,560".
std::string Weight(const Currency& value);
// The time part in the long time format; empty when it is 0.
std::string TimeText(double dateTime);
// The format with its first "%s" replaced by the text.
std::string FormatOne(std::string_view format, std::string_view text);
// `street`, then the number unless it is "0".
std::string StreetAndNumber(std::string_view street, std::string_view number);

// Texts built from a document. Item arguments are zero-based indexes into Det.
// The item of that index; none outside the list.
const TDetCollectionItem* ItemAt(const TNFe& nfe, int index);
// Between the detail texts of an item: a line break (CRLF), or " - ".
std::string DetailSeparator(bool lineBreak);
// The trimmed bar code when it is preferred and there is one ("SEM GTIN" is
// none), else the trimmed product code.
std::string ItemCode(bool preferBarCode, const std::string& barCode, const std::string& productCode);
// The trade name when it is preferred and given, else the name.
std::string PrintedName(bool preferTradeName, const std::string& name, const std::string& tradeName);
// The first text, and the second on a line of its own when it is not empty.
std::string OneOrTwoLines(std::string first, const std::string& second);
// infAdFisco, with "; " after it when infCpl follows and it does not end in ";".
std::string FiscalInformation(const TNFe& nfe);
// " CNPJ: " or " CPF: " and the formatted number; empty for none.
std::string DocumentWithLabel(const std::string& CNPJCPF);
// The item's trimmed infAdProd, each ";" made a separator, after a separator;
// empty when it has none or the index is outside the list.
std::string ItemAdditionalInformation(const TNFe& nfe, int item, const std::string& separator);
// A separator, "N.Pedido = " xPed, two blanks and "N.Item = " nItemPed; empty
// when the item has neither.
std::string PurchaseOrder(const TNFe& nfe, int item, const std::string& separator);
// "campo: texto" of each observation, joined by ";", then "; "; empty for none.
std::string TaxpayerObservations(const TNFe& nfe);
std::string FiscalObservations(const TNFe& nfe);
// "PROCESSO OU ATO CONCESSÓRIO Nº: " and " - ORIGEM: " of each referenced
// process, joined by ";", then "; "; empty for none.
std::string ReferencedProcesses(const TNFe& nfe);
// The CST's code, but under Simples Nacional the CSOSN's unless the CST is
// 02, 15, 53 or 61.
std::string CstText(TpcnCRT CRT, TpcnCSOSNIcms CSOSN, TpcnCSTIcms CST);

}  // namespace danfe

}  // namespace velnor
