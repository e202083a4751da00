#pragma once

// The decimal places and masks of the DANFE's quantities, unit values and
// rates, and the texts of those numbers.

#include <string>

#include "fiscal/codes/enums_without_codes.h"

namespace velnor {

// Decimal places and masks of quantities, unit values and rates.
class TCasasDecimais {
 public:
  TDetFormato Formato() const { return FFormato; }
  void SetFormato(TDetFormato value) { FFormato = value; }
  int qCom() const { return FqCom; }
  void SetqCom(int value);  // clamped to 0..4
  int vUnCom() const { return FvUnCom; }
  void SetvUnCom(int value);  // clamped to 0..10
  int Aliquota() const { return FAliquota; }
  void SetAliquota(int value);  // clamped to 0..4
  const std::string& MaskqCom() const { return FMaskqCom; }
  void SetMaskqCom(const std::string& value) { FMaskqCom = value; }
  const std::string& MaskvUnCom() const { return FMaskvUnCom; }
  void SetMaskvUnCom(const std::string& value) { FMaskvUnCom = value; }
  const std::string& MaskAliquota() const { return FMaskAliquota; }
  void SetMaskAliquota(const std::string& value) { FMaskAliquota = value; }

 private:
  TDetFormato FFormato = tdetInteger;
  int FqCom = 2;
  int FvUnCom = 2;
  int FAliquota = 2;
  std::string FMaskqCom = ",0.00";
  std::string FMaskvUnCom = ",0.00";
  std::string FMaskAliquota = ",0.00";
};

namespace danfe {

// By the places, or by the mask when the format is tdetMascara.
// Whole values without decimals unless forced.
std::string Quantity(double value, bool forceDecimals, const TCasasDecimais& places);
std::string UnitValue(double value, const TCasasDecimais& places);
std::string Rate(double value, const TCasasDecimais& places);

}  // namespace danfe

}  // namespace velnor
