/*
 * Builds the fixed-size amplifier window, with every widget placed in twips, fills both boxes with
 * the session's gains in force, and on "MEMORIZZA" hands both texts to gains::store with a save
 * callback. Any refusal that store returns is shown as a warning; nothing is shown on success.
 */
#include "livewindows/formampl.h"

#include "session/livesession.h"
#include "base/platform.h"
#include "widgets/widgets.h"
#include "meters/gains.h"
#include "canvas/twipgeometry.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormAmpl::FormAmpl(LiveSession& session, QWidget* parent) : QWidget(parent), session_(session), settings_(session) {
    setObjectName(QStringLiteral("FormAmpl"));
    setWindowTitle(QStringLiteral("Parametri Amplificatore"));

    Frame1 = make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Valori"));
    Frame1->setGeometry(twipRect(120, 120, 5160, 1980));
    Label1 = make<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("Amplificazione Pre Amplificatore"));
    Label1->setGeometry(twipRect(180, 360, 3300, 330));
    TPreAmpl = make<QLineEdit>(Frame1, QStringLiteral("TPreAmpl"));
    TPreAmpl->setGeometry(twipRect(3600, 330, 1380, 360));
    // The design text "1" is replaced at the end of the constructor, as is TAmpl's.
    TPreAmpl->setText(QStringLiteral("1"));
    Label2 = make<QLabel>(Frame1, QStringLiteral("Label2"), QStringLiteral("Amplificazione Amplificatore"));
    Label2->setGeometry(twipRect(180, 840, 3300, 330));
    TAmpl = make<QLineEdit>(Frame1, QStringLiteral("TAmpl"));
    TAmpl->setGeometry(twipRect(3600, 810, 1380, 360));
    TAmpl->setText(QStringLiteral("1"));
    Command1 = make<QPushButton>(Frame1, QStringLiteral("Command1"), QStringLiteral("MEMORIZZA"));
    Command1->setGeometry(twipRect(180, 1320, 4800, 450));
    setFixedSize(twipSize(5400, 2220));

    connect(Command1, &QPushButton::clicked, this, &FormAmpl::storeGains);

    // The gains in force, not the last typed texts.
    TAmpl->setText(gains::toText(session_.state.Amplificatore));
    TPreAmpl->setText(gains::toText(session_.state.PreAmplificatore));
}

void FormAmpl::storeGains() {
    // The save goes through the settings report with an extra text saying the new gains stay in
    // use but are not stored, for a save that fails.
    const auto save = [this](const SettingsStore::Values& values) {
        return settings_.save(this, values,
                              QStringLiteral("I nuovi guadagni sono comunque in uso, ma non sono memorizzati: "
                                             "al prossimo avvio tornano i valori precedenti."));
    };
    // store returns a refusal text or nothing; only a refusal is shown, titled like the window.
    if (const auto refused = gains::store(TPreAmpl->text(), TAmpl->text(), session_.state, save))
        platform().message(this, Platform::Icon::Warning, QStringLiteral("Parametri Amplificatore"), *refused);
}
