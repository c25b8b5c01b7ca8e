#pragma once
// Unusual levels. For each band and ten-minute slot of a day, the baseline
// is the same slot on the previous 14 days (in date order) on which that
// slot has data, provided there are at least 7: their median level m and
// median absolute deviation MAD, the robust deviation being 1.4826 × MAD
// (the standard deviation for normally spread levels). A level L is an
// anomaly when L − m exceeds k robust deviations (k = 3 by default) and is
// at least 3 dB: the floor keeps a quiet, very regular baseline from
// flagging noise.
#include "archive/dayrecord.h"

#include <vector>

namespace archive {

struct AnomalyRule {
    double k = 3;
    double floorDb = 3;
    int baselineDays = 14;
    int minimumDays = 7;
};

struct Anomaly {
    QString station;
    QDate date;
    int slot = 0;
    int band = 0;
    double level = 0;   // dB
    double median = 0;  // dB
    double excess = 0;  // level − median, dB
    double score = 0;   // excess in robust deviations; infinite when MAD is 0
};

// One station's days (with slots), in date order. Each anomaly once, in
// date, slot and band order.
std::vector<Anomaly> findAnomalies(const std::vector<DayRecord>& days, const AnomalyRule& rule = {});

// "20-30 Hz", and "HH:MM" of a slot's start.
QString bandName(int band);
QString slotTime(int slot);

}  // namespace archive
