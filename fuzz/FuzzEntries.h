#pragma once
// The readers as the fuzz targets drive them: one entry per target, each taking arbitrary bytes.
// The libFuzzer programs (fuzz/*Fuzzer.cpp) and the regression test that reads every input kept
// in tests/regression/<target>/ call the same entries, so an input that once broke a reader is
// read again, the same way, by every ordinary test run.
//
// An entry returns false only when a reader broke a promise beyond not crashing: a file it
// accepted does not write and read back the same, or a read left the data. Crashes, reads past
// the data, hangs and runaway allocations are for the sanitizers and the fuzzer's limits to catch.
// The entries that read from a path write the bytes to a scratch file first (a directory of their
// own, made on first use, in the system's temporary folder).
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace FuzzEntries {

// The .svl project reader; what it accepts must write and read back equal.
bool ProjectFile(const uint8_t* data, size_t size);
// The settings store's file form; text it accepts must write out and parse back to the same text.
bool SettingsTree(const uint8_t* data, size_t size);
// The binary archive: the first byte gives a number of operations (up to 16), the next bytes one
// read each (numbers, strings, counts, byte runs, skips) over the rest. Only CArchiveException may
// come out, and the position stays inside the data.
bool Archive(const uint8_t* data, size_t size);
// The drag block of dragged sources: it parses or refuses.
bool DragBlock(const uint8_t* data, size_t size);
// The .svs shortcut-table reader; a table it read must write and read back the same size.
bool ShortCutTable(const uint8_t* data, size_t size);
// The .tml project's header and chunk walk.
bool TmlProject(const uint8_t* data, size_t size);
// Movie probing: the first byte's low bit says .wav (1) or .avi (0), the rest is the file.
bool MovieProbe(const uint8_t* data, size_t size);
// Still-picture probing: the first byte picks the extension among the clip filter's picture
// formats, the rest is the file. A picture the probe takes, of at most a million pixels, is then
// decoded as the thumbnail worker decodes it.
bool PictureProbe(const uint8_t* data, size_t size);

struct Target
{
    const char* name; // the fuzz program's name, and its folder of kept inputs
    bool (*read)(const uint8_t* data, size_t size);
};
// Every target, in the order above.
std::span<const Target> Targets();

// The directory and all it holds are removed when the process exits. For the scratch directories
// whose QTemporaryDir is never destroyed (the fuzzer ends the process with exit(), among Qt's own
// static objects), which would otherwise stay in the temporary folder after every run.
void RemoveAtExit(const QString& directory);

} // namespace FuzzEntries
