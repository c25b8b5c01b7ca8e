// daygen: writes a simulated day file in the recorder's format, for trying
// playback and analysis and for the benchmarks. Never commit its output.
#include "daygen/daygenerator.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {
void usage() {
    std::fprintf(stderr,
                 "usage: daygen FILE [--hours H] [--seconds S] [--rate SAMPLES_PER_S] [--block N]\n"
                 "              [--freq HZ] [--amplitude A] [--freq2 HZ] [--amplitude2 A] [--noise N]\n"
                 "              [--start HH:MM:SS] [--date YYYY-MM-DD] [--offset O]\n"
                 "              [--gap AT_S:LEN_S] [--restart AT_S:LEN_S]   (repeatable)\n"
                 "Appends the recordings to FILE (24 hours at 1280 samples/s is about 560 MB).\n");
}
}  // namespace

// Takes the file first, then option/value pairs; it returns 2 on any usage error, 1 when writing
// fails and 0 on success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The first argument must be the file, never an option.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        usage();
        return 2;
    }
    const QString file = args.takeFirst();
    daygen::Plan plan;
    // These defaults are set before the options are parsed, so the options override them.
    plan.signal.sampleRate = 1280;
    plan.signal.amplitude = 200;
    plan.signal.noise = 5;
    bool ok = true;
    // The loop ends at the first bad option or value, because ok is part of the loop condition.
    for (int i = 0; i < args.size() && ok; ++i) {
        const QString& a = args[i];
        // An option given last gets an empty value, and parsing an empty number fails.
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        // The helper consumes the value by advancing i, and a failed conversion clears ok.
        auto number = [&](double& out) { out = v.toDouble(&ok); ++i; };
        double d = 0;
        // The value is converted to seconds, so 1.5 hours gives 5400.
        if (a == QLatin1String("--hours")) { number(d); plan.seconds = d * 3600; }
        else if (a == QLatin1String("--seconds")) number(plan.seconds);
        else if (a == QLatin1String("--rate")) number(plan.signal.sampleRate);
        else if (a == QLatin1String("--block")) { number(d); plan.blockLength = int(d); ok = ok && d >= 1; }
        else if (a == QLatin1String("--freq")) number(plan.signal.frequency);
        else if (a == QLatin1String("--amplitude")) number(plan.signal.amplitude);
        else if (a == QLatin1String("--freq2")) number(plan.signal.frequency2);
        else if (a == QLatin1String("--amplitude2")) number(plan.signal.amplitude2);
        else if (a == QLatin1String("--noise")) number(plan.signal.noise);
        else if (a == QLatin1String("--offset")) { number(d); plan.offset = int(d); }
        else if (a == QLatin1String("--start")) {
            // The time must be exact HH:mm:ss; on a bad value the invalid time is still set, but
            // ok stops the run.
            const QTime t = QTime::fromString(v, QStringLiteral("HH:mm:ss"));
            ok = t.isValid();
            plan.start.setTime(t);
            ++i;
        } else if (a == QLatin1String("--date")) {
            const QDate day = QDate::fromString(v, Qt::ISODate);
            ok = day.isValid();
            plan.start.setDate(day);
            ++i;
        } else if (a == QLatin1String("--gap") || a == QLatin1String("--restart")) {
            const QStringList p = v.split(u':');
            bool ok2 = p.size() == 2;
            daygen::Gap g;
            // The comma chain parses both halves and keeps whether both succeeded: "120:30" means
            // 30 s without data after 120 s of recorded data.
            if (ok2) g.at = p[0].toDouble(&ok), ok2 = ok, g.seconds = p[1].toDouble(&ok), ok2 = ok2 && ok;
            g.newRecording = a == QLatin1String("--restart");
            ok = ok2;
            // An invalid gap is pushed too, but then ok is false and nothing is written.
            plan.gaps.push_back(g);
            ++i;
        } else ok = false;
    }
    if (!ok) {
        usage();
        return 2;
    }
    daygen::Written w;
    QString error;
    // The writer's reason is printed next to the file name.
    if (!daygen::write(file, plan, &w, &error)) {
        std::fprintf(stderr, "daygen: %s: %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    std::printf("%lld samples, %lld blocks, %d recordings\n", (long long)w.samples, (long long)w.blocks, w.recordings);
    return 0;
}
