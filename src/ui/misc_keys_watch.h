// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "season/season_document.h"
#include "season/season_schema.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace lapforge::ui {

// What a dialog that writes the working copy's Misc keys itself (the points
// table, the GP2Edit patch file) changed: the keys are read when the watch
// begins and compared afterwards, and a change marks the season changed.
class MiscKeysWatch {
public:
    MiscKeysWatch(AppContext& ctx, SeasonDocument& doc, std::initializer_list<const char*> keys)
        : ctx_(&ctx), doc_(&doc), keys_(keys), before_(now()) {}

    // Marks the season changed when a key holds other than when the watch began.
    void markIfChanged() const {
        if (now() != before_) doc_->markChanged();
    }

private:
    std::string now() const {
        std::string values;
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (i > 0) values += '|';
            values += ctx_->misc.ReadINI(kMiscSection, keys_[i], doc_->WorkingCopy);
        }
        return values;
    }

    AppContext* ctx_;
    SeasonDocument* doc_;
    std::vector<const char*> keys_;
    std::string before_;
};

}  // namespace lapforge::ui
