/*
 * Holds two screens in one frameless modal dialog: a version frame and a safety frame.
 * Show_Version and Show_Safety resize and centre the dialog over the main window, fill one frame's
 * texts, hide the other frame and run exec. The global g_bSafetyActive decides how the dialog may
 * be left. While it is set, only Cmd_Cont (which clears it and accepts) or Cmd_Exit (which rejects
 * and calls ExitProgram) end the loop, and closing is refused. While it is clear, a mouse press or
 * a key that produces text accepts.
 */
#include "app/frmSplash.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "app/QtText.h"
#include "app/VersionDatabase.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "grids/qt/ParamGrid.h"

namespace morvane {

// Set by Show_Safety just before its modal loop and cleared only by Cmd_Cont_Click; every leave
// handler here tests it.
bool g_bSafetyActive = false;

namespace {

// The picture beside both screens: a plain gradient with the arm of a robot drawn over it.
QPixmap Sidepicture(QSize size) {
    // The pixmap starts uninitialised; the gradient fill covers all of it before anything else is
    // drawn.
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(30, 60, 110));
    gradient.setColorAt(1, QColor(120, 160, 210));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const QPointF base(w * 0.3, h * 0.85);
    const QPointF shoulder(w * 0.35, h * 0.6);
    const QPointF elbow(w * 0.7, h * 0.4);
    const QPointF hand(w * 0.55, h * 0.2);
    // All sizes scale with the label: the arm's pen is 9% of the width with round caps, so
    // segments join smoothly at the joints.
    painter.setPen(QPen(QColor(255, 170, 0), w * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(base, shoulder);
    painter.drawLine(shoulder, elbow);
    painter.drawLine(elbow, hand);
    painter.setBrush(QColor(60, 60, 60));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(w * 0.12, h * 0.85, w * 0.36, h * 0.06));
    // The two inner joints are discs of radius 6% of the width, drawn in the base's grey with no
    // outline.
    for (const QPointF& joint : {shoulder, elbow}) {
        painter.drawEllipse(joint, w * 0.06, w * 0.06);
    }
    return pixmap;
}

// The label belongs to its frame and shows a picture painted at exactly its own size.
QLabel* Picture(QWidget* pParent, QRect rect) {
    auto* pLabel = new QLabel(pParent);
    pLabel->setGeometry(rect);
    pLabel->setPixmap(Sidepicture(rect.size()));
    return pLabel;
}

// Positions are given in twips and converted to pixels; the size is left to the caller, through
// adjustSize or Centre.
QLabel* TextLabel(QWidget* pParent, int nLeft, int nTop, const char* sFamily, double dPoints,
                  bool bBold) {
    auto* pLabel = new QLabel(pParent);
    pLabel->move(TwipsToPixels(nLeft), TwipsToPixels(nTop));
    QFont font(sFamily);
    font.setPointSizeF(dPoints);
    font.setBold(bBold);
    pLabel->setFont(font);
    return pLabel;
}

// A centred caption spans the text side of its frame, so that any text stays inside.
void Centre(QLabel* pLabel, QRect rect) {
    pLabel->setGeometry(rect);
    pLabel->setAlignment(Qt::AlignCenter);
    pLabel->setWordWrap(true);
}

} // namespace

frmSplash::frmSplash(QWidget* pMainWindow)
    : QDialog(pMainWindow, Qt::Dialog | Qt::FramelessWindowHint), m_pMainWindow(pMainWindow) {
    setObjectName("frmSplash");
    setModal(true);
    Frm_Version = new QFrame(this);
    Frm_Version->setObjectName("Frm_Version");
    Frm_Version->setGeometry(TwipsToPixels(0, 0, 7080, 4050));
    Frm_Version->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The filter lets a press on the version frame end the version screen as well as a press on
    // the dialog itself.
    Frm_Version->installEventFilter(this);
    Picture(Frm_Version, TwipsToPixels(120, 120, 2655, 3915));
    lblCompanyProduct = TextLabel(Frm_Version, 3120, 480, "Arial", 15.75, true);
    lblCompanyProduct->setText("Morvane");
    lblProductName = TextLabel(Frm_Version, 4065, 1440, "Arial", 11.25, true);
    Centre(lblProductName, TwipsToPixels(2880, 1200, 4080, 660));
    lblVersion = TextLabel(Frm_Version, 4320, 1920, "Arial", 8.25, true);
    Centre(lblVersion, TwipsToPixels(2880, 1920, 4080, 255));
    Lbl_IniVersion = TextLabel(Frm_Version, 2880, 2520, "Arial", 8.25, false);
    Lbl_MdbVersion = TextLabel(Frm_Version, 2880, 2760, "Arial", 8.25, false);
    lblCopyright = TextLabel(Frm_Version, 4560, 3720, "Arial", 8.25, false);
    Frm_Version->hide();

    Frm_Safety = new QFrame(this);
    Frm_Safety->setObjectName("Frm_Safety");
    // The safety frame's initial position does not matter; Show_Safety moves it to the dialog's
    // origin.
    Frm_Safety->setGeometry(TwipsToPixels(0, 4300, 8000, 4770));
    Frm_Safety->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Picture(Frm_Safety, TwipsToPixels(120, 120, 2655, 4515));
    Lbl_Safety = TextLabel(Frm_Safety, 4800, 360, "Arial", 11.25, true);
    Centre(Lbl_Safety, TwipsToPixels(2880, 300, 4935, 360));
    Txt_Safety = new QPlainTextEdit(Frm_Safety);
    Txt_Safety->setObjectName("Txt_Safety");
    Txt_Safety->setGeometry(TwipsToPixels(2880, 720, 4935, 3375));
    Txt_Safety->setReadOnly(true);
    Txt_Safety->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_Safety->setStyleSheet("QPlainTextEdit { background: rgb(255, 255, 128); }");
    Txt_Safety->setFocusPolicy(Qt::NoFocus);
    Cmd_Cont = new QPushButton(Frm_Safety);
    Cmd_Cont->setObjectName("Cmd_Cont");
    Cmd_Cont->setGeometry(TwipsToPixels(3000, 4200, 2055, 375));
    Cmd_Exit = new QPushButton(Frm_Safety);
    Cmd_Exit->setObjectName("Cmd_Exit");
    Cmd_Exit->setGeometry(TwipsToPixels(5520, 4200, 2055, 375));
    connect(Cmd_Cont, &QPushButton::clicked, this, &frmSplash::Cmd_Cont_Click);
    connect(Cmd_Exit, &QPushButton::clicked, this, &frmSplash::Cmd_Exit_Click);
    Frm_Safety->hide();
}

// Centres on the main window's geometry. Example: a main window 800 px wide at x 100 and a dialog
// 480 px wide give x = 100 + (800 - 480) / 2 = 260. With no main window the dialog's own size is
// used, so it ends up at (0, 0).
void frmSplash::CentreOverMainWindow(int nWidthTwips, int nHeightTwips) {
    resize(TwipsToPixels(nWidthTwips), TwipsToPixels(nHeightTwips));
    const QWidget* pMain = m_pMainWindow;
    const QPoint origin = pMain ? pMain->geometry().topLeft() : QPoint(0, 0);
    const QSize area = pMain ? pMain->size() : size();
    move(origin.x() + (area.width() - width()) / 2, origin.y() + (area.height() - height()) / 2);
}

void frmSplash::Show_Version() {
    CentreOverMainWindow(7200, 4150);
    lblProductName->setText(ToQt(T("ToolDescription")));
    lblVersion->setText(ToQt(T("Version") + " " + std::to_string(MORVANE_VERSION_MAJOR) + "." +
                             std::to_string(MORVANE_VERSION_MINOR) + "." +
                             std::to_string(MORVANE_VERSION_PATCH)));
    Lbl_IniVersion->setText(
        ToQt(T("Version") + " " + T("IniFile") + " " + ReadIniValue("General", "IniVersion")));
    Lbl_IniVersion->adjustSize();
    Lbl_MdbVersion->setText(ToQt(T("Version") + " " + T("MdbFile") + " " + GetMdbVersion()));
    Lbl_MdbVersion->adjustSize();
    lblCompanyProduct->adjustSize();
    lblCopyright->setText(ToQt(T("MachineDataServiceTool")));
    lblCopyright->adjustSize();
    // A longer translation moves left rather than being cut at the frame's edge.
    const int nMargin = TwipsToPixels(120);
    lblCopyright->move(
        std::min(TwipsToPixels(4560), Frm_Version->width() - lblCopyright->width() - nMargin),
        lblCopyright->y());
    // The dialog is sized for one frame, so the shown frame always sits at its origin.
    Frm_Version->move(0, 0);
    Frm_Version->show();
    Frm_Safety->hide();
    exec();
}

void frmSplash::Show_Safety() {
    CentreOverMainWindow(8150, 4900);
    Lbl_Safety->setText(ToQt(T("Safety")));
    Txt_Safety->setPlainText(ToQt(T("SafetyText")));
    Cmd_Cont->setText(ToQt(T("Continue")));
    Cmd_Exit->setText(ToQt(T("ExitProgram")));
    Frm_Version->hide();
    Frm_Safety->move(0, 0);
    Frm_Safety->show();
    // The flag is set before exec, so every handler running inside the modal loop already treats
    // this as the safety screen.
    g_bSafetyActive = true;
    // With the focus on Continue, Enter and Space press that button.
    Cmd_Cont->setFocus();
    exec();
}

void frmSplash::Cmd_Cont_Click() {
    if (g_bSafetyActive) {
        g_bSafetyActive = false;
        done(QDialog::Accepted);
    }
}

void frmSplash::Cmd_Exit_Click() {
    if (g_bSafetyActive) {
        // The dialog is rejected before ExitProgram is called; the flag stays set.
        done(QDialog::Rejected);
        ExitProgram(false);
    }
}

// A press outside the frames ends only the version screen.
void frmSplash::mousePressEvent(QMouseEvent*) {
    if (!g_bSafetyActive) {
        done(QDialog::Accepted);
    }
}

bool frmSplash::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Returning true consumes the press, so it does not reach the frame or the dialog as well.
    if (pWatched == Frm_Version && pEvent->type() == QEvent::MouseButtonPress && !g_bSafetyActive) {
        done(QDialog::Accepted);
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void frmSplash::keyPressEvent(QKeyEvent* pEvent) {
    // Only the two buttons leave the safety screen (a focused button takes Enter and Space
    // before they arrive here).
    if (!g_bSafetyActive && !pEvent->text().isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    // QDialog::keyPressEvent is never called, so its Escape handling cannot reject either screen.
    pEvent->accept();
}

void frmSplash::closeEvent(QCloseEvent* pEvent) {
    // Closing is refused only while the safety screen is shown; a hidden dialog or the version
    // screen closes normally.
    if (g_bSafetyActive && isVisible()) {
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

} // namespace morvane
