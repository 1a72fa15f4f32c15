#pragma once
// A date field: a day picked by typing or from a calendar pop-up, shown
// as M/d/yyyy. Its value is a whole day; callers decide which instant of
// that day they mean. A date typed whole (M/d/yyyy) is taken as it is,
// whichever part of the field the cursor was in when typing began.
#include <QDate>
#include <QDateEdit>
#include <QString>

class DateControl : public QDateEdit {
    Q_OBJECT
public:
    explicit DateControl(const QDate& initial, QWidget* parent = nullptr);

    QDate DateValue() const { return date(); }
    void setDateValue(const QDate& d) { setDate(d); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The digits and slashes typed since the last click, focus or other key.
    QString m_typed;
};
