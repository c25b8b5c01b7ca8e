#pragma once
// What "Genera" reads from the generator panel, checked before anything is
// touched: a box that does not hold a usable number stops the whole action
// (the panel shows that box in red), so no half-made component reaches the
// buffer and the message line never lists a component that was not added.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class FunctionGenerator;

enum class Waveform { Seno, Coseno, Quadra, Disturbo, Rumore, Seriale };

// The texts of the panel's boxes, as typed.
struct GeneratorTexts {
    QString amplitude;   // TAmpl
    QString frequency;   // txtfreq
    QString rate;        // txtsamp
    QString noiseStep;   // TPassoRumore
    QString impulsePos;  // txt_impulsepos
};

enum class GeneratorBox { Amplitude, Frequency, Rate, NoiseStep, ImpulsePos };

// One component ready to be added.
struct Component {
    Waveform wave = Waveform::Seriale;
    int16_t rate = 0;
    double amplitude = 0;
    float sineFrequency = 0;  // Seno
    int32_t frequency = 0;    // Coseno, Quadra
    int16_t noiseStep = 0;    // Rumore
    int16_t position = 0;     // Disturbo
    QString message;          // appended to the message line
};

struct CheckedComponent {
    std::optional<Component> component;
    std::vector<GeneratorBox> read;  // boxes the check looked at
    std::vector<GeneratorBox> bad;   // those of them that stopped it
};

// The component "Genera" adds for a generator waveform (not Seriale).
CheckedComponent checkComponent(Waveform wave, const GeneratorTexts& texts);

// The unit sine that a simulation step with "Rumore" buries in the noise.
CheckedComponent checkUnitSine(const GeneratorTexts& texts);

// Sets rate and amplitude and adds the component (the square wave overwrites).
void addComponent(FunctionGenerator& buffer, const Component& c);
