#pragma once

// The DANFE's descriptions of the vehicle, weapon and freight codes.

#include <string>
#include <string_view>

#include "nfe/model/nfe_codes.h"

namespace velnor {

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

}  // namespace velnor
