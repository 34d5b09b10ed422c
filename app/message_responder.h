// A stand-in for the program's message boxes. When a responder is installed, ShowWarning,
// ShowInformation and Confirm hand their message to it instead of showing a box, and Confirm
// returns its answer (the answer of the other two is ignored). Window tests install one so that
// no modal box ever blocks them; the program itself never does. User-interface thread only.
#pragma once

#include <QString>

#include <functional>

namespace qx {

enum class MessageKind { kWarning, kInformation, kConfirmation };

using MessageResponder = std::function<bool(MessageKind kind, const QString& text)>;

// Installs a responder and returns the one it replaces (an empty function means none).
MessageResponder SetMessageResponder(MessageResponder responder);
const MessageResponder& CurrentMessageResponder();

}  // namespace qx
