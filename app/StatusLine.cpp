/*
 * Looks up the label named "Lbl_Status" inside the status bar and creates it only once. Later
 * calls replace its text and tooltip. Its geometry is set only at creation.
 */
#include "app/StatusLine.h"

#include <QFrame>
#include <QLabel>

#include "app/ConfExtAx.h"
#include "app/QtText.h"

namespace morvane {

void ShowStatusLine(ConfExtAx& window, std::string_view sText) {
    auto* pLine = window.StatusBar->findChild<QLabel*>("Lbl_Status");
    if (!pLine) {
        pLine = new QLabel(window.StatusBar);
        pLine->setObjectName("Lbl_Status");
        pLine->setGeometry(window.StatusBar->contentsRect().adjusted(4, 0, -4, 0));
        pLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    pLine->setText(ToQt(sText));
    pLine->setToolTip(ToQt(sText));
}

} // namespace morvane
