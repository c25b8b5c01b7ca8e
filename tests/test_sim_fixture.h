#pragma once
// A main window in a pinned test environment whose random numbers the test
// chooses, plus small helpers for the generator panel.
#include "testsupport.h"

#include "panels/generatorpanel.h"
#include "app/mainfrm.h"
#include "signal/samplebuffer.h"
#include "live/simulationcontroller.h"

#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Hands out the given uniform numbers in turn, again from the start when used up.
class SequencePlatform : public FakePlatform {
public:
    std::vector<double> sequence{0.5};
    size_t next = 0;
    double uniform() override {
        const double u = sequence[next % sequence.size()];
        ++next;
        return u;
    }
};

class SimWindow {
public:
    explicit SimWindow(const QLocale& locale = QLocale(QLocale::Italian, QLocale::Italy)) : env(locale) {
        auto p = std::make_unique<SequencePlatform>();
        p->folder = env.dir();
        fake = p.get();
        setPlatform(std::move(p));
        w = std::make_unique<mainfrm>();
        g = w->generator;
    }
    ~SimWindow() { w.reset(); }

    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void type(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClicks(e, text);
        if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    }
    FunctionGenerator& buf() { return Segnale(); }

    TestEnvironment env;
    SequencePlatform* fake = nullptr;  // owned by the platform slot
    std::unique_ptr<mainfrm> w;
    GeneratorPanel* g = nullptr;
};

// Whether a text box is shown with a red background, read from its pixels.
inline bool looksRed(QLineEdit* e) {
    e->ensurePolished();
    const QImage img = e->grab().toImage();
    const QColor c = img.pixelColor(img.width() / 2, img.height() - 4);
    return c.red() > 200 && c.green() < 150 && c.blue() < 150;
}
