#include "mseed/tracetiming.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kHoleMs = 1800;
// Clock readings further than this from the median reading slipped (the
// hundredths are read apart from the seconds).
constexpr double kSlipMs = 500;
constexpr int64_t kDayMs = 86'400'000;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

int64_t localMsOf(QDate date, int64_t timeOfDayMs) {
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch() + timeOfDayMs;
}

struct Point {
    double n;   // samples so far
    double t;   // unwrapped tick, ms
    int32_t stamp;
};

// The clock readings as UTC, chained along the ticks from `anchor` (the
// first reading's instant); the sum of distances from the predictions.
double chain(const std::vector<Point>& pts, const ZoneOffsets& zone, int64_t anchor, std::vector<double>& utc) {
    utc.assign(pts.size(), NAN);
    double residual = 0;
    bool have = false;
    double lastUtc = 0, lastT = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
        if (pts[k].stamp < 0) continue;
        if (!have) {
            utc[k] = double(anchor);
        } else {
            const int64_t predicted = int64_t(std::llround(lastUtc + (pts[k].t - lastT)));
            utc[k] = double(zone.nearestUtc(pts[k].stamp, predicted));
            residual += std::abs(utc[k] - double(predicted));
        }
        have = true;
        lastUtc = utc[k];
        lastT = pts[k].t;
    }
    return residual;
}

}  // namespace

