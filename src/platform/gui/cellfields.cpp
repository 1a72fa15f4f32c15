/*
 * Fills fields with a cell's bounded display form and, per field, keeps the shown text and whole
 * cell, so reading the field back rebuilds the cell.
 */
#include "platform/gui/cellfields.h"

#include "platform/displaytext.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void CellFields::fill(QLineEdit* field, const QString& cell)
{
    field->setText(displayString(cell));
    remember(field, field->text(), cell);
}

void CellFields::fill(QPlainTextEdit* field, const QString& cell)
{
    field->setPlainText(displayString(cell));
    remember(field, field->toPlainText(), cell);
}

QString CellFields::text(const QLineEdit* field) const
{
    return resolve(field, field->text());
}

QString CellFields::text(const QPlainTextEdit* field) const
{
    return resolve(field, field->toPlainText());
}

void CellFields::forget(const QObject* field)
{
    m_long.remove(field);
}

void CellFields::remember(const QObject* field, const QString& shown, const QString& cell)
{
    // The length of the display text marks where the unseen tail begins; a cell no longer than
    // that keeps no record.
    const qsizetype hiddenFrom = displayText(cell).size();
    if (hiddenFrom < cell.size())
        m_long.insert(field, Long{shown, cell, hiddenFrom});
    else
        m_long.remove(field);
}

QString CellFields::resolve(const QObject* field, const QString& now) const
{
    const auto it = m_long.constFind(field);
    if (it == m_long.cend())
        return now;
    if (now == it->shown)
        return it->whole;
    // For example, a 10000-character cell with hiddenFrom 4000, edited to 3999 characters, gives
    // those 3999 plus the 6000-character tail.
    return now + QStringView(it->whole).mid(it->hiddenFrom);
}
