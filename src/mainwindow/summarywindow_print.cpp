// The accounts and transactions report, printed from the toolbar's Print
// menu and File > Print.
#include "app/globals.h"
#include "mainwindow/accountsreport.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/pagesetuptext.h"
#include "platform/gui/pagesurface.h"

#include <QPrinter>

void SummaryWindow::printAll()
{
    QPrinter printer;
    PageSetupText::applyTo(printer, Globals::ps);
    if (!Dialogs::get().print(printer, this))
        return;
    PrinterSurface surface(printer);
    if (!surface.started())
        return;
    AccountsReport::draw(surface, *accountsBox->list(), *transBox->list(), printRequest, windowTitle());
    surface.finish();
}
