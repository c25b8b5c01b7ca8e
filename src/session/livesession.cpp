/*
 * Stores the session's values and announces each change: live, block size and block time emit only
 * when the value differs, while messages, recording and playback always emit. Construction
 * attaches the state and the session, as host, to the program's one sample buffer; destruction
 * detaches both.
 */
#include "session/livesession.h"

#include "signal/spectrumstore.h"

LiveSession::LiveSession() { Segnale().attach(&state, this); }

LiveSession::~LiveSession() { Segnale().attach(nullptr, nullptr); }

void LiveSession::setLive(bool on) {
    if (on == live_) return;
    live_ = on;
    emit liveChanged(on);
}

void LiveSession::setBlockSize(int n) {
    if (n == blockSize_) return;
    blockSize_ = n;
    emit blockSizeChanged(n);
}

void LiveSession::setBlockTime(const QString& text) {
    if (text == blockTime_) return;
    blockTime_ = text;
    emit blockTimeChanged(text);
}

void LiveSession::showMessage(const QString& text) {
    message_ = text;
    emit messageChanged(text);
}

void LiveSession::clearMessage(const QString& text) {
    // Clears only while the line still shows `text`, so a newer message put there meanwhile is not
    // wiped.
    if (message_ == text) showMessage(QString());
}

void LiveSession::setRecording(bool on) {
    state.RECORDING = on;
    emit recordingChanged(on);
}

void LiveSession::setPlayback(bool on) {
    state.STATOPlayBack = on;
    emit playbackChanged(on);
}

// Copies every spectrum bin and every band level into the waterfall at `msecs`, then announces the
// block; bins never written go in as 0.
void LiveSession::blockDone(qint64 msecs) {
    std::array<double, WaterfallRing::kBins> power;
    const SpectrumStore& spectrum = Spettro();
    for (int b = 0; b < WaterfallRing::kBins; ++b) power[size_t(b)] = spectrum.value(b);
    std::array<double, WaterfallRing::kBands> bands;
    for (int j = 0; j < WaterfallRing::kBands; ++j) bands[size_t(j)] = meters.DammiVUmeterValue(j);
    waterfall.add(msecs, power, bands);
    emit blockAnalysed();
}

void LiveSession::recordSample(int16_t value) {
    if (recorder_) recorder_->recordSample(value);
}

void LiveSession::recordLine(const QString& line) {
    if (recorder_) recorder_->recordLine(line);
}

void LiveSession::setOffsetText(const QString& text) { emit offsetSuggested(text); }
