/*
 * Holds the fixed texts for the captions and the about box as inline const QStrings, so every file
 * that includes this header shares one definition of each, built from literals at static
 * initialisation.
 */
#pragma once
// Texts of the captions and the about box.
#include <QString>

namespace credits {
inline const QString kResearch = QStringLiteral("Ricerca Effetti e Precursori Elettromagnetici Sismici");
inline const QString kAuthor = QStringLiteral("(c) Progetto Terravigil");
inline const QString kCollaborators = QStringLiteral(" - Collaboratori: i volontari delle stazioni");
inline const QString kCollaboratorNames = QStringLiteral(" i volontari delle stazioni della rete");
inline const QString kThanksFirst = QStringLiteral("gli operatori di stazione");
inline const QString kThanksSecond = QStringLiteral("chi ha provato il programma");
inline const QString kForum = QStringLiteral("https://terravigil.example.org/forum");
}  // namespace credits
