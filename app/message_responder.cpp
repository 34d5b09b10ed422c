/*
 * Keeps one process-wide responder in a function-local static, empty until one is set and built on
 * first use.
 */
#include "app/message_responder.h"

#include <utility>

namespace qx {
namespace {

MessageResponder& Responder() {
  static MessageResponder responder;
  return responder;
}

}  // namespace

MessageResponder SetMessageResponder(MessageResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

const MessageResponder& CurrentMessageResponder() { return Responder(); }

}  // namespace qx
