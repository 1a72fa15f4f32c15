// File > Import Transactions...: the custom import sheet.
#include "mainwindow/summarywindow.h"
#include "reports/customimportwindow.h"

void SummaryWindow::showImport()
{
    CustomImportWindow::instance();
}
