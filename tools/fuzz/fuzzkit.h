#pragma once
// Shared parts of the fuzz harnesses: the settings a run uses, taken from the input's first byte,
// and the check that stops a run on a broken promise. Each harness defines LLVMFuzzerTestOneInput;
// libFuzzer drives it, or replay.cpp runs it over the files of a corpus.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The first byte of an input picks the settings of its run:
//   bit 0     unit: 0 mmol/L, 1 mg/dL
//   bit 1     decimal sign: 0 ".", 1 ","
//   bits 2-3  day order: 0 y/m/d, 1 d/m/y, 2 m/d/y, 3 y/m/d
//   bits 4-6  language (its code page): Japanese, English, Polish, Chinese, Korean, then again
//   bit 7     date separator: 0 "/", 1 "."
struct FuzzSettings {
    QString unit, decimalSep, dateSep, shortDate, language;
};
FuzzSettings F_FuzzSettings_Of(uint8_t first);
// Applies the settings of the first byte (all defaults for an empty input) and gives the rest.
QByteArray F_FuzzSettings_Apply(const uint8_t *data, size_t size);

// A promise the code under test broke: tells which, with the input, and aborts.
[[noreturn]] void S_Fuzz_Fail(const char *what, const QString &detail);
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            S_Fuzz_Fail(#cond, detail);                                                            \
    } while (0)
