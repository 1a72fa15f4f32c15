// A home folder whose name holds a byte that is not UTF-8 (Latin-1 "é",
// 0xE9): the program finds its folders under that very name, byte for
// byte, and makes no folder of another name.
#include "platform/folders.h"
#include "realprogram.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <sys/stat.h>

namespace {
const QByteArray kHomeName = "caf\xe9";

bool isDir(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool isFile(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}
// The names in a folder, as bytes.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> out;
    if (DIR* d = ::opendir(folder.constData())) {
        while (dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..")
                out.append(n);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}
void writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    FILE* f = std::fopen(path.constData(), "wb");
    QVERIFY(f);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fclose(f);
}
} // namespace

class TestForeignHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldersKeepTheBytesOfTheEnvironment()
    {
        const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME"),
                         savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", "/tmp/" + kHomeName);
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(TextFile::nativePath(Folders::dataFolderPath()),
                 "/tmp/" + kHomeName + "/.local/share/Application Support/Coinwheel/Books");
        QCOMPARE(TextFile::nativePath(Folders::preferences()), "/tmp/" + kHomeName + "/.config");
        qputenv("XDG_DATA_HOME", "/data/" + kHomeName);
        qputenv("XDG_CONFIG_HOME", "/config/" + kHomeName);
        QCOMPARE(TextFile::nativePath(Folders::library()), "/data/" + kHomeName);
        QCOMPARE(TextFile::nativePath(Folders::preferences()), "/config/" + kHomeName);
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    // The real program, with only HOME set or with XDG_DATA_HOME and
    // XDG_CONFIG_HOME below it too.
    void realProgramUsesTheFoldersOfThatName_data()
    {
        QTest::addColumn<bool>("xdg");
        QTest::newRow("HOME") << false;
        QTest::newRow("XDG_DATA_HOME and XDG_CONFIG_HOME") << true;
    }
    void realProgramUsesTheFoldersOfThatName()
    {
        QFETCH(bool, xdg);
        QTemporaryDir root;
        const QByteArray rootPath = QFile::encodeName(root.path());
        const QByteArray home = rootPath + '/' + kHomeName;
        const QByteArray books = home + "/.local/share/Application Support/Coinwheel/Books";
        RealProgram program(RealProgram::under(root.filePath(QStringLiteral("plain"))));
        if (!program.available())
            QSKIP("the program's path is not given (CW_EXECUTABLE)");
        // An older ledger file that start-up renames: proof that the
        // program read this very folder.
        for (qsizetype at = books.indexOf('/', 1); at >= 0; at = books.indexOf('/', at + 1))
            ::mkdir(books.left(at).constData(), 0777);
        QVERIFY(::mkdir(books.constData(), 0777) == 0);
        writeBytes(books + "/HomeTransData", "a@#@\n");

        // The program's environment, with the home folder's bytes.
        const QProcessEnvironment env = program.process.processEnvironment();
        const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
        for (const QString& key : env.keys())
            qputenv(key.toLocal8Bit().constData(), env.value(key).toLocal8Bit());
        qputenv("HOME", home);
        if (xdg) {
            qputenv("XDG_DATA_HOME", home + "/.local/share");
            qputenv("XDG_CONFIG_HOME", home + "/.config");
        } else {
            qunsetenv("XDG_DATA_HOME");
            qunsetenv("XDG_CONFIG_HOME");
        }
        program.process.setProcessEnvironment(QProcessEnvironment(QProcessEnvironment::InheritFromParent));
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        const bool renamed = TestEnv::waitFor([&] { return isFile(books + "/  HomeTransData"); });
        const bool locked = isFile(home + "/.local/share/Application Support/Coinwheel/Books/Coinwheel.lock");
        program.signal(SIGTERM);
        const bool ended = program.process.waitForFinished(30000);
        // The test's own environment back.
        for (const QString& key : env.keys())
            qunsetenv(key.toLocal8Bit().constData());
        for (const QString& key : mine.keys())
            qputenv(key.toLocal8Bit().constData(), mine.value(key).toLocal8Bit());

        QVERIFY(renamed);
        QVERIFY(locked);
        QVERIFY(ended);
        QVERIFY(isDir(home + "/.config"));
        // No folder of another name beside it (U+FFFD, or the character
        // standing for the byte, written as UTF-8).
        QCOMPARE(namesIn(rootPath), (QList<QByteArray>{kHomeName, "plain"}));
        QCOMPARE(namesIn(home), (QList<QByteArray>{".config", ".local"}));
    }
};

CW_TEST_MAIN(TestForeignHome)
#include "tst_foreignhome.moc"
