// Loaded into the unpacked program with LD_PRELOAD by the package test: reports the modal
// window the start-up waits in and the status line, answers the safety screen with Continue,
// reports that the program runs on events, then ends the process. The program itself carries
// nothing for this.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

bool g_bSafetyAnswered = false;

void Report(const QString& sLine) {
    const char* pPath = std::getenv("MORVANE_PROBE_REPORT");
    if (std::FILE* pFile = std::fopen(pPath ? pPath : "/dev/stderr", "a")) {
        std::fprintf(pFile, "%s\n", sLine.toUtf8().constData());
        std::fclose(pFile);
    }
}

void ReportStatusLine() {
    for (QWidget* pWidget : QApplication::allWidgets()) {
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget);
            pLabel && pLabel->objectName() == "Lbl_Status") {
            Report("status=" + pLabel->text());
        }
    }
}

void Look() {
    QWidget* pModal = QApplication::activeModalWidget();
    if (!pModal) {
        if (g_bSafetyAnswered) {
            Report("running");
            std::_Exit(0);
        }
        return;
    }
    Report("modal=" + pModal->objectName());
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
        Report("text=" + pBox->text());
        std::_Exit(3);
    }
    auto* pSafety = pModal->findChild<QWidget*>("Frm_Safety");
    auto* pContinue = pModal->findChild<QPushButton*>("Cmd_Cont");
    if (!pSafety || !pSafety->isVisible() || !pContinue || g_bSafetyAnswered) {
        std::_Exit(4);
    }
    ReportStatusLine();
    g_bSafetyAnswered = true;
    pContinue->click();
}

void StartProbe() {
    auto* pTimer = new QTimer(QCoreApplication::instance());
    QObject::connect(pTimer, &QTimer::timeout, &Look);
    pTimer->start(100);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
