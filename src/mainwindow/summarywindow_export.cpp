// File > Export Transactions (CSV): the transactions list as a CSV file.
#include "ledger/csvexport.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "store/textfile.h"

#include <QFileInfo>

void SummaryWindow::exportData()
{
    const QString chosen = Dialogs::get().saveFile(QStringLiteral("Export Data"), QStringLiteral("untitled"), this);
    if (chosen.isEmpty())
        return;
    // The name the data will have is settled before anything is written, so
    // the only file that can be replaced is the one the user agrees to.
    const QString path = CsvExport::finalPath(chosen);
    const QFileInfo target(path);
    if (target.exists()) {
        if (target.isDir()) {
            MsgBox(QStringLiteral("\"%1\" is a folder. Choose another name.").arg(target.fileName()), this);
            return;
        }
        // Cancel keeps the file: it is the default, and what Escape and the
        // close box give.
        const QString answer = Dialogs::get().ask(
            QStringLiteral("\"%1\" already exists. Do you want to replace it?").arg(target.fileName()),
            QStringLiteral("Replacing it will overwrite its current contents."),
            {QStringLiteral("Replace"), QStringLiteral("Cancel")}, this, 1);
        if (answer != QLatin1String("Replace"))
            return;
    }
    TextFile::writeAtomic(path, CsvExport::build(*transBox->list()));
}
