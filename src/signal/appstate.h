#pragma once
// The live numbers the sample buffer, the meters and the windows share:
// peaks, modes and gains. Plain data; the live session owns it.

struct AppState {
    double maxvaluefft = 0;
    double maxvaluemeter = 0;
    double maxvaluemeter_010hz = 0;
    float PuntPenninoCnt = 0;
    bool RECORDING = false;
    bool OFFSET_AUTOMATICO = false;
    bool STATOPlayBack = false;
    float PreAmplificatore = 1;
    float Amplificatore = 1;
};
