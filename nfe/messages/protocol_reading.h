#pragma once

// A note's authorisation protocol (protNFe) read whole or not at all: its
// infProt holds every field its schema requires, each field once and only in
// the NF-e namespace, each value as its schema spells it (no blanks around a
// code, a date-time that is one). A protocol read so is reported, filed and
// printed as it stands; any other is no protocol of the note.

#include <string>
#include <string_view>

#include "nfe/messages/message_io.h"
#include "nfe/model/proc_nfe.h"

namespace velnor {

// Reads the infProt of `protocol` into tpAmb, verAplic, chNFe, dhRecbto,
// nProt, digVal, cStat, xMotivo, cMsg and xMsg of `fields` (the others are
// left alone), the key from the element "ch" + `group` ("chNFe").
// EUnreadableAnswer, naming what cannot be read, when the protocol is not
// whole; chNFe then holds the key when it was read, else is empty.
void ReadWholeProtocol(const AnswerPlaces& places, AnswerPlaces::Element protocol, TProtocolFields& fields,
                       std::string_view group = "NFe");

// EUnreadableAnswer when the batch's answer `answer` holds the NF-e child
// `protocol` though its status `cStat` is not the batch processed. A status of
// 0 is left to its own check.
void RefuseProtocolUnlessProcessed(const AnswerPlaces& places, AnswerPlaces::Element answer,
                                   std::string_view protocol, std::int32_t cStat);

// Why a protocol cannot be taken in the environment `environment`: it is of
// another environment (but the refusal that says so, 252, of the receiving
// one); it authorises or denies the note's use without the
// note's digest (digVal) or its fifteen-digit number (nProt); or, of any other
// status, it carries a number, which only an authorisation or a denial is
// given. Empty when it can.
std::string ProcessedProtocolFault(const TProtocolFields& fields, TpcnTipoAmbiente environment);

// Whether two protocols of one key say the same of the note: same key,
// status, protocol number and digest.
bool SameProtocol(const TProtocolFields& a, const TProtocolFields& b);

}  // namespace velnor
