#pragma once
// The program's one sample buffer. Samples arrive one at a time through
// InserisciDatoSeriale (receiver, playback) or a block at a time from the
// generators; each completed block drives plot, transform and recording
// through the Host.
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct AppState;

class FunctionGenerator {
public:
    // What the buffer asks of its host (the live session) at the end of a block.
    class Host {
    public:
        virtual ~Host() = default;
        // One sample line of the recording (called only while recording).
        virtual void recordSample(int16_t value) = 0;
        // A whole line of the recording, without line end.
        virtual void recordLine(const QString& line) = 0;
        virtual void runGenerate() = 0;   // "Genera"
        virtual void runTransform() = 0;  // "FFT ELABORA!"
        virtual QString offsetText() const = 0;
        virtual void setOffsetText(const QString& text) = 0;
        virtual void showSampleRate(const QString& text) = 0;
        // The outermost block scope begins and ends (the window holds its
        // canvas repaints meanwhile).
        virtual void blockBegun() {}
        virtual void blockEnded() {}
    };

    // Held while a block is completed, plot and spectrum cycle included, and
    // by a spectrum cycle started on its own. Nestable.
    class BlockScope {
    public:
        explicit BlockScope(FunctionGenerator& b) : b_(b) { b_.enterBlock(); }
        ~BlockScope() { b_.leaveBlock(); }
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        FunctionGenerator& b_;
    };
    bool completingBlock() const { return blockDepth_ > 0; }
    // Runs `action` now, or, while a block is being completed, once it is
    // done: actions that change recording or playback state never act in the
    // middle of a block. Dropped when `context` is gone by then.
    void afterBlock(const QObject* context, std::function<void()> action);

    static constexpr int kSize = 4001;  // indices 0..4000
    static constexpr int kMaxBlock = 4000;

    FunctionGenerator() = default;
    void attach(AppState* state, Host* host) { state_ = state; host_ = host; }

    int16_t nsamples() const { return nsamples_; }
    // Block length 1..4000; other values are refused (false) and change nothing.
    bool setNsamples(int n);

    int16_t PosSeriale = 0;
    int32_t FrequenzaCampionamento = 0;
    std::array<double, kSize> ValoriCampioni{};
    double Ampiezza = 0;
    uint32_t UltimoTick = 0;
    int32_t ContaTrasformate = 0;

    int32_t SamplingRate() const { return FrequenzaCampionamento; }
    // The value rounded halves to even into 32 bits; false (and no change) on overflow.
    bool setSamplingRate(double value);
    double amplitude() const { return Ampiezza; }
    void setAmplitude(double value) { Ampiezza = value; }
    // Text in the user's locale; false (and no change) when it is not a number.
    bool setAmplitude(const QString& text);

    // Sample i divided by the amplifier gain, then by the pre-amplifier gain.
    // A gain of 0 (or not finite) counts as 1; an index outside 0..4000 reads 0.
    double Samples(int i) const;
    // ValoriCampioni(n) := val; an index outside 0..4000 is ignored.
    void LoadVad(double val, int n);
    int NumSamples() const { return nsamples_; }

    // Per-sample entry point: an increment, a store and a test, except at the
    // end of a block.
    void InserisciDatoSeriale(int16_t val) {
        if (++PosSeriale > nsamples_) PosSeriale = 1;
        if (recording()) host_->recordSample(val);
        ValoriCampioni[size_t(PosSeriale)] = val;
        if (PosSeriale == nsamples_) completeBlock();
    }

    // Long time, ":", hundredths of the second without leading zero.
    QString getTimeStamp() const;
    // Zeroes samples 1..nsamples; index 0 and the rest keep their values.
    void Clear();

    // Test-signal generators (signal/generators.cpp).
    void GenSine(float Frequency);
    void GenCos(int32_t Frequency);
    void GenRumore(int16_t stepp);
    void GenImpulse(int16_t position);
    void GenSquare(int32_t Frequency);

    // Window functions over the block (signal/windows.cpp).
    void ApplyHamming();
    void ApplyHanning();
    void ApplyBlackman();

private:
    bool recording() const;
    void completeBlock();
    void automaticOffset();
    void enterBlock();
    void leaveBlock();

    int16_t nsamples_ = 0;
    AppState* state_ = nullptr;
    Host* host_ = nullptr;
    int blockDepth_ = 0;
    std::vector<std::pair<QPointer<const QObject>, std::function<void()>>> deferred_;
};

// The program's one buffer.
FunctionGenerator& Segnale();
