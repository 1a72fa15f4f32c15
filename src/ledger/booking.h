#pragma once
// The texts a booked transaction is written with, window-free: the signed
// amount, the signed total with its adjustment, the GST row's total, the
// checks every typed value passes before anything is written, and the
// question asked before transactions are deleted.
#include <QString>
#include <QStringView>

namespace Booking {

// Cell 5: a deposit keeps the typed amount; a withdrawal gets a leading
// "-" unless it already has one (a typed "+" becomes the "-").
QString amountCell(QStringView typed, bool deposit);

// Cell 7: with a the leading number of the amount cell and t that of the
// adjustment, a - t when a is below 0, a + t otherwise (the adjustment
// enlarges the amount in its own direction), written by sign with
// "-######0.00" / "######0.00".
QString signedTotal(QStringView amountCell, QStringView adjustment);

// What the editor's amount field and Deposit/Withdrawal choice start with
// when a stored row is edited, so that booking it unchanged gives the same
// total. A row whose cells 5 and 6 give its total keeps its amount, without
// its sign, and the sign chooses Withdrawal. A row whose amount lives only in
// its total (a GST row, an imported or hand-written one: cell 5 empty, or
// zero once recomputed) gets the total's size less the adjustment, and the
// total's sign.
struct EditedAmount {
    QString amount;
    bool deposit = false;
};
EditedAmount amountForEditing(QStringView amountCell, QStringView adjustment, QStringView totalCell);

// Cell 7 of a GST row: the adjustment as typed, not negated.
QString gstTotal(QStringView adjustment);

// A text typed into the editor, and what the editor's messages call it
// ("The memo").
struct TypedText {
    QString what;
    QStringView text;
};

// What is wrong with the typed values, as the message the editor shows,
// or empty text when they can be booked. The amount must be a plain
// number; the adjustment may be empty or a plain number; every text must
// be stored as typed (ListboxManager::isStorable), and the message for one
// that is not names it.
QString problem(QStringView amount, QStringView adjustment, std::initializer_list<TypedText> texts);

// The question every window asks before deleting transactions: more than
// one are counted ("the 50 selected transactions"), so that a selection
// reaching out of view is seen for what it is.
QString deleteQuestion(qsizetype count);

} // namespace Booking
