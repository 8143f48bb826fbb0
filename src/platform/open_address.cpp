// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_address.h"

namespace lapforge {

std::string noHandlerMessage(const std::string& target) {
    static const std::string kMailto = "mailto:";
    if (target.rfind(kMailto, 0) == 0) return std::string(kMsgNoMailProgram) + "\r\n\r\n" + target.substr(kMailto.size());
    if (target.find("://") != std::string::npos) return std::string(kMsgNoBrowser) + "\r\n\r\n" + target;
    return std::string(kMsgNoDocumentViewer) + "\r\n\r\n" + target;
}

bool OpenOrShowAddress(Prompter& prompter, Shell& shell, const std::string& target) {
    if (shell.openDocument(target)) return true;
    prompter.message(noHandlerMessage(target), Buttons::OK, Icon::Information, kMessageTitle);
    return false;
}

}  // namespace lapforge
