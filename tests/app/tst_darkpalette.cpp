// Under a dark desktop palette every window still reads: the text of each
// list row and of each label stands out from what it is drawn on.
#include "everywindow.h"
#include "testsupport.h"

#include <QLabel>
#include <QPalette>
#include <QStyleFactory>

namespace {
int lightness(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// How far the text in `area` stands out: the largest difference in
// lightness between a pixel and the commonest colour of its pixel line
// (the band, fill or background the text is drawn on).
int textContrast(const QImage& img, const QRect& area)
{
    int best = 0;
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        }
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, std::abs(lightness(img.pixel(x, y)) - lightness(background)));
    }
    return best;
}

// Black text on the designed light colours and a dark theme's light text on
// its dark colours both stand out by far more; white on the light-blue
// band or black on a dark window by far less.
constexpr int kReadable = 80;

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(240, 240, 240);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    return p;
}
} // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }

    void everyListRowAndLabelStandsOutFromItsBackground()
    {
        QStringList faults;
        int lists = 0;
        EveryWindow::visit([&](const QString& name, QWidget* window) {
            for (ListView* l : window->findChildren<ListView*>()) {
                if (!l->isVisible())
                    continue;
                ++lists;
                const QImage img = l->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                for (int row = 0; row < l->rowCount(); ++row) {
                    for (int c = 0; c < l->columnCount(); ++c) {
                        const QRect cell = l->visualRect(l->list()->index(row, c));
                        if (l->isColumnHidden(c) || l->cell(row, c).trimmed().isEmpty()
                            || !img.rect().contains(cell.center()))
                            continue;
                        const int contrast = textContrast(img, cell);
                        if (contrast < kReadable)
                            faults << QStringLiteral("%1: %2 row %3 column %4 (%5)")
                                          .arg(name, QStringList{l->heading(1), l->heading(2)}.join(QLatin1Char('/')))
                                          .arg(row)
                                          .arg(c)
                                          .arg(contrast);
                    }
                }
            }
            const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty())
                    continue;
                const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
                const int contrast = textContrast(shot, area);
                if (contrast < kReadable)
                    faults << QStringLiteral("%1: label \"%2\" (%3)").arg(name, label->text()).arg(contrast);
            }
        });
        QVERIFY(lists >= 7); // ledgers, accounts, transactions, the transfer window's two, summary, account
        for (const QString& f : std::as_const(faults))
            qWarning("unreadable: %s", qPrintable(f));
        QVERIFY(faults.isEmpty());
    }
};

CW_TEST_MAIN(TestDarkPalette)
#include "tst_darkpalette.moc"
