// SPDX-License-Identifier: GPL-3.0-or-later
// The operations that write files take the context as a non-const
// reference: writing is a change the caller must be able to see in the
// signature.  These checks fail to compile when one takes it as const again.

#include "program/app_context.h"
#include "season/season_document.h"
#include "tools/file_converter.h"
#include "tools/point_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lapforge::test {
namespace {
namespace fs = std::filesystem;

template <typename Ctx>
concept StoresPoints = requires(Ctx& ctx, const SeasonDocument& doc, const PointFields& fields) {
    StorePoints(ctx, doc, fields);
};
template <typename Ctx>
concept ConvertsSeasons = requires(Ctx& ctx, const fs::path& p) {
    ConvertWinTrackMan(ctx, p, p);
    ConvertSeason10(ctx, p, p);
    ConvertSeason12(ctx, p, p);
    ConvertLapDatabase(ctx, p);
};

static_assert(StoresPoints<AppContext> && !StoresPoints<const AppContext>);
static_assert(ConvertsSeasons<AppContext> && !ConvertsSeasons<const AppContext>);

TEST(WritersContext, FileWritersTakeANonConstContext) { SUCCEED(); }

}  // namespace
}  // namespace lapforge::test
