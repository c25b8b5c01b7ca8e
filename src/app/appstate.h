#pragma once
// Fields of the main window that other windows and the sample buffer read
// and write. Plain data, so the logic that uses it needs no widget.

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
