#pragma once
// Editor fields filled from cells. A field shows and lays out a bounded part
// of a very long cell (displaytext.h), and what the editor writes back for a
// field left as it was shown is the whole cell, so opening an editor and
// pressing OK never shortens a cell.
#include <QHash>
#include <QString>
#include <utility>

class QLineEdit;
class QObject;
class QPlainTextEdit;

class CellFields {
public:
    void fill(QLineEdit* field, const QString& cell);
    void fill(QPlainTextEdit* field, const QString& cell);
    // The field's text, or the whole cell while the field shows what it
    // was filled with.
    QString text(const QLineEdit* field) const;
    QString text(const QPlainTextEdit* field) const;

private:
    void remember(const QObject* field, const QString& shown, const QString& cell);
    QString resolve(const QObject* field, const QString& now) const;

    QHash<const QObject*, std::pair<QString, QString>> m_long; // shown, whole
};
