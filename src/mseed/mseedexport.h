#pragma once
// A day file exported to miniSEED 2 with libmseed: Steim-2, big-endian,
// records of 4096 bytes (or 512), blockettes 1000 and 100 (the rate as
// fitted). One trace per recording, a new one after each hole the ticks
// show (tracetiming.h has the rule); the samples exactly as recorded, in
// order, a last partial block included. The records are packed on every
// core, in runs of their own start time, and written in order.
#include "mseed/seedcodes.h"

#include <QString>
#include <QTimeZone>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct MseedOptions {
    SeedCodes codes;
    int recordLength = 4096;   // 4096 or 512
    QTimeZone zone = QTimeZone::systemTimeZone();  // the clock's rules
    int threads = 0;           // 0: one per core
    int64_t chunkBytes = 0;    // 0: automatic (tests make chunks tiny)
    int64_t runSamples = 0;    // samples per packing run; 0: automatic
    // From any thread, with the part done (0…1); false cancels.
    std::function<bool(double)> progress;
};

struct MseedTrace {
    int recording = 0;       // 1-based, in file order
    int64_t startUs = 0;     // first sample, µs since 1970 UTC
    double rate = 0;
    int64_t samples = 0;
};

struct MseedResult {
    enum class Outcome { Done, Unusable, BadCodes, Cancelled };
    Outcome outcome = Outcome::Unusable;
    QString error;           // Italian, when not Done
    QString failedPath;      // the file the error is about, when it is one

    QString path;            // the miniSEED file
    SeedCodes codes;         // as written (the channel filled in)
    std::vector<MseedTrace> traces;
    int recordings = 0;
    int64_t samplesInFile = 0;
    int64_t samplesWritten = 0;
    int64_t untimedSamples = 0;  // of recordings without any time: not written
    int64_t badLines = 0;
    std::vector<int64_t> firstBadLines;
    int64_t records = 0;
    int64_t bytes = 0;
    bool rateMeasured = false;   // else the rate is the analysis default
};

MseedResult exportMiniSeed(const QString& dayPath, const QString& outPath, const MseedOptions& options);

// What the export did, in Italian, for the command line and the window.
QString mseedReport(const MseedResult& r);
