#pragma once
// Editor fields filled from cells. A field shows and lays out a bounded part
// of a very long cell (displaytext.h); the rest of the cell, which the user
// never saw, is kept: what the editor writes back is the field's text
// followed by that hidden tail, and for a field left as it was shown, the
// whole cell. So no edit loses text the user did not see and delete.
#include <QHash>
#include <QString>

class QLineEdit;
class QObject;
class QPlainTextEdit;

class CellFields {
public:
    void fill(QLineEdit* field, const QString& cell);
    void fill(QPlainTextEdit* field, const QString& cell);
    // The cell the field now stands for: the whole cell while the field
    // shows what it was filled with, otherwise the field's text followed by
    // the part of the cell that was never shown.
    QString text(const QLineEdit* field) const;
    QString text(const QPlainTextEdit* field) const;
    // Drops what is kept for a field (one that is going away).
    void forget(const QObject* field);

private:
    struct Long {
        QString shown; // the field's text right after filling
        QString whole; // the cell
        qsizetype hiddenFrom = 0; // where the part not shown begins
    };
    void remember(const QObject* field, const QString& shown, const QString& cell);
    QString resolve(const QObject* field, const QString& now) const;

    QHash<const QObject*, Long> m_long;
};
