/*
 * Carries out the UiPort calls with Qt. Message boxes map MsgButtons, MsgIcon and MsgAnswer onto
 * Qt's standard buttons. File dialogs take pipe-separated filters through QtFileFilter and
 * DefaultSuffix. Progress, lock and focus go to the main window only once one is set.
 */
#include "app/QtUi.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "app/ConfExtAx.h"
#include "app/QtText.h"
#include "app/ReviewView.h"
#include "config/LanguageText.h"

namespace morvane {

namespace {

QMessageBox::StandardButton ToQtButton(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::OK:
        return QMessageBox::Ok;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Review:
        break;
    }
    // Review has no standard button, so it falls back to Ok.
    return QMessageBox::Ok;
}

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString QtFileFilter(const std::string& sFilter) {
    const QStringList parts = ToQt(sFilter).split('|');
    QStringList filters;
    // Parts are taken in description and pattern pairs, and a trailing odd part is dropped. For
    // example, "A|*.a|B (*.b)|*.b" gives "A (*.a);;B (*.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString sDesc = parts[i];
        filters << (sDesc.contains('(') ? sDesc : sDesc + " (" + parts[i + 1] + ")");
    }
    return filters.join(";;");
}

MsgAnswer QtUi::MsgBox(const std::string& sText, MsgButtons buttons, MsgIcon icon,
                       MsgAnswer defaultButton) {
    QMessageBox box(ToQtIcon(icon), "Morvane", ToQt(sText), QMessageBox::NoButton, m_pWindow);
    switch (buttons) {
    case MsgButtons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNoReview:
        // Yes and No here, with the review button added below as an extra action.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    const QAbstractButton* pReview =
        buttons == MsgButtons::YesNoReview
            ? box.addButton(ToQt(T("ReviewChanges")), QMessageBox::ActionRole)
            : nullptr;
    box.setDefaultButton(ToQtButton(defaultButton));
    const int nResult = box.exec();
    // The review button is checked first, because exec returns no standard button for a button
    // added this way.
    if (pReview && box.clickedButton() == pReview) {
        return MsgAnswer::Review;
    }
    switch (nResult) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Ok:
        return MsgAnswer::OK;
    default:
        // Escape on a box without Cancel: the box's own way out.
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::No;
    }
}

QString DefaultSuffix(const std::string& sFilter) {
    const QStringList parts = ToQt(sFilter).split('|');
    // Patterns sit at the odd positions. For example, "*.*;*.servo" skips "*.*" and gives "servo".
    for (int i = 1; i < parts.size(); i += 2) {
        for (const QString& sPattern : parts[i].split(';')) {
            const QString s = sPattern.trimmed();
            if (s.startsWith("*.") && s != "*.*") {
                return s.mid(2);
            }
        }
    }
    return {};
}

void QtUi::ReviewChanges() {
    ReviewView view(m_pWindow);
    view.exec();
}

std::string QtUi::FileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(m_pWindow, ToQt(request.sTitle), ToQt(request.sFolder),
                       QtFileFilter(request.sFilter));
    if (request.bSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name without extension would not be listed by the open dialogs afterwards.
        dialog.setDefaultSuffix(DefaultSuffix(request.sFilter));
        // The tool asks its own questions about a file that exists.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(ToQt(request.sFileName));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return FromQt(dialog.selectedFiles().front());
}

void QtUi::ShowProgress(double dMin, double dMax, double dValue) {
    if (m_pWindow) {
        m_pWindow->ShowProgress(dMin, dMax, dValue);
    }
}

void QtUi::HideProgress() {
    if (m_pWindow) {
        m_pWindow->HideProgress();
    }
}

void QtUi::SetBusyPointer(bool bBusy) {
    // The flag keeps setOverrideCursor and restoreOverrideCursor in pairs, so a repeated call
    // leaves the cursor stack alone.
    if (bBusy == m_bBusy) {
        return;
    }
    m_bBusy = bBusy;
    if (bBusy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtUi::EnableMainControls(bool bEnable) {
    if (m_pWindow) {
        m_pWindow->EnableMainControls(bEnable);
    }
}

void QtUi::FocusMainWindow() {
    if (m_pWindow) {
        m_pWindow->activateWindow();
        m_pWindow->SetFocusToActiveGrid();
    }
}

void QtUi::EndProgram() {
    // At once: no further handler runs and no window is torn down.
    std::fflush(nullptr);
    // _Exit runs neither atexit handlers nor destructors, which is why the C streams are flushed
    // just before.
    std::_Exit(0);
}

} // namespace morvane
