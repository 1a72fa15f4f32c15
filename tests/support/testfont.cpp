// The desktop font a test runs under: CW_TEST_FONT names a family, with
// its points after a colon when the size is chosen too ("Noto Sans",
// "Noto Sans:12"). Unset, the machine's own default font stays.
//
// The family is made the machine's sans-serif through a fontconfig file of
// the test's own that reads the system's configuration; FONTCONFIG_FILE
// names it, so the program the test starts as a child process, and its
// window manager, take the same default font. It is set when the executable
// is loaded, before any font is looked up; the size is set on the
// application font while the application object is made.
//
// Every executable that links the test support runs this: the library asks
// the linker to keep this file (see tests/CMakeLists.txt), as nothing else
// refers to it.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QSaveFile>

#include <unistd.h>

namespace {

struct Choice {
    QString family;
    int points = 0;
};

Choice requested()
{
    const QString value = qEnvironmentVariable("CW_TEST_FONT").trimmed();
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    bool isNumber = false;
    const int points = colon < 0 ? 0 : value.mid(colon + 1).trimmed().toInt(&isNumber);
    if (isNumber && points > 0)
        return {value.left(colon).trimmed(), points};
    return {value, 0};
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The family first for every pattern that falls back on sans-serif, and
// for one that names no family at all (the application's default font):
// both rules come before the system's own, which add their preferred
// families after this one. A pattern that names an installed family
// still gets that family.
QByteArray configuration(const QString& family)
{
    return QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias binding="strong">
    <family>sans-serif</family>
    <prefer><family>%1</family></prefer>
  </alias>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
)")
        .arg(escaped(family))
        .toUtf8();
}

// One file per family and user, written whole under its name, so tests
// run side by side share it without a half-written file.
QString writeConfiguration(const QString& family)
{
    QString name;
    for (const QChar c : family)
        name += c.isLetterOrNumber() ? c : QLatin1Char('_');
    const QString path = QDir::tempPath()
                         + QStringLiteral("/cw-testfont-%1-%2.conf").arg(name).arg(quint64(getuid()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration(family)) < 0 || !file.commit())
        qFatal("CW_TEST_FONT: cannot write %s", qPrintable(path));
    return path;
}

void chooseFamily()
{
    const Choice choice = requested();
    if (choice.family.isEmpty())
        return;
    qputenv("FONTCONFIG_FILE", QFile::encodeName(writeConfiguration(choice.family)));
}

void choosePoints()
{
    const Choice choice = requested();
    if (choice.points <= 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont f = QGuiApplication::font();
    f.setPointSize(choice.points);
    QGuiApplication::setFont(f);
}

const bool familyChosen = (chooseFamily(), true);

} // namespace

Q_COREAPP_STARTUP_FUNCTION(choosePoints)

extern "C" const bool cw_test_font = familyChosen;
