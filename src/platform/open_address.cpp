// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_address.h"

namespace lapforge {

std::string noHandlerMessage(const std::string& target) {
    static const std::string kMailto = "mailto:";
    if (target.rfind(kMailto, 0) == 0)
        return std::string(kMsgNoMailProgram) + "\r\n\r\n" + target.substr(kMailto.size());
    if (target.find("://") != std::string::npos) return std::string(kMsgNoBrowser) + "\r\n\r\n" + target;
    return std::string(kMsgNoDocumentViewer) + "\r\n\r\n" + target;
}

Outcome openAddress(Shell& shell, const std::string& target) {
    Outcome outcome;
    if (!shell.openDocument(target)) outcome.note(noHandlerMessage(target));
    return outcome;
}

}  // namespace lapforge
