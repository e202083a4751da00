#pragma once

// The groups of the NF-e exchange INI, written and read in the format's order.
// Each function handles its sections whole: the tables, the conditions, the lists.

#include <string_view>

#include "exchange/ini_fields.h"
#include "nfe/model/nfe.h"

namespace velnor::exchange {

// Three-digit and two-digit numbering.
inline constexpr int kMaxEntries3 = 999;
inline constexpr int kMaxEntries2 = 99;
// Raises EKespNFeException when a list holds more entries than its numbering names.
void CheckListSize(int count, int limit, std::string_view section);

// infNFe, Identificacao, NFRef, Emitente, Avulsa, Destinatario, Retirada, Entrega.
void WriteHeader(const WriteContext& ctx, const TNFe& nfe);
void ReadHeader(const ReadContext& ctx, TNFe& nfe);
void WriteAutXML(const WriteContext& ctx, const TNFe& nfe);
void ReadAutXML(const ReadContext& ctx, TNFe& nfe);

// Produto and the item's details, its taxes, its observations.
void WriteItem(const WriteContext& ctx, const TNFe& nfe, const TDetCollectionItem& det, int i);
// False when the list ends at number i.
bool ReadItem(const ReadContext& ctx, TNFe& nfe, int i);
void WriteItemTaxes(const WriteContext& ctx, const TDetCollectionItem& det, int i);
void ReadItemTaxes(const ReadContext& ctx, TDetCollectionItem& det, int i);

// Total to Transportador; then the groups after the downloaders.
void WriteTotalsAndTransport(const WriteContext& ctx, const TNFe& nfe);
void WriteClosing(const WriteContext& ctx, const TNFe& nfe);
void ReadClosing(const ReadContext& ctx, TNFe& nfe);

// True when the value is absent, empty or "FIM".
bool IsListEnd(const std::string* value);

}  // namespace velnor::exchange
