/*
 * Holds the program's single sample buffer and spectrum as function-local statics and runs the
 * block cycle. A completed block, under a BlockScope, asks the host to generate and transform, may
 * compute an automatic offset, shows the measured sample rate and writes a recording line. Actions
 * given to afterBlock while a block is open wait until the outermost scope closes.
 */
#include "signal/samplebuffer.h"

#include "dayfile/dayfilewriter.h"
#include "signal/appstate.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "signal/spectrumstore.h"

#include <algorithm>
#include <cmath>

FunctionGenerator& Segnale() {
    static FunctionGenerator buffer;
    return buffer;
}

SpectrumStore& Spettro() {
    static SpectrumStore spectrum;
    return spectrum;
}

bool FunctionGenerator::setNsamples(int n) {
    if (n < 1 || n > kMaxBlock) return false;
    nsamples_ = int16_t(n);
    return true;
}

bool FunctionGenerator::setSamplingRate(double value) {
    const auto v = num::toInt32(value);
    if (!v) return false;
    FrequenzaCampionamento = *v;
    return true;
}

bool FunctionGenerator::setAmplitude(const QString& text) {
    const auto v = num::toDouble(text);
    if (!v) return false;
    Ampiezza = *v;
    return true;
}

double FunctionGenerator::Samples(int i) const {
    if (i < 0 || i >= kSize) return 0.0;
    auto gain = [](float g) { return (g == 0.0f || !std::isfinite(g)) ? 1.0 : double(g); };
    const double amp = state_ ? gain(state_->Amplificatore) : 1.0;
    const double pre = state_ ? gain(state_->PreAmplificatore) : 1.0;
    return ValoriCampioni[size_t(i)] / amp / pre;
}

void FunctionGenerator::LoadVad(double val, int n) {
    if (n >= 0 && n < kSize) ValoriCampioni[size_t(n)] = val;
}

QString FunctionGenerator::getTimeStamp() const {
    const QTime now = platform().now().time();
    const int s = now.hour() * 3600 + now.minute() * 60 + now.second();
    const float t = float(double(now.msecsSinceStartOfDay()) / 1000.0);
    // One clock reading for both, so the hundredths stay within 0..99.
    int hundredths = int(num::Int(100.0 * (double(t) - s)));
    // The float t can round up to the next whole second, which would give 100; the clamp keeps
    // such results within 0..99.
    hundredths = std::clamp(hundredths, 0, 99);
    return num::longTime(now) + u':' + QString::number(hundredths);
}

void FunctionGenerator::Clear() {
    for (int i = 1; i <= nsamples_; ++i) ValoriCampioni[size_t(i)] = 0.0;
}

bool FunctionGenerator::recording() const { return state_ && host_ && state_->RECORDING; }

void FunctionGenerator::afterBlock(const QObject* context, std::function<void()> action) {
    if (blockDepth_ == 0) action();
    else deferred_.emplace_back(context, std::move(action));
}

void FunctionGenerator::enterBlock() {
    // Only the outermost entry tells the host that a block began.
    if (blockDepth_++ == 0 && host_) host_->blockBegun();
}

void FunctionGenerator::leaveBlock() {
    if (--blockDepth_ > 0) return;
    if (host_) host_->blockEnded();
    // An action may complete a block of its own; what it defers runs here too.
    while (!deferred_.empty()) {
        // Moving the list out first lets an action defer new ones without touching the vector
        // being walked; the loop repeats until none remain.
        auto actions = std::move(deferred_);
        deferred_.clear();
        for (auto& [context, action] : actions)
            if (context) action();
    }
}

void FunctionGenerator::completeBlock() {
    const BlockScope scope(*this);
    const uint32_t t = platform().tickCount();
    if (host_) {
        host_->runGenerate();
        host_->runTransform();
    }
    ++ContaTrasformate;
    if (state_ && host_ && state_->OFFSET_AUTOMATICO) automaticOffset();
    if (t != UltimoTick && host_ && !(state_ && state_->STATOPlayBack)) {
        const uint32_t elapsed = t - UltimoTick;  // modulo 2^32: survives the wrap
        // Example: 512 samples with 256 ms between block ends give 512 / 0.256, shown as 2000.
        host_->showSampleRate(num::format(double(nsamples_) / (double(elapsed) / 1000.0), "0"));
    }
    if (recording()) {
        const uint32_t t2 = platform().tickCount();
        host_->recordLine(dayfile::blockLine(ContaTrasformate, int32_t(t2), getTimeStamp(), host_->offsetText()));
    }
    UltimoTick = t;
}

void FunctionGenerator::automaticOffset() {
    // Waits for a block in which the offset box holds a number: the samples
    // hold reading + old offset, and without it the reading is unknown.
    const auto off = num::toSingle(host_->offsetText());
    if (!off) return;
    int16_t max = -32768, min = 32767;
    for (int i = 1; i <= nsamples_; ++i) {
        const double d = ValoriCampioni[size_t(i)] - double(*off);
        // A difference that does not fit in 16 bits is left out of max and min.
        if (d > max) { if (auto r = num::toInt16(d)) max = *r; }
        if (d < min) { if (auto r = num::toInt16(d)) min = *r; }
    }
    // Cleared even when the span overflows, so a request computes the offset only once.
    state_->OFFSET_AUTOMATICO = false;
    const int span = int(max) - int(min);
    if (span < -32768 || span > 32767) return;  // a 16-bit difference that overflows
    // Example: min -100 and max 300 give span 400 and centre -(200 + -100) = -100.
    const double centre = -(double(span) / 2.0 + min);
    host_->setOffsetText(QString::number(qint64(num::Int(centre))));
}
