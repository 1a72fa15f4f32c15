#pragma once
// A date field: a day picked by typing or from a calendar pop-up, shown
// as M/d/yyyy. Its value is a whole day; callers decide which instant of
// that day they mean.
#include <QDate>
#include <QDateEdit>

class DateControl : public QDateEdit {
    Q_OBJECT
public:
    explicit DateControl(const QDate& initial, QWidget* parent = nullptr);

    QDate DateValue() const { return date(); }
    void setDateValue(const QDate& d) { setDate(d); }
};
