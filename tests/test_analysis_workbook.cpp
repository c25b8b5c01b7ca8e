// The test workbook read back from the written file (cells, the font of A1,
// the width of column A), the choice of its folder, refused names, and the
// failures that must leave no file, or the old file untouched.
#include "analysis/workbook.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing part of an unzipped workbook
// reads as empty content and no exception is thrown.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT inside a void helper returns only from this helper, so a failed open stops the write
// but not the calling test; Truncate makes a shorter new content replace the old bytes entirely.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every file under dir, relative to it, sorted.
QStringList filesUnder(const QString& dir) {
    QStringList out;
    // Hidden and System are included so that dot-files or stray temporary files left beside a
    // workbook are counted too; Subdirectories walks the whole tree.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    // Sorting makes the comparison with a fixed list independent of the order in which the
    // directory is listed.
    out.sort();
    return out;
}

// What the workbook says about column A, its cells and the font of A1.
struct Sheet {
    bool ok = false;
    QString colMin, colMax, colWidth, customWidth;
    std::map<QString, QString> value;  // cell -> value text (strings resolved)
    std::map<QString, int> style;      // cell -> style index
    struct Font { bool bold = false; QString size, rgb, name; };
    std::vector<Font> fonts;
    // Indexed by position within cellXfs: a cell's s attribute is looked up here to find its
    // fontId.
    std::vector<int> xfFont;           // cellXfs -> fontId
    // A cell without an s attribute uses style 0; for example s="1" gives xfFont[1], say 1, and
    // then fonts[1]. at() throws if either index is out of range.
    Font fontOf(const QString& cell) const {
        const auto s = style.find(cell);
        const int xf = s == style.end() ? 0 : s->second;
        return fonts.at(size_t(xfFont.at(size_t(xf))));
    }
};

Sheet readBack(const QString& xlsx, const QString& scratch) {
    Sheet sh;
    QProcess unzip;
    // -o overwrites and -q keeps unzip quiet; each caller passes its own scratch folder, so two
    // workbooks never unpack into the same place.
    unzip.start("unzip", {"-q", "-o", xlsx, "-d", scratch});
    // A timeout of 30 s or a nonzero exit code records a failure and returns the sheet with ok
    // still false.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) {
        ADD_FAILURE() << "cannot unzip " << xlsx.toStdString() << ": " << unzip.readAllStandardError().toStdString();
        return sh;
    }
    QStringList strings;
    // The strings are kept in document order, so an index in a cell of type "s" is a position in
    // this list.
    QXmlStreamReader ss(readAll(scratch + "/xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") strings << ss.readElementText();

    QXmlStreamReader ws(readAll(scratch + "/xl/worksheets/sheet1.xml"));
    // Set on each c element and still in force at its v child, because v carries no attributes of
    // its own.
    QString cell, type;
    while (!ws.atEnd()) {
        ws.readNext();
        if (!ws.isStartElement()) continue;
        const auto a = ws.attributes();
        // Only the last col element is kept; the checks below expect a single one, covering column
        // A.
        if (ws.name() == u"col") {
            sh.colMin = a.value("min").toString();
            sh.colMax = a.value("max").toString();
            sh.colWidth = a.value("width").toString();
            sh.customWidth = a.value("customWidth").toString();
        } else if (ws.name() == u"c") {
            cell = a.value("r").toString();
            type = a.value("t").toString();
            if (a.hasAttribute("s")) sh.style[cell] = a.value("s").toInt();
        } else if (ws.name() == u"v") {
            const QString v = ws.readElementText();
            // For type "s" the value is an index, for example v "0" gives strings[0]; any other
            // type keeps the raw text.
            sh.value[cell] = type == u"s" ? strings.value(v.toInt()) : v;
        }
    }

    QXmlStreamReader st(readAll(scratch + "/xl/styles.xml"));
    // color and xf elements also occur outside fonts and cellXfs, so these flags limit which
    // elements are collected; end tags are checked before the start-tag filter so that the flags
    // are cleared.
    bool inFonts = false, inXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isEndElement() && st.name() == u"fonts") inFonts = false;
        if (st.isEndElement() && st.name() == u"cellXfs") inXfs = false;
        if (!st.isStartElement()) continue;
        const auto a = st.attributes();
        if (st.name() == u"fonts") inFonts = true;
        else if (st.name() == u"cellXfs") inXfs = true;
        else if (inFonts && st.name() == u"font") sh.fonts.emplace_back();
        else if (inFonts && st.name() == u"b") sh.fonts.back().bold = true;
        else if (inFonts && st.name() == u"sz") sh.fonts.back().size = a.value("val").toString();
        else if (inFonts && st.name() == u"color") sh.fonts.back().rgb = a.value("rgb").toString();
        else if (inFonts && st.name() == u"name") sh.fonts.back().name = a.value("val").toString();
        else if (inXfs && st.name() == u"xf") sh.xfFont.push_back(a.value("fontId").toInt());
    }
    // ok is true only if all three XML parts parsed without error.
    sh.ok = !ss.hasError() && !ws.hasError() && !st.hasError();
    return sh;
}

