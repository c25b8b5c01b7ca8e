#pragma once
// The test workbook of "SAVE EXCEL (TEST)": A1 "Point" in bold blue Arial
// 10, column A 35 characters wide, A2..A11 the numbers 1..10, written in
// the xlsx format under the name the user typed (kept as typed, "T.XLS"
// included) in the data folder.
//
// The file appears only when it is complete: it is written beside the
// target under a hidden name and renamed over it, so a failure never
// leaves a damaged workbook where a good one was. Every failure comes
// back as an Italian reason for the window's message box.
#include <QString>

class Workbook {
public:
    struct Result {
        bool saved = false;  // true only when the file is there, complete
        QString path;        // the file meant (empty when the name or every folder was refused)
        QString error;       // why it was not saved
    };

    // The data folder: <programDir>/DATA when it can be written (created
    // when missing), else <workDir>/DATA (created when missing), for a
    // program installed where it may not write. Empty, with the reason in
    // *error, when neither can be used.
    static QString dataFolder(const QString& programDir, const QString& workDir, QString* error = nullptr);

    // Empty when the typed name is a plain file name in the folder; else
    // why it is refused (a path separator, "." or "..", nothing typed).
    static QString nameError(const QString& typedName);

    // "SAVE EXCEL (TEST)": the workbook under the typed name in the data
    // folder. Without folders given: the program's own folder
    // (QCoreApplication::applicationDirPath()) and platform().workDir().
    static Result SaveExcel(const QString& typedName);
    static Result SaveExcel(const QString& typedName, const QString& programDir, const QString& workDir);

    // Writes the workbook to NomeFile, replacing an existing file only by a
    // complete one. Refuses a file that is read-only or locked by another
    // program.
    static Result save_file_excel(const QString& NomeFile);
};
