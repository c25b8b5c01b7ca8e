#pragma once
// Packing runs of samples into miniSEED records with libmseed, each run
// with its own start time, on several threads; then the record sequence
// numbers made continuous over the whole file.
#include "mseed/seedcodes.h"

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct PackRun {
    int64_t first = 0;       // sample of the day it starts at
    int64_t count = 0;
    int64_t startUs = 0;     // µs since 1970 UTC
    double rate = 0;
    QByteArray records;      // filled by packRuns
};

// Packs the runs on `threads` threads while the calling thread hands each
// packed run, in order and with its records numbered 1, 2, … over the whole
// file (999999 is followed by 1), to `write`, then frees it. `samples(first,
// n, out)` copies n samples from `first` into out, from several threads at
// once; `runDone` is called from the packers (false cancels). False when
// cancelled, when libmseed failed or `write` did (*error then says why).
bool packAndWrite(std::vector<PackRun>& runs, const SeedCodes& codes, int recordLength, int threads,
                  const std::function<void(int64_t, int64_t, int32_t*)>& samples,
                  const std::function<bool()>& runDone,
                  const std::function<bool(const QByteArray&)>& write, QString* error);
