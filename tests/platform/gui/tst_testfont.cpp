// The desktop font a test runs under (CW_TEST_FONT, registered here as
// "Inter:12"): the application's font is that family at those points, a
// font named by its family keeps it, and a child process the test starts
// finds the same family for sans-serif.
#include "testsupport.h"

#include <QFontInfo>
#include <QProcess>

class TestTestFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void applicationFontIsTheChosenFamilyAtItsPoints()
    {
        QCOMPARE(qEnvironmentVariable("CW_TEST_FONT"), QStringLiteral("Inter:12"));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Inter"));
        QCOMPARE(QApplication::font().pointSize(), 12);
        QCOMPARE(QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family(), QStringLiteral("DejaVu Sans"));
    }

    void childProcessesFindTheSameFamily()
    {
        QProcess match;
        match.start(QStringLiteral("fc-match"), {QStringLiteral("sans-serif")});
        QVERIFY(match.waitForFinished(30000));
        QVERIFY2(match.readAllStandardOutput().contains("\"Inter\""), qPrintable(qEnvironmentVariable("FONTCONFIG_FILE")));
    }
};

CW_TEST_MAIN(TestTestFont)
#include "tst_testfont.moc"