// The expected test content: A1 "Point" in bold 10-point Arial, A2 to A11 holding 1 to 10 not in
// bold, and column A given a custom width.
void expectTestContent(const QString& xlsx, const QString& scratch) {
    const Sheet sh = readBack(xlsx, scratch);
    ASSERT_TRUE(sh.ok);
    EXPECT_EQ(sh.value.at("A1"), "Point");
    const Sheet::Font a1 = sh.fontOf("A1");
    EXPECT_TRUE(a1.bold);
    EXPECT_EQ(a1.size, "10");
    EXPECT_EQ(a1.rgb, "FF0000FF");
    EXPECT_EQ(a1.name, "Arial");
    // 35 characters; the file holds the width with the cell padding.
    EXPECT_EQ(sh.colMin, "1");
    EXPECT_EQ(sh.colMax, "1");
    // The tolerance allows for the stored width having more decimal digits than two.
    EXPECT_NEAR(sh.colWidth.toDouble(), 35.71, 0.01);
    EXPECT_EQ(sh.customWidth, "1");
    for (int i = 1; i <= 10; ++i) {
        // With i = 1 the cell is A2 and holds "1"; with i = 10 it is A11 and holds "10".
        const QString cell = "A" + QString::number(i + 1);
        EXPECT_EQ(sh.value.at(cell), QString::number(i)) << cell.toStdString();
        EXPECT_FALSE(sh.fontOf(cell).bold) << cell.toStdString();
    }
    // Eleven values means no cell beyond A1 to A11 was written.
    EXPECT_EQ(sh.value.size(), 11u);
}

class WorkbookTest : public ::testing::Test {
protected:
    TestEnvironment env;
    // Members are initialised in declaration order, so env must stay above root for env.dir() to
    // exist when these paths are built.
    QString root = env.dir();
    QString prog = root + "/prog";
    QString work = root + "/work";
    QString scratch(const char* name) const { return root + "/unzipped-" + name; }
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(prog));
        ASSERT_TRUE(QDir().mkpath(work));
    }
};

TEST_F(WorkbookTest, SavedUnderTheTypedNameInTheProgramsDataFolder) {
    // One name is in capitals and one has a space and a lowercase .xlsx extension; both are kept
    // exactly as typed.
    for (const char* name : {"T.XLS", "prova giorno.xlsx"}) {
        SCOPED_TRACE(name);
        const auto r = Workbook::SaveExcel(name, prog, work);
        ASSERT_TRUE(r.saved) << r.error.toStdString();
        EXPECT_EQ(r.path, prog + "/DATA/" + name);
        EXPECT_TRUE(r.error.isEmpty());
        expectTestContent(r.path, scratch(name));
    }
    // The work folder is only a fallback, so it stays empty when the program's folder can be used.
    EXPECT_EQ(filesUnder(prog), QStringList({"DATA/T.XLS", "DATA/prova giorno.xlsx"}));
    EXPECT_TRUE(filesUnder(work).isEmpty());
}

