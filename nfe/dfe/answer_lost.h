#pragma once

// A request the authority may have acted on whose answer never arrived whole or
// could not be read: the connection cut after the request was written, the
// time limit passed while waiting, a server error (5xx), an answer that is not
// one. What the authority holds is unknown until it is asked; nothing about it
// says "nothing was exchanged".

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor {

class EAnswerLost : public EKespDFeException {
 public:
  using EKespDFeException::EKespDFeException;
};

// A batch the authority received and still reported in processing (105) when
// the receipt polls ran out: it may authorise the notes at any moment, so
// their situation is as unknown as after a lost answer. The message is the
// authority's reason.
class EBatchInProcessing : public EAnswerLost {
 public:
  using EAnswerLost::EAnswerLost;
};

}  // namespace velnor
