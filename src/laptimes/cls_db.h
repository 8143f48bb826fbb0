// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "laptimes/record_lines.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lapforge {

// The record file: a text file of lines, one record per line, each written
// with CR LF.  A line ends at CR LF, at a lone CR or at a lone LF (a file
// edited by hand on another system still lists one record per line); the last
// line needs no line end.  The class keeps nothing between calls: every call
// opens the file, does its work and closes it again.
//
// A record is about a hundred bytes; a line longer than kMaxLine is no
// record but damage (a file that is not a lap-time database, or a broken
// one), and the calls that read lines one by one refuse it with Error 321
// before holding more of it.
class clsDB {
public:
    static constexpr std::size_t kMaxLine = std::size_t{4} << 20;

    // Line RecNr (0-based) of the file.  Error 53 when the file is missing,
    // Error 62 when it has no such line.
    std::string GetRecord(const std::filesystem::path& file, std::int32_t RecNr) const;

    // Appends `data` and CR LF; the file is created when missing.  When the
    // file's last line has no line end, one is written first, so the new
    // record never joins the old last line.
    void SaveNew(const std::filesystem::path& file, const std::string& data) const;

    // The number of lines; a missing file is first created empty.
    std::int32_t RecCount(const std::filesystem::path& file) const;

    // Removes line RecNr: the other lines are written to TempFile (a file left
    // behind there is replaced, never added to), which is then renamed over
    // `file`, so the file is either the old one or the new one, never half
    // written.  The file is read once, piece by piece, into TempFile: memory
    // stays the same whatever its size.  Error 53 when the file is missing,
    // Error 62 (nothing written) when it has no such line, Error 321 (nothing
    // written) for a line longer than kMaxLine.
    void DeleteRecord(const std::filesystem::path& file, const std::filesystem::path& TempFile,
                      std::int32_t RecNr) const;

    // Every line of the file in one read; the same lines that RecCount counts
    // and GetRecord returns one by one.  Error 53 when the file is missing.
    std::vector<std::string> readAll(const std::filesystem::path& file) const;

    // The same lines, read once into one buffer with the place of each line.
    // Error 53 when the file is missing, Error 321 for a line longer than
    // kMaxLine (found as the file is read, so no more of it is held).
    RecordLines readLines(const std::filesystem::path& file) const;

    // The size of the pieces in which the two calls below read a file.
    static constexpr std::size_t kStreamPiece = std::size_t{256} << 10;

    // The number of lines, read piece by piece: the file is never held whole.
    // Error 53 when the file is missing.
    std::size_t countLines(const std::filesystem::path& file, std::size_t piece = kStreamPiece) const;

    // Calls `onLine` with every line of the file, in order, reading it piece
    // by piece, so that each line is handled while it is still in the
    // processor's cache and the file is never held whole; returns the number
    // of lines.  A line longer than a piece is gathered whole.  Error 53 when
    // the file is missing, Error 321 for a line longer than kMaxLine.
    std::size_t forEachLine(const std::filesystem::path& file, const std::function<void(std::string_view)>& onLine,
                            std::size_t piece = kStreamPiece) const;
};

// The lines of a record file's bytes, as clsDB reads them.
std::vector<std::string> splitRecordLines(std::string_view bytes);

}  // namespace lapforge
