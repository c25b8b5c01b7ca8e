/*
 * Turns the panel's typed texts into a checked Component and adds it to a FunctionGenerator.
 * checkComponent parses the boxes one waveform needs, lists each box it looks at in read and each
 * unusable one in bad, and fills component only when bad stays empty. checkUnitSine reuses that
 * check for a sine with its amplitude fixed at 1. addComponent then writes rate and amplitude into
 * the buffer before the waveform's generating call.
 */
#include "simulation/generatorinput.h"

#include "base/numbers.h"
#include "signal/samplebuffer.h"

namespace {

// Empty when the text is not a number or when num::toInt16 gives no value for it.
std::optional<int16_t> rateOf(const QString& text) {
    const auto v = num::toDouble(text);
    return v ? num::toInt16(*v) : std::nullopt;
}

std::optional<int32_t> wholeOf(const QString& text) {
    const auto v = num::toDouble(text);
    return v ? num::toInt32(*v) : std::nullopt;
}

}  // namespace

CheckedComponent checkComponent(Waveform wave, const GeneratorTexts& t) {
    CheckedComponent out;
    Component c;
    c.wave = wave;
    // Only sine and cosine refuse a rate of 0; the other waves accept it.
    const bool usesRate = wave == Waveform::Seno || wave == Waveform::Coseno;
    // Rate and amplitude are listed for every wave, then the one box that wave uses; Seriale lists
    // none.
    out.read = {GeneratorBox::Rate, GeneratorBox::Amplitude};
    switch (wave) {
    case Waveform::Seno: case Waveform::Coseno: case Waveform::Quadra:
        out.read.push_back(GeneratorBox::Frequency); break;
    case Waveform::Rumore: out.read.push_back(GeneratorBox::NoiseStep); break;
    case Waveform::Disturbo: out.read.push_back(GeneratorBox::ImpulsePos); break;
    case Waveform::Seriale: out.read.clear(); break;
    }

    // Every branch sets the rate first; sine and cosine divide by it.
    if (const auto r = rateOf(t.rate); r && !(usesRate && *r == 0)) c.rate = *r;
    else out.bad.push_back(GeneratorBox::Rate);
    if (const auto a = num::toDouble(t.amplitude)) c.amplitude = *a;
    else out.bad.push_back(GeneratorBox::Amplitude);

    switch (wave) {
    case Waveform::Seno:
        // The sine keeps a fractional frequency as float, while Coseno and Quadra go through
        // wholeOf to a 32-bit integer.
        if (const auto f = num::toSingle(t.frequency)) c.sineFrequency = *f;
        else out.bad.push_back(GeneratorBox::Frequency);
        c.message = t.amplitude + QStringLiteral(" x Seno ") + t.frequency + QStringLiteral(" Hz;");
        break;
    case Waveform::Coseno:
        if (const auto f = wholeOf(t.frequency)) c.frequency = *f;
        else out.bad.push_back(GeneratorBox::Frequency);
        c.message = t.amplitude + QStringLiteral(" xCoseno ") + t.frequency + QStringLiteral(" Hz;");
        break;
    case Waveform::Quadra:
        // No half period exists at 0 Hz or below.
        if (const auto f = wholeOf(t.frequency); f && *f > 0) c.frequency = *f;
        else out.bad.push_back(GeneratorBox::Frequency);
        c.message = t.amplitude + QStringLiteral(" x Quadra ") + t.frequency + QStringLiteral(" Hz;");
        break;
    case Waveform::Rumore:
        // A step of 0 or less never gets past the first sample.
        if (const auto s = rateOf(t.noiseStep); s && *s > 0) c.noiseStep = *s;
        else out.bad.push_back(GeneratorBox::NoiseStep);
        c.message = t.amplitude + QStringLiteral(" x Rumore ;");
        break;
    case Waveform::Disturbo: {
        // The leading number, read with a decimal point; no number means 0.
        const auto p = num::toInt16(num::leadingNumber(t.impulsePos));
        // The accepted range is 0 to kMaxBlock, both ends included.
        if (p && *p >= 0 && *p <= FunctionGenerator::kMaxBlock) c.position = *p;
        else out.bad.push_back(GeneratorBox::ImpulsePos);
        break;
    }
    case Waveform::Seriale:
        break;
    }
    // bad holds rate, amplitude, then the wave's box, in check order; any entry leaves component
    // empty.
    if (out.bad.empty()) out.component = c;
    return out;
}

// The amplitude text is forced to 1, so it cannot fail. The message is rebuilt from the typed
// frequency: 50 gives " 1 x Seno 50 Hz;".
CheckedComponent checkUnitSine(const GeneratorTexts& t) {
    GeneratorTexts unit = t;
    unit.amplitude = QStringLiteral("1");
    CheckedComponent out = checkComponent(Waveform::Seno, unit);
    std::erase(out.read, GeneratorBox::Amplitude);  // the unit amplitude is not read from the panel
    if (out.component) out.component->message = QStringLiteral(" 1 x Seno ") + t.frequency + QStringLiteral(" Hz;");
    return out;
}

// Rate and amplitude go to the buffer before the waveform's own call; Seriale sets only those two.
void addComponent(FunctionGenerator& buffer, const Component& c) {
    buffer.setSamplingRate(c.rate);
    buffer.setAmplitude(c.amplitude);
    switch (c.wave) {
    case Waveform::Seno: buffer.GenSine(c.sineFrequency); break;
    case Waveform::Coseno: buffer.GenCos(c.frequency); break;
    case Waveform::Quadra: buffer.GenSquare(c.frequency); break;
    case Waveform::Rumore: buffer.GenRumore(c.noiseStep); break;
    case Waveform::Disturbo: buffer.GenImpulse(c.position); break;
    case Waveform::Seriale: break;
    }
}
