#pragma once
// Finding transactions by text.
#include <QList>
#include <QStringView>

class ListModel;

namespace Search {

// The rows, in order, with at least one cell (of the list's columns,
// hidden ones included) that contains the text without regard to case.
// An empty text matches no row.
QList<int> matchingRows(const ListModel& list, QStringView text);

} // namespace Search