// Without folders given: the executable's folder (here the test's own),
// else the working folder.
TEST_F(WorkbookTest, DefaultFoldersAreTheProgramsAndTheWorkingFolder) {
    // The default uses the real executable's folder, so the test notes whether DATA was already
    // there and removes only what it created.
    const QString own = QCoreApplication::applicationDirPath() + "/DATA";
    const bool existed = QFileInfo::exists(own);
    const auto r = Workbook::SaveExcel("T-default.XLS");
    ASSERT_TRUE(r.saved) << r.error.toStdString();
    // The path is compared with dataFolder's own choice, since either the program's folder or the
    // working folder may be picked.
    EXPECT_EQ(r.path, Workbook::dataFolder(QCoreApplication::applicationDirPath(), root) + "/T-default.XLS");
    QFile::remove(r.path);
    if (!existed) QDir().rmdir(own);
}

TEST_F(WorkbookTest, DataFolderChoice) {
    // An empty regular file: a path beneath it, such as plainFile + "/bin", can never become a
    // directory.
    const QString plainFile = root + "/plain";
    writeAll(plainFile, "");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString programDir, want;
    };
    const Case cases[] = {
        {"created in the program's folder", [] {}, prog, prog + "/DATA"},
        {"existing in the program's folder", [&] { QDir().mkpath(prog + "/DATA"); }, prog, prog + "/DATA"},
        {"program's folder given with a slash", [] {}, prog + "/", prog + "/DATA"},
        // The program's folder cannot hold a DATA folder: its "parent" is a file.
        {"program's folder not usable", [] {}, plainFile + "/bin", work + "/DATA"},
        {"DATA is a file there", [&] { writeAll(prog + "/DATA", "x"); }, prog, work + "/DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no DATA in either folder, whether DATA was left as a directory or
        // as a file.
        QDir(prog + "/DATA").removeRecursively();
        QFile::remove(prog + "/DATA");
        QDir(work + "/DATA").removeRecursively();
        c.prepare();
        QString error;
        EXPECT_EQ(Workbook::dataFolder(c.programDir, work, &error), c.want);
        EXPECT_TRUE(error.isEmpty());
        // The chosen folder exists after the call, so dataFolder creates it when it is missing.
        EXPECT_TRUE(QFileInfo(c.want).isDir());
    }
    QString error;
    // When neither folder works the result is empty, and the error names both DATA paths that were
    // tried.
    EXPECT_TRUE(Workbook::dataFolder(plainFile + "/bin", plainFile + "/work", &error).isEmpty());
    EXPECT_TRUE(error.contains(plainFile + "/bin/DATA")) << error.toStdString();
    EXPECT_TRUE(error.contains(plainFile + "/work/DATA")) << error.toStdString();

    // The whole command falls back the same way.
    QFile::remove(prog + "/DATA");
    const auto r = Workbook::SaveExcel("T.XLS", plainFile + "/bin", work);
    ASSERT_TRUE(r.saved) << r.error.toStdString();
    EXPECT_EQ(r.path, work + "/DATA/T.XLS");
}

