/*
 * Builds the plain-text report of one day summary, one line or indented list per topic. The topics
 * are the file and its date, counts, the sample rate and its source, recordings, blocks, coverage,
 * gaps, tick jumps, blocks of unusual length, bad lines, untimed blocks and blocks after midnight.
 * Long lists stop at kListed entries, with an ellipsis line or item when more exist. clockText
 * formats times of day, with a day prefix past 24 hours.
 */
#include "overview/dayreport.h"

#include "dayfile/tickgaps.h"
#include "base/numbers.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Local limit for this report, separate from DaySummary::kListed.
constexpr size_t kListed = 10;  // gaps and odd blocks named one by one

// One decimal place, followed by the unit.
QString seconds(double s) { return num::format(s, QStringLiteral("0.0")) + QStringLiteral(" s"); }

QString lineList(const std::vector<int64_t>& lines, int64_t total) {
    QStringList items;
    for (int64_t l : lines) items << QString::number(l);
    QString text = items.join(QStringLiteral(", "));
    // For example, 10 listed of 14 bad lines ends the list with an ellipsis item.
    if (total > int64_t(lines.size())) text += QStringLiteral(", …");
    return text;
}

// Numbered from 1. A line of 0 marks a recording without a start line, such as the implicit one.
// The length and odd or incomplete-block parts appear only when they are non-zero.
QString recordingLine(const DaySummary& s, size_t i) {
    const DayRecording& r = s.recordings[i];
    QString text = QStringLiteral("  %1) ").arg(i + 1);
    text += r.line > 0 ? QStringLiteral("inizio%1").arg(r.startTime.isEmpty() ? QStringLiteral(" ?") : r.startTime)
                       : QStringLiteral("senza riga di inizio");
    text += r.endTime.isEmpty() ? QStringLiteral(", senza riga di fine") : QStringLiteral(", fine%1").arg(r.endTime);
    text += QStringLiteral(": %1 blocchi").arg(r.blocks);
    if (r.blocks > 0) text += QStringLiteral(" da %1 campioni").arg(r.usualSize);
    if (r.oddBlocks > 0) text += QStringLiteral(" (%1 di altra lunghezza)").arg(r.oddBlocks);
    if (r.tailSamples > 0) text += QStringLiteral(", %1 campioni in blocchi incompleti").arg(r.tailSamples);
    return text;
}

}  // namespace

// Milliseconds are dropped. For example, kDayMs + 3723000 gives "+1 01:02:03", and 3723000 gives
// "01:02:03".
QString clockText(int64_t ms) {
    const int64_t day = ms >= 0 ? ms / DaySummary::kDayMs : 0;
    const int64_t t = ms - day * DaySummary::kDayMs;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(t / 3600000, 2, 10, QLatin1Char('0'))
                              .arg(t / 60000 % 60, 2, 10, QLatin1Char('0'))
                              .arg(t / 1000 % 60, 2, 10, QLatin1Char('0'));
    return day > 0 ? QStringLiteral("+%1 ").arg(day) + clock : clock;
}

QString dayReport(const DaySummary& s) {
    QStringList out;
    QString title = QStringLiteral("Giornata ") + QFileInfo(s.path).fileName();
    if (s.date.isValid()) title += QStringLiteral(" del ") + num::shortDate(s.date);
    out << title;
    out << QStringLiteral("Righe: %1, campioni: %2").arg(s.lines).arg(s.samples);
    // Any source other than Given or Ticks takes the default wording.
    const QString source = s.rateSource == DaySummary::RateSource::Given   ? QStringLiteral("indicata")
                           : s.rateSource == DaySummary::RateSource::Ticks ? QStringLiteral("dai tick dei blocchi")
                                                                            : QStringLiteral("predefinita, i tick non la dicono");
    out << QStringLiteral("Frequenza di campionamento: %1 campioni/s (%2)")
               .arg(num::format(s.sampleRate, QStringLiteral("0.0")), source);

    out << QStringLiteral("Registrazioni: %1").arg(s.recordings.size());
    for (size_t i = 0; i < s.recordings.size(); ++i) out << recordingLine(s, i);

    int64_t transformed = 0;
    for (const DayBlock& b : s.blocks) transformed += b.transformed ? 1 : 0;
    out << QStringLiteral("Blocchi: %1, trasformati: %2").arg(s.blocks.size()).arg(transformed);
    // The untransformed line appears only when some block was not transformed.
    if (int64_t(s.blocks.size()) > transformed)
        out << QStringLiteral("  non trasformati: %1 (lunghezza non potenza di due da 2 a 16384)")
                   .arg(int64_t(s.blocks.size()) - transformed);
    out << QStringLiteral("Copertura: %1 % delle 24 ore").arg(num::format(s.coveragePercent, QStringLiteral("0.00")));

    // The sum of all gap durations, including gaps beyond those listed.
    int64_t missing = 0;
    for (const DayGap& g : s.gaps) missing += g.durationMs;
    // Two rules, two counts: both named, so that a difference explains itself.
    out << QStringLiteral("Buchi oltre %1: %2").arg(seconds(DaySummary::kGapMs / 1000.0)).arg(s.gaps.size()) +
               (s.gaps.empty() ? QString() : QStringLiteral(", in tutto %1").arg(seconds(missing / 1000.0))) +
               QStringLiteral(" (dalla fine di un blocco all'inizio del seguente, dagli orari dei blocchi)");
    // Only the first kListed gaps are listed; the count above covers all of them.
    for (size_t i = 0; i < s.gaps.size() && i < kListed; ++i)
        out << QStringLiteral("  dalle %1 per %2").arg(clockText(s.gaps[i].startMs), seconds(s.gaps[i].durationMs / 1000.0));
    if (s.gaps.size() > kListed) out << QStringLiteral("  …");
    out << QStringLiteral("Salti per CheckDati: %1 (più di %2 ms fra i Tick di due righe di fine trasformata "
                          "consecutive, durata del blocco compresa)")
               .arg(s.tickJumps)
               .arg(TickGaps::kMaxMs);

    // Blocks are listed in file order when their length differs from their recording's usual size.
    // The loop runs to the end but lists none past kListed.
    const int64_t odd = s.oddBlocks();
    out << QStringLiteral("Blocchi di lunghezza insolita: %1").arg(odd);
    size_t listed = 0;
    for (const DayBlock& b : s.blocks) {
        if (listed == kListed || b.samples == s.recordings[size_t(b.recording)].usualSize) continue;
        out << QStringLiteral("  riga %1 (trasformata %2%3): %4 campioni")
                   .arg(b.line)
                   .arg(b.transform)
                   .arg(b.endMs >= 0 ? QStringLiteral(", ") + clockText(b.endMs) : QString())
                   .arg(b.samples);
        ++listed;
    }
    // The ellipsis appears when more unusual blocks exist than were listed.
    if (odd > int64_t(listed)) out << QStringLiteral("  …");

    // Numbers come from the summary's capped list, with an ellipsis when there are more bad lines.
    out << QStringLiteral("Righe non valide: %1").arg(s.badLines) +
               (s.badLines > 0 ? QStringLiteral(" (righe %1)").arg(lineList(s.firstBadLines, s.badLines)) : QString());
    if (s.untimed > 0) out << QStringLiteral("Blocchi senza orario leggibile: %1").arg(s.untimed);
    if (s.afterMidnight > 0)
        out << QStringLiteral("Blocchi dopo la mezzanotte (fuori dal grafico): %1").arg(s.afterMidnight);
    // Lines are joined with newlines, and the text ends in one.
    return out.join(u'\n') + u'\n';
}
