/*
 * Builds the bar frame shared by the meter windows, and the two label types it uses. The
 * MeterFrame constructor creates a slot outline, a bar and a click area for each bar, plus the
 * peak marks and captions, all placed in twips through twipRect. sync() then moves and colours the
 * bars and marks from the MeterBars data, so a window changes `bars` and calls sync. ClickLabel
 * turns a left press and release inside it into clicked(), which the frame forwards as
 * valueClicked(i). SpacedCaption paints each word of its text centred at a fixed twip pitch.
 */
#include "livewindows/meterframe.h"

#include "base/numbers.h"
#include "widgets/widgets.h"
#include "canvas/twipgeometry.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

QFont meterFont() {
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPointSize(8);
    return f;
}

QString meterValueText(const QString& band, double value) {
    return QStringLiteral("Frequenza ") + band + QStringLiteral(" -->") + num::format(value, QStringLiteral("0.000"));
}

void ClickLabel::mousePressEvent(QMouseEvent* e) {
    // A press with any other button clears the flag, so a right press after a left one cancels the
    // click.
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the label drops the click, even after a left press on it.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    if (click) emit clicked();
}

SpacedCaption::SpacedCaption(const QString& text, double firstCentreTwips, double pitchTwips, QWidget* parent)
    : QLabel(text, parent), first_(firstCentreTwips), pitch_(pitchTwips) {}

void SpacedCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF fm(font());
    const QStringList groups = text().split(u' ', Qt::SkipEmptyParts);
    const double t = twipsPerPixel();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // Converts the group's frame-relative twip centre into this label's pixels. Example, at 15
        // twips per pixel with first 0 and pitch 270: group 2 is at 540 twips, which is 36 px
        // minus x().
        const double centre = (first_ + pitch_ * double(g)) / t - x();
        const double w = fm.horizontalAdvance(groups[g]);
        // A baseline at the ascent puts the top of the text at the top of the label.
        p.drawText(QPointF(centre - w / 2, fm.ascent()), groups[g]);
    }
}

namespace {
constexpr int kSlotPitch = 540;
constexpr int kCaptionColumn = 1800;  // room for a full scale of 12 digits right of the slots
}  // namespace

MeterFrame::MeterFrame(int n, int peakMarks, const QString& bandCaptions, double captionFirst,
                       double captionPitch, QWidget* parent)
    : QFrame(parent), bars(n) {
    setObjectName(QStringLiteral("Frame1"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    // The right edge of the last slot. For n = 5 it is 120 + 2700 = 2820 twips, which makes the
    // frame 2820 + 60 + 1800 = 4680 twips wide.
    const int slotsRight = 120 + kSlotPitch * n;
    setFixedSize(twipSize(slotsRight + 60 + kCaptionColumn, MeterBars::kBaseline + 560));

    for (int i = 0; i < n; ++i) {
        auto* slot = make<ShapeWidget>(this, QStringLiteral("Shape1_%1").arg(i));
        slot->setFilled(false);
        // Slots are 555 twips wide at a 540 pitch, so neighbouring outlines share 15 twips.
        slot->setGeometry(twipRect(120 + kSlotPitch * i, 240, 555, 3975));
        Shape1.push_back(slot);
    }
    for (int i = 0; i < n; ++i) {
        auto* bar = make<ShapeWidget>(this, QStringLiteral("LevelVmeter_%1").arg(i));
        bar->setBorderColor(QColor());
        LevelVmeter.push_back(bar);
    }
    for (int i = 0; i < peakMarks; ++i) {
        auto* mark = make<ShapeWidget>(this, QStringLiteral("LMax_%1").arg(i));
        mark->setFilled(false);
        // Marks with an index of n or more exist but stay hidden; sync moves only the first
        // bars.count marks.
        mark->setVisible(i < n);
        LMax.push_back(mark);
    }
    for (int i = 0; i < n; ++i) {
        auto* area = make<ClickLabel>(this, QStringLiteral("LValue_%1").arg(i));
        area->setGeometry(twipRect(MeterBars::barLeft(i), MeterBars::kAreaTop, MeterBars::kWidth,
                                   MeterBars::kFullLevel));
        area->setCursor(Qt::PointingHandCursor);
        // i is captured by value, so each area reports its own index.
        connect(area, &ClickLabel::clicked, this, [this, i] { emit valueClicked(i); });
        LValue.push_back(area);
    }

    // Captions right of the slots: full scale at the top of the bar area,
    // zero at the baseline, each centred on its line.
    const QFontMetricsF fm(font());
    // The line height is converted to twips so that captions can be centred on a twip y.
    const double lineTwips = fm.height() * twipsPerPixel();
    auto caption = [&](const QString& name, const QString& text, double topTwips) {
        auto* l = make<QLabel>(this, name, text);
        l->setGeometry(twipRect(slotsRight + 30, topTwips - lineTwips / 2, kCaptionColumn, lineTwips));
        return l;
    };
    LLevelMax = caption(QStringLiteral("LLevelMax"), QStringLiteral("-"), MeterBars::kAreaTop);
    Label4 = caption(QStringLiteral("Label4"), QStringLiteral("- 0"), MeterBars::kBaseline);
    Label1 = caption(QStringLiteral("Label1"), QStringLiteral("Level"), (MeterBars::kAreaTop + MeterBars::kBaseline) / 2.0);
    Label2 = caption(QStringLiteral("Label2"), QStringLiteral("Hz"), MeterBars::kBaseline + 300);
    // Shifts "Hz" 170 twips further right than the other captions.
    Label2->move(twipsToPixels(slotsRight + 200), Label2->y());  // clear of the last band caption

    // The band caption line under the slots.
    Label3 = new SpacedCaption(bandCaptions, captionFirst, captionPitch, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipRect(0, MeterBars::kBaseline + 300 - lineTwips / 2, slotsRight + 200, lineTwips));

    // Stacking order: the marks sit above the bars, and the click areas sit on top so they catch
    // clicks over both.
    for (ShapeWidget* m : LMax) m->raise();
    for (ClickLabel* a : LValue) a->raise();
    // Places the bars and marks from the MeterBars defaults before any level arrives.
    sync();
}

void MeterFrame::sync() {
    for (int i = 0; i < bars.count; ++i) {
        const size_t k = size_t(i);
        // A negative level stored by MeterBars::show draws as a zero-height bar.
        const int h = std::max(bars.height[k], 0);
        LevelVmeter[k]->setGeometry(twipRect(MeterBars::barLeft(i), bars.top[k], MeterBars::kWidth, h));
        LevelVmeter[k]->setFillColor(bars.colour[k]);
        QRect mark = twipRect(MeterBars::barLeft(i), bars.peakTop[k], MeterBars::kPeakWidth, MeterBars::kPeakHeight);
        mark.setHeight(std::max(mark.height(), 2));  // thinner than a pixel would vanish
        LMax[k]->setGeometry(mark);
    }
    // The caption is compared first, so an unchanged text is not set again on every sync.
    if (LLevelMax->text() != bars.levelMaxCaption) LLevelMax->setText(bars.levelMaxCaption);
}