// The typed name is a file in the data folder and never leads out of it.
TEST_F(WorkbookTest, RefusedNamesWriteNothing) {
    // Empty, blank, parent-relative, subfolder, absolute and backslash names, plus "." and "..":
    // each is refused both by nameError and by the full command.
    for (const char* name : {"", "  ", "../T.XLS", "sub/T.XLS", "/tmp/T.XLS", "..\\T.XLS", ".", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Workbook::nameError(name).isEmpty());
        const auto r = Workbook::SaveExcel(name, prog, work);
        EXPECT_FALSE(r.saved);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_TRUE(Workbook::nameError("T.XLS").isEmpty());
    // Leading dots followed by more characters make a single plain file name, which is accepted.
    EXPECT_TRUE(Workbook::nameError("..T.XLS").isEmpty());
    // A refused name writes no file anywhere under root and creates no DATA folder.
    EXPECT_TRUE(filesUnder(root).filter("T.XLS").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(prog + "/DATA"));
}

TEST_F(WorkbookTest, NoUsableFolderLeavesNoFile) {
    const QString plainFile = root + "/plain";
    writeAll(plainFile, "");
    const auto r = Workbook::SaveExcel("T.XLS", plainFile + "/bin", plainFile + "/work");
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.error.startsWith("Nessuna cartella DATA utilizzabile")) << r.error.toStdString();
    // save_file_excel writes to the path it is given and creates no folders, so a missing parent
    // fails and the error names the path.
    const auto direct = Workbook::save_file_excel(root + "/missing/T.XLS");
    EXPECT_FALSE(direct.saved);
    EXPECT_TRUE(direct.error.contains(root + "/missing/T.XLS")) << direct.error.toStdString();
    EXPECT_TRUE(filesUnder(root).filter("T.XLS").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root + "/missing"));
}

// A replaced workbook keeps its permissions; nothing is left beside it.
TEST_F(WorkbookTest, ReplacesAnExistingFile) {
    const QString path = root + "/T.XLS";
    writeAll(path, "old workbook");
    // Mode 0640 differs from a freshly created file's usual mode, so the check below can tell that
    // the permissions were kept.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const auto r = Workbook::save_file_excel(path);
    ASSERT_TRUE(r.saved) << r.error.toStdString();
    expectTestContent(path, scratch("replaced"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(filesUnder(root).filter(".tmp").isEmpty());
}

// Every failure keeps the old file as it was and leaves no other file.
TEST_F(WorkbookTest, FailuresKeepTheOldFile) {
    const QString path = root + "/T.XLS";
    const QByteArray old = "the good old workbook";
    // Checks that the save failed for the given reason, that the old bytes are intact and that
    // T.XLS is still the only file, hidden ones included.
    auto expectKept = [&](const Workbook::Result& r, const char* reason) {
        EXPECT_FALSE(r.saved);
        EXPECT_TRUE(r.error.contains(reason)) << r.error.toStdString();
        EXPECT_EQ(readAll(path), old);
        EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{"T.XLS"});
    };

    // The write itself fails half-way (the file size limit stands in for a
    // full disk).
    writeAll(path, old);
    {
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // The old content is far below 1024 bytes, so only the new workbook's write goes over the
        // limit.
        small.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto r = Workbook::save_file_excel(path);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        expectKept(r, "non è stato salvato: file troppo grande");
    }

    // Read-only.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // Mode 0444 makes the file read-only; the line after this one restores 0644 so the later cases
    // can write.
    expectKept(Workbook::save_file_excel(path), "sola lettura");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    // Locked by another program (an open file description's lock).
    {
        // F_OFD_SETLK with zero start and length locks the whole file; the lock belongs to this
        // open file description, so it conflicts with a lock taken through another open even
        // within the same process.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
        expectKept(Workbook::save_file_excel(path), "aperto in un altro programma");
        ::close(fd);
    }
    // Once the lock is released, a save succeeds again.
    EXPECT_TRUE(Workbook::save_file_excel(path).saved);

    // A folder where the file should be.
    const QString folder = root + "/sub/X.XLS";
    // mkpath turns X.XLS itself into a directory; filesUnder counts only files, so an empty result
    // means nothing was written inside sub.
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto r = Workbook::save_file_excel(folder);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.error.contains("cartella")) << r.error.toStdString();
    EXPECT_TRUE(filesUnder(root + "/sub").isEmpty());
}

}  // namespace
