#pragma once
// The record of an action on several files (".coinwheel-changes" in the
// data folder), as it is written and read: one description of each step's
// fields serves both, so every record the program writes reads back as
// written. Only src/store (and its tests) use it.
#include "store/writer.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace TextFile::Record {

// One step of an action, as its record names it and as it is carried out.
struct Step {
    enum Kind { Replace, Rename, Remove } kind = Replace;
    QByteArray path;     // replace: the file (or a link to it); rename: its old name; remove: the file
    QByteArray to;       // rename: its new name
    QByteArray tempName; // replace: the new version, beside the file the path leads to
    Writer::Print print; // replace: what the new version holds; rename: what the file holds (or unknown)
    bool operator==(const Step&) const = default;
};

struct Action {
    QString about;
    std::vector<Step> steps;
    QByteArray outside; // a path of the first form that lies outside the folders
};

constexpr char kName[] = ".coinwheel-changes";
// The program writes records of a few kilobytes; one past this bound is
// not the program's and is never read whole.
constexpr qint64 kMaxSize = 1 << 20;

// Where an action may act: the folder that holds its record (the data
// folder) and the one above it (which holds BookList). The record names
// each file relative to the one above, so a data folder moved or restored
// elsewhere is finished where it now is.
class Places {
public:
    explicit Places(const QString& recordFolder);
    bool usable() const;
    QByteArray records() const { return m_records; }
    QByteArray above() const { return m_above; }
    QByteArray record() const;
    // The full path of a path given by the program, cleaned.
    static QByteArray full(const QString& path);
    // A full path's name relative to the folder above; empty when it lies
    // in neither folder.
    QByteArray relative(const QByteArray& full) const;
    // The full path of a relative name; empty when it names nothing in
    // either folder.
    QByteArray resolve(const QByteArray& relative) const;
    // Why the program never takes this step here, or empty text when it
    // may: a step acts on a plain file of the data folder (never the
    // record, the lock or a folder's name), and above it only ever
    // replaces BookList. So no step names a folder of the two, removes or
    // renames BookList, or moves a file from one folder to the other.
    QString refusal(const Step& step) const;

private:
    QByteArray m_records;
    QByteArray m_above;
    QByteArray m_recordsName;
};

// The text of a record (the current form, with a checksum over it all).
QByteArray text(const QString& about, const std::vector<Step>& steps, const Places& at);

// Reads a record's text: false when it is not a whole record of a form the
// program writes (or wrote), its checksum failing, or one of its steps not
// one the program takes (`why` then says which).
bool parse(const QByteArray& text, const Places& at, Action& action, QString& why);

} // namespace TextFile::Record