RecordingTiming fitRecording(const RecordingMarks& r, const QTimeZone& tz, double fallbackRate) {
    RecordingTiming out;
    out.rate = fallbackRate;
    if (r.samples <= 0) return out;

    std::vector<Point> pts;
    bool haveTick = false;
    uint32_t lastTick = 0;
    double t = 0;
    for (const BlockMark& b : r.blocks) {
        if (!b.tick) continue;
        // The counter wraps at 2^32: the step is the signed difference.
        t = haveTick ? t + double(int32_t(*b.tick - lastTick)) : double(*b.tick);
        lastTick = *b.tick;
        haveTick = true;
        pts.push_back({double(b.samples), t, b.stampMs});
    }

    // Pace from the pairs, for finding the holes.
    std::vector<double> paces;
    for (size_t k = 1; k < pts.size(); ++k) {
        const double dn = pts[k].n - pts[k - 1].n, dt = pts[k].t - pts[k - 1].t;
        if (dn > 0 && dt > 0) paces.push_back(dt / dn);
    }
    const double pace0 = paces.empty() ? 1000.0 / fallbackRate : median(paces);
    std::vector<size_t> segStart;  // index into pts of each trace's first block line
    for (size_t k = 0; k < pts.size(); ++k) {
        if (k == 0) {
            segStart.push_back(0);
            continue;
        }
        const double expected = (pts[k].n - pts[k - 1].n) * pace0;
        if (std::abs((pts[k].t - pts[k - 1].t) - expected) > kHoleMs) segStart.push_back(k);
    }
    segStart.push_back(pts.size());

    // Shared period, one start per trace.
    double sxy = 0, sxx = 0;
    std::vector<double> meanN, meanT;
    for (size_t s = 0; s + 1 < segStart.size(); ++s) {
        double mn = 0, mt = 0;
        const size_t a = segStart[s], b = segStart[s + 1];
        for (size_t k = a; k < b; ++k) mn += pts[k].n, mt += pts[k].t;
        mn /= double(b - a), mt /= double(b - a);
        for (size_t k = a; k < b; ++k) sxy += (pts[k].n - mn) * (pts[k].t - mt), sxx += (pts[k].n - mn) * (pts[k].n - mn);
        meanN.push_back(mn), meanT.push_back(mt);
    }
    double period = pace0;
    if (sxx > 0 && sxy > 0) {
        period = sxy / sxx;
        out.rateMeasured = true;
    }
    // Tick of sample n of trace s.
    auto tickAt = [&](size_t s, double n) { return meanT[s] + (n - meanN[s]) * period; };

    // Clock minus tick along the recording.
    double d0 = 0, drift = 0, tMid = 0;
    bool clock = false;
    if (!pts.empty()) {
        const int64_t margin = 2 * kDayMs;
        const int64_t approx = localMsOf(r.date.isValid() ? r.date : QDate(1970, 1, 1), 0);
        const int64_t span = int64_t(pts.back().t - pts.front().t);
        const ZoneOffsets zone(tz, approx - margin, approx + std::max<int64_t>(span, 0) + 2 * margin);
        const auto first = std::find_if(pts.begin(), pts.end(), [](const Point& p) { return p.stamp >= 0; });
        if (first != pts.end() && r.date.isValid()) {
            // The first reading's date: the start line's, the next one when
            // the clock passed midnight before it.
            const bool nextDay = r.startMs >= 0 && first->stamp < r.startMs - kDayMs / 2;
            const std::vector<int64_t> anchors = zone.utcOf(localMsOf(r.date.addDays(nextDay ? 1 : 0), first->stamp));
            std::vector<double> utc, best;
            double bestResidual = -1;
            for (const int64_t a : anchors.empty() ? std::vector<int64_t>{localMsOf(r.date, first->stamp) - zone.offsetMs(localMsOf(r.date, 0))} : anchors) {
                const double residual = chain(pts, zone, a, utc);
                if (bestResidual < 0 || residual < bestResidual - 1000) bestResidual = residual, best = utc;
            }
            std::vector<double> offsets;
            for (size_t k = 0; k < pts.size(); ++k)
                if (!std::isnan(best[k])) offsets.push_back(best[k] - pts[k].t);
            const double med = median(offsets);
            // Sums about the median, which keeps them small.
            auto kept = [&](size_t k) { return !std::isnan(best[k]) && std::abs(best[k] - pts[k].t - med) <= kSlipMs; };
            double sw = 0, st = 0, so = 0;
            for (size_t k = 0; k < pts.size(); ++k) {
                if (std::isnan(best[k])) continue;
                if (!kept(k)) {
                    ++out.clockOutliers;
                    continue;
                }
                sw += 1, st += pts[k].t - pts.front().t, so += best[k] - pts[k].t - med;
            }
            tMid = pts.front().t + st / sw;
            d0 = med + so / sw;
            double stt = 0, sto = 0;
            for (size_t k = 0; k < pts.size(); ++k) {
                if (!kept(k)) continue;
                const double dt = pts[k].t - tMid;
                stt += dt * dt, sto += dt * (best[k] - pts[k].t - d0);
            }
            // A drift needs a minute of readings to be told from jitter;
            // a clock a thousandth off is no clock at all.
            if (sw >= 3 && pts.back().t - pts.front().t >= 60'000 && stt > 0) drift = std::clamp(sto / stt, -1e-3, 1e-3);
            clock = true;
        } else if (r.startMs >= 0 && r.date.isValid()) {
            // No clock reading: the first sample at the start line's time.
            const std::vector<int64_t> at = zone.utcOf(localMsOf(r.date, r.startMs));
            if (!at.empty()) {
                tMid = tickAt(0, 0);
                d0 = double(at.front()) - tMid;
                clock = true;
            }
        }
    }

    auto utcAt = [&](double tick) { return tick + d0 + drift * (tick - tMid); };
    if (clock) {
        out.rate = 1000.0 / (period * (1 + drift));
        for (size_t s = 0; s + 1 < segStart.size(); ++s) {
            TraceTime tr;
            // The block that holds a hole stays with the trace before it:
            // the block lines cannot tell where in it the hole fell, and the
            // next trace's first sample then lies where its ticks put it.
            tr.first = s == 0 ? 0 : int64_t(pts[segStart[s]].n);
            const int64_t end = s + 2 < segStart.size() ? int64_t(pts[segStart[s + 1]].n) : r.samples;
            tr.count = end - tr.first;
            tr.startUs = int64_t(std::llround(utcAt(tickAt(s, double(tr.first))) * 1000.0));
            tr.rate = out.rate;
            if (tr.count > 0) out.traces.push_back(tr);
        }
        return out;
    }
    // No ticks: one trace from the start line's time at the given rate.
    if (r.startMs >= 0 && r.date.isValid() && fallbackRate > 0) {
        const ZoneOffsets zone(tz, localMsOf(r.date, 0) - 2 * kDayMs, localMsOf(r.date, 0) + 2 * kDayMs);
        const std::vector<int64_t> at = zone.utcOf(localMsOf(r.date, r.startMs));
        if (!at.empty()) out.traces.push_back({0, r.samples, at.front() * 1000, fallbackRate});
    }
    return out;
}
