/*
 * Builds the exception's message through PassTextThrough or, when the extra int selects that
 * overload, copies it unchanged.
 */
#include "nfe/dfe/kesp_exceptions.h"

#include "platform/text/text_utils.h"

namespace velnor {

EKespDFeException::EKespDFeException(std::string_view msg)
    : EKespException(PassTextThrough(msg)) {}

EKespDFeException::EKespDFeException(std::string_view msg, int /*dummy*/)
    : EKespException(std::string(msg)) {}

}  // namespace velnor
