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

// `samples(first, n, out)` copies n samples from `first` into out; it is
// called from several threads at once. False when cancelled (progress
// returned false) or libmseed failed (*error set).
bool packRuns(std::vector<PackRun>& runs, const SeedCodes& codes, int recordLength, int threads,
              const std::function<void(int64_t, int64_t, int32_t*)>& samples,
              const std::function<bool()>& runDone, QString* error);

// Numbers the records of the runs 1, 2, … in order (999999 is followed by 1).
void numberRecords(std::vector<PackRun>& runs, int recordLength);
